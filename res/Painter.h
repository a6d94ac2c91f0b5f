// A tiny rasteriser for the module's own pictures (the Scan-button bitmaps
// and the module icon): shapes given as inside-tests, drawn with 4×4
// supersampling so the edges are smooth even at 17×17 pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "devidu/ui/Image.h"

namespace devidu::res {

class Painter {
 public:
  using Shape = std::function<bool(double x, double y)>;
  struct Vertex {
    double x;
    double y;
  };

  // A transparent picture of width × height pixels. Shapes are given in
  // units of `scale` pixels, so one drawing serves every size.
  Painter(int width, int height, double scale = 1.0);

  // Blends `argb` over every pixel by the part of it that `inside` covers.
  void Fill(const Shape& inside, std::uint32_t argb);

  static Shape Disc(double cx, double cy, double radius);
  static Shape Ring(double cx, double cy, double radius, double thickness);
  // A thick line with round ends.
  static Shape Stroke(double x0, double y0, double x1, double y1, double thickness);
  static Shape RoundedRect(double left, double top, double right, double bottom, double radius);
  static Shape Polygon(std::vector<Vertex> points);
  // Everything in `outer` that is not in `inner`.
  static Shape Minus(Shape outer, Shape inner);

  ui::Image Take() { return std::move(image_); }

 private:
  ui::Image image_;
  double scale_;
};

}  // namespace devidu::res
