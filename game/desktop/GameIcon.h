#pragma once
// The game's icon: a quadcopter seen from above on a night-blue tile, described once as a few
// simple shapes so that the same picture is drawn into pixels (the window icon, the PNG icon)
// and written as SVG (the scalable icon).

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct IconShape {
  enum class Kind { RoundedSquare, Disc, Ring, Bar };
  Kind kind = Kind::Disc;
  // In the unit square, y down: a disc's or ring's centre (x0, y0); a bar from (x0, y0) to
  // (x1, y1); a rounded square from (x0, y0) to (x1, y1).
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float radius = 0.0f;  // a disc's or ring's radius, a rounded square's corner radius
  float width = 0.0f;   // a ring's or bar's stroke width
  std::uint32_t rgba = 0xffffffffu;
};

// The shapes, back to front.
const std::vector<IconShape>& GameIconShapes();

// The icon as `size` x `size` RGBA bytes, top row first, edges smoothed (16 samples a pixel).
std::vector<std::uint8_t> DrawGameIcon(int size);

// The icon as an SVG document.
std::string GameIconSvg();

}  // namespace game
