/*
 * Turns one list of shapes, given in unit-square coordinates, into two pictures. The pixel path
 * tests sample points against each shape's signed distance, front-most shape first, and averages
 * the hits into colour and coverage. The SVG path writes the same list back to front as elements
 * scaled to a 256-unit square. Both take the list from one shared copy, so a change to a shape
 * shows in both.
 */
#include "game/desktop/GameIcon.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace game {

namespace {

// Colours are packed as red, green, blue, alpha from the highest byte down. The drawing code
// ignores the alpha byte and treats each shape as opaque.
constexpr std::uint32_t kNight = 0x1b2540ffu;
constexpr std::uint32_t kSkyRim = 0x3b9be8ffu;
constexpr std::uint32_t kArm = 0xe9edf5ffu;
constexpr std::uint32_t kRotor = 0xff2d7affu;
constexpr std::uint32_t kHub = 0x0f1526ffu;
constexpr std::uint32_t kBody = 0xffd23fffu;

std::vector<IconShape> MakeShapes() {
  using K = IconShape::Kind;
  std::vector<IconShape> shapes;
  // List order is paint order, later shapes covering earlier ones. The second tile is inset by
  // 0.04 on each side, which leaves the first one visible as a rim.
  shapes.push_back({K::RoundedSquare, 0.03f, 0.03f, 0.97f, 0.97f, 0.2f, 0.0f, kSkyRim});
  shapes.push_back({K::RoundedSquare, 0.07f, 0.07f, 0.93f, 0.93f, 0.17f, 0.0f, kNight});
  const float c = 0.5f, d = 0.25f;  // rotors at the corners of a square round the centre
  const float corners[4][2] = {{c - d, c - d}, {c + d, c - d}, {c - d, c + d}, {c + d, c + d}};
  // The arms come before the rotors and the body, which then cover the ends of the bars.
  for (const auto& p : corners) shapes.push_back({K::Bar, c, c, p[0], p[1], 0.0f, 0.07f, kArm});
  for (const auto& p : corners) {
    shapes.push_back({K::Ring, p[0], p[1], 0.0f, 0.0f, 0.13f, 0.045f, kRotor});
    shapes.push_back({K::Disc, p[0], p[1], 0.0f, 0.0f, 0.035f, 0.0f, kArm});
  }
  shapes.push_back({K::Disc, c, c, 0.0f, 0.0f, 0.12f, 0.0f, kBody});
  shapes.push_back({K::Disc, c, c + 0.035f, 0.0f, 0.0f, 0.04f, 0.0f, kHub});  // the camera
  return shapes;
}

// Below 0 inside the shape.
float Distance(const IconShape& s, float x, float y) {
  switch (s.kind) {
    case IconShape::Kind::Disc:
      return std::hypot(x - s.x0, y - s.y0) - s.radius;
    case IconShape::Kind::Ring:
      // Distance from the circle's line, less half the stroke: a rotor of radius 0.13 and width
      // 0.045 covers the band from 0.1075 to 0.1525.
      return std::abs(std::hypot(x - s.x0, y - s.y0) - s.radius) - 0.5f * s.width;
    case IconShape::Kind::Bar: {
      const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
      // t is where the point projects onto the bar, 0 at the start and 1 at the end. Clamping it
      // measures from the nearer end beyond that, which rounds the ends. The two ends must differ,
      // or this divides by zero.
      const float t = std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
      return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy)) - 0.5f * s.width;
    }
    case IconShape::Kind::RoundedSquare: {
      // Half-sides of the core left after taking the corner radius off each side: 0.47 - 0.2 =
      // 0.27 for the outer tile.
      const float hx = 0.5f * (s.x1 - s.x0) - s.radius, hy = 0.5f * (s.y1 - s.y0) - s.radius;
      const float qx = std::abs(x - 0.5f * (s.x0 + s.x1)) - hx, qy = std::abs(y - 0.5f * (s.y0 + s.y1)) - hy;
      // The hypot part measures outside the core and rounds the corners; the min part is negative
      // only inside it. At the outer tile's centre this gives 0 - 0.27 - 0.2 = -0.47, the distance
      // to its edge.
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - s.radius;
    }
  }
  return 1.0f;
}

