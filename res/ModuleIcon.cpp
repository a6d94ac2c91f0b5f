/*
 * Paints the module icon with Painter on a 32-unit grid and registers it with ui::Resources.
 * DrawModuleIcon fills shapes from back to front, so each fill blends over the ones before it.
 * Star and PlanetRing build the two shapes that Painter lacks. InstallModuleIcon stores a 32-pixel
 * copy and gives the windows a callback that redraws the icon at whatever size is asked.
 */
#include "devidu/res/ModuleIcon.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "devidu/res/Painter.h"
#include "devidu/res/ResourceIds.h"
#include "devidu/ui/Resources.h"

namespace devidu::res {
namespace {

constexpr std::uint32_t kSky = 0xFF1D3461;
constexpr std::uint32_t kSkyRim = 0xFF0F1E3C;
constexpr std::uint32_t kStar = 0xFFFFE07A;
constexpr std::uint32_t kPlanet = 0xFFF2A950;
constexpr std::uint32_t kPlanetRing = 0xFFE9E2CF;
constexpr std::uint32_t kBadge = 0xFF2E9E4F;
constexpr std::uint32_t kBadgeRim = 0xFFFFFFFF;

// Ten vertices alternate between the outer and inner radius every 36 degrees, starting straight up
// because y grows downward, which gives a five-pointed star.
Painter::Shape Star(double cx, double cy, double outer, double inner) {
  std::vector<Painter::Vertex> points;
  for (int i = 0; i < 10; ++i) {
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double r = (i % 2 == 0) ? outer : inner;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return Painter::Polygon(std::move(points));
}

// A thin tilted ellipse band around the planet.
Painter::Shape PlanetRing(double cx, double cy, double a, double b, double tilt, double width) {
  return [=](double x, double y) {
    const double c = std::cos(tilt);
    const double s = std::sin(tilt);
    // Rotates the point by -tilt into the ellipse's own axes, where e is 1 on the ellipse. For
    // example, u = 0 and v = 3 with b = 3 give e = 1, the middle of the band.
    const double u = (x - cx) * c + (y - cy) * s;
    const double v = -(x - cx) * s + (y - cy) * c;
    const double e = std::sqrt((u * u) / (a * a) + (v * v) / (b * b));
    return std::abs(e - 1.0) * b <= width / 2;
  };
}

}  // namespace

ui::Image DrawModuleIcon(int size) {
  // scale is pixels per grid unit: size 16 gives 0.5, so every coordinate below lands at half its
  // value.
  Painter painter(size, size, static_cast<double>(size) / kModuleIconSize);
  painter.Fill(Painter::Disc(15.0, 15.0, 14.5), kSkyRim);
  painter.Fill(Painter::Disc(15.0, 15.0, 13.5), kSky);
  painter.Fill(Star(8.5, 8.0, 3.6, 1.5), kStar);
  painter.Fill(Star(21.5, 6.5, 1.6, 0.7), kStar);
  const double tilt = -0.45;
  painter.Fill(Painter::Disc(15.5, 16.5, 5.5), kPlanet);
  // The front half of the ring passes over the planet.
  auto ring = PlanetRing(15.5, 16.5, 10.0, 3.0, tilt, 1.4);
  painter.Fill(
      [&](double x, double y) {
        // The ring is painted after the planet but kept only below the tilted line through the
        // planet's centre, or outside its disc, so its back half stays hidden behind the planet.
        return ring(x, y) &&
               (y > 16.5 + (x - 15.5) * std::tan(tilt) || std::hypot(x - 15.5, y - 16.5) > 5.5);
      },
      kPlanetRing);
  // The update badge: a white-rimmed green disc with a down arrow.
  painter.Fill(Painter::Disc(24.5, 24.5, 7.0), kBadgeRim);
  painter.Fill(Painter::Disc(24.5, 24.5, 5.8), kBadge);
  painter.Fill(Painter::Stroke(24.5, 20.5, 24.5, 27.0, 1.8), kBadgeRim);
  painter.Fill(Painter::Polygon({{20.8, 25.0}, {28.2, 25.0}, {24.5, 29.0}}), kBadgeRim);
  return painter.Take();
}

void InstallModuleIcon() {
  ui::Resources::AddIcon(kIconModule, DrawModuleIcon());
  // Drawn when a window first asks, not at start: the command line never does.
  ui::Resources::SetWindowIcon([](int size) { return DrawModuleIcon(size); });
}

}  // namespace devidu::res
