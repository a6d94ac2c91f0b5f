/*
 * Rasterises inside-test shapes into a ui::Image. Each factory returns a lambda that captures its
 * parameters by value. Fill samples that lambda across every pixel, with coordinates divided by
 * scale_, and blends the colour in by the covered fraction.
 */
#include "devidu/res/Painter.h"

#include <algorithm>
#include <cmath>

namespace devidu::res {
namespace {

constexpr int kSamples = 4;  // per axis

// Blends the new colour over the old one by alpha, using non-premultiplied ARGB, with the new
// colour's alpha scaled by coverage. For example, an opaque colour at coverage 0.5 over a
// transparent pixel gives outA = 0.5, channels equal to the colour's own, and alpha rounded to
// 128.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, double coverage) {
  const double a = ((over >> 24) & 0xFF) / 255.0 * coverage;
  const double ua = ((under >> 24) & 0xFF) / 255.0;
  const double outA = a + ua * (1.0 - a);
  // When both alphas are zero the result is fully transparent, which also avoids dividing by zero
  // below.
  if (outA <= 0.0) return 0;
  auto channel = [&](int shift) {
    const double o = (over >> shift) & 0xFF;
    const double u = (under >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround((o * a + u * ua * (1.0 - a)) / outA));
  };
  return (static_cast<std::uint32_t>(std::lround(outA * 255.0)) << 24) | (channel(16) << 16) |
         (channel(8) << 8) | channel(0);
}

}  // namespace

Painter::Painter(int width, int height, double scale) : scale_(scale) {
  image_.width = width;
  image_.height = height;
  image_.pixels.assign(static_cast<std::size_t>(width * height), 0u);
}

void Painter::Fill(const Shape& inside, std::uint32_t argb) {
  for (int y = 0; y < image_.height; ++y) {
    for (int x = 0; x < image_.width; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // The samples sit at the centres of a 4×4 sub-grid of the pixel, at offsets 0.125,
          // 0.375, 0.625 and 0.875.
          if (inside((x + (sx + 0.5) / kSamples) / scale_, (y + (sy + 0.5) / kSamples) / scale_))
            ++hits;
        }
      }
      // Pixels with no covered samples are left untouched rather than blended at zero coverage.
      if (hits == 0) continue;
      auto& pixel = image_.pixels[static_cast<std::size_t>(y * image_.width + x)];
      pixel = Blend(pixel, argb, static_cast<double>(hits) / (kSamples * kSamples));
    }
  }
}

Painter::Shape Painter::Disc(double cx, double cy, double radius) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
}

Painter::Shape Painter::Ring(double cx, double cy, double radius, double thickness) {
  return [=](double x, double y) {
    return std::abs(std::hypot(x - cx, y - cy) - radius) <= thickness / 2;
  };
}

Painter::Shape Painter::Stroke(double x0, double y0, double x1, double y1, double thickness) {
  return [=](double x, double y) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // Projects the point onto the segment. Clamping t to [0, 1] measures beyond either end from
    // that end, which gives round caps. A zero-length stroke becomes a disc at (x0, y0).
    double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= thickness / 2;
  };
}

Painter::Shape Painter::RoundedRect(double left, double top, double right, double bottom,
                                    double radius) {
  return [=](double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Finds the nearest point of the rectangle shrunk by radius on every side; lying within radius
    // of that point is what rounds the corners.
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
  };
}

Painter::Shape Painter::Polygon(std::vector<Vertex> points) {
  return [points = std::move(points)](double x, double y) {
    // Even-odd rule.
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vertex& a = points[i];
      const Vertex& b = points[j];
      // Casts a ray to the right and flips on each edge it crosses. The first test makes sure the
      // edge straddles y, so b.y - a.y is never zero here. With an empty vector the loop never
      // runs, so no point is inside.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
}

Painter::Shape Painter::Minus(Shape outer, Shape inner) {
  return [outer = std::move(outer), inner = std::move(inner)](double x, double y) {
    return outer(x, y) && !inner(x, y);
  };
}

}  // namespace devidu::res