float Channel(std::uint32_t rgba, int shift) { return static_cast<float>((rgba >> shift) & 0xffu) / 255.0f; }

}  // namespace

const std::vector<IconShape>& GameIconShapes() {
  static const std::vector<IconShape> shapes = MakeShapes();
  return shapes;
}

std::vector<std::uint8_t> DrawGameIcon(int size) {
  // An out-of-range size is replaced, so the result then has the clamped side, not the requested
  // one. The limit keeps the buffer to 64 MiB.
  size = std::clamp(size, 1, 4096);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  constexpr int kSamples = 4;  // per side
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid within the pixel, at 0.125, 0.375, 0.625
          // and 0.875 of its width.
          const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
          const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
          // The front-most shape covering the sample gives its colour (all are opaque).
          const auto& shapes = GameIconShapes();
          for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            if (Distance(*it, x, y) > 0.0f) continue;
            r += Channel(it->rgba, 24);
            g += Channel(it->rgba, 16);
            b += Channel(it->rgba, 8);
            a += 1.0f;
            break;
          }
        }
      }
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
      // A pixel no sample hit keeps its zero bytes, fully transparent, and the divisions by a are
      // avoided.
      if (a > 0.0f) {
        // Colour un-premultiplied by the covered share, so edges fade without darkening.
        out[0] = static_cast<std::uint8_t>(std::lround(255.0f * r / a));
        out[1] = static_cast<std::uint8_t>(std::lround(255.0f * g / a));
        out[2] = static_cast<std::uint8_t>(std::lround(255.0f * b / a));
        // Alpha is the share of samples hit: 8 of 16 give 127.5, rounded to 128.
        out[3] = static_cast<std::uint8_t>(std::lround(255.0f * a / (kSamples * kSamples)));
      }
    }
  }
  return pixels;
}

std::string GameIconSvg() {
  constexpr float kSide = 256.0f;
  // Drops the alpha byte and pads to six digits, so 0x0f1526ff keeps its leading zero as
  // "#0f1526".
  const auto colour = [](std::uint32_t rgba) { return fmt::format("#{:06x}", rgba >> 8); };
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 0 {0} {0}\">\n",
      kSide);
  // SVG paints in document order, so the list runs forward here, where the pixel path searches it
  // backwards.
  for (const IconShape& s : GameIconShapes()) {
    switch (s.kind) {
      case IconShape::Kind::RoundedSquare:
        svg += fmt::format("  <rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" rx=\"{:.2f}\" fill=\"{}\"/>\n",
                           s.x0 * kSide, s.y0 * kSide, (s.x1 - s.x0) * kSide, (s.y1 - s.y0) * kSide,
                           s.radius * kSide, colour(s.rgba));
        break;
      case IconShape::Kind::Disc:
        svg += fmt::format("  <circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" fill=\"{}\"/>\n", s.x0 * kSide,
                           s.y0 * kSide, s.radius * kSide, colour(s.rgba));
        break;
      case IconShape::Kind::Ring:
        svg += fmt::format(
            "  <circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{:.2f}\"/>\n",
            s.x0 * kSide, s.y0 * kSide, s.radius * kSide, colour(s.rgba), s.width * kSide);
        break;
      // Round caps match the rounded ends that Distance gives a bar.
      case IconShape::Kind::Bar:
        svg += fmt::format(
            "  <line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"{}\" stroke-width=\"{:.2f}\" "
            "stroke-linecap=\"round\"/>\n",
            s.x0 * kSide, s.y0 * kSide, s.x1 * kSide, s.y1 * kSide, colour(s.rgba), s.width * kSide);
        break;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace game
