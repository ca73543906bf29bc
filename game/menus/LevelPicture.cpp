/*
 * Paints a small landscape into a texture from a style's colours, size and seed, without loading
 * an image. PaintLevelPicture lays down the sky, sun and clouds, lets one scenery painter fill in
 * the land, then adds the goal ring and the vignette before copying the result out. There is no
 * depth: later shapes cover earlier ones, so the order of calls runs from back to front. Variation
 * comes from lattice values tied to the seed, so equal styles give equal pictures.
 */
#include "game/menus/LevelPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerators.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(LevelPicture)
    .Setting("texture", &LevelPicture::texture)
    .Setting("scenery", &LevelPicture::scenery)
    .Setting("width", &LevelPicture::width)
    .Setting("height", &LevelPicture::height)
    .Setting("seed", &LevelPicture::seed)
    .Setting("skyTop", &LevelPicture::skyTop)
    .Setting("skyHorizon", &LevelPicture::skyHorizon)
    .Setting("far", &LevelPicture::far)
    .Setting("ground", &LevelPicture::ground)
    .Setting("groundNear", &LevelPicture::groundNear)
    .Setting("shape", &LevelPicture::shape)
    .Setting("accent", &LevelPicture::accent)
    .Setting("accent2", &LevelPicture::accent2)
    .Setting("accent3", &LevelPicture::accent3);

namespace {

// Painted at twice the size and averaged down, so every edge comes out smooth.
constexpr int kSupersample = 2;
// The goal ring's hot magenta, as in the levels.
const Colour kGoal{1.0f, 0.18f, 0.6f, 1.0f};

// Clamps t, so an alpha above 1 acts as full cover, and returns an opaque colour whatever the
// alphas of a and b.
Colour Mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}
// Factors above 1 brighten and may push a channel beyond 1; nothing is clamped here.
Colour Shade(Colour c, float factor) { return Colour{c.r * factor, c.g * factor, c.b * factor, 1.0f}; }

// A picture being painted: coordinates are fractions of the width (x) and of the height (y,
// 0 at the top), so the shapes do not depend on the size.
class Painting {
 public:
  // The buffer holds four cells per final pixel. The sizes are widened before multiplying, so the
  // product is not computed in int.
  Painting(int width, int height, std::uint32_t seed)
      : w_(width * kSupersample), h_(height * kSupersample), seed_(seed),
        pixels_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)) {}

  int w() const { return w_; }
  int h() const { return h_; }
  // A value in [0, 1] for a lattice point, from the picture's seed.
  float Random(int i, int j = 0) const { return LatticeValue(i, j, seed_); }
  // The shifted seed keeps this noise from sharing its lattice with Random.
  float Noise(float x, float y) const { return ValueNoise(x, y, seed_ + 17u); }

  // Each shape ends here, and points outside the picture are dropped, so shapes may hang over the
  // edges. The colour's own alpha multiplies the given one: 0.5 with a colour alpha of 0.5 covers
  // a quarter.
  void Blend(int x, int y, Colour c, float alpha) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.0f) return;
    Colour& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    p = Mix(p, c, alpha * c.a);
  }

  // Top to bottom, from `top` at y0 to `bottom` at y1.
  void VerticalGradient(float y0, float y1, Colour top, Colour bottom) {
    const int a = Py(y0), b = Py(y1);
    for (int y = std::max(a, 0); y < std::min(b, h_); ++y) {
      // Measured from the unclamped start row, so a gradient that begins above the picture is cut
      // off rather than squeezed into the visible part.
      const Colour c = Mix(top, bottom, b > a ? static_cast<float>(y - a) / static_cast<float>(b - a) : 0.0f);
      for (int x = 0; x < w_; ++x) Blend(x, y, c, 1.0f);
    }
  }

  // The right and bottom edges are exclusive, so rectangles sharing an edge neither overlap nor
  // leave a gap. One thinner than a pixel can round to nothing: a width of 0.002 on 200 columns is
  // only 0.4 pixels.
  void Rect(float x0, float y0, float x1, float y1, Colour c, float alpha = 1.0f) {
    for (int y = std::max(Py(y0), 0); y < std::min(Py(y1), h_); ++y) {
      for (int x = std::max(Px(x0), 0); x < std::min(Px(x1), w_); ++x) Blend(x, y, c, alpha);
    }
  }

  // An ellipse of radii rx (fraction of the width) and ry (of the height); with `ring` > 0 only
  // a band that wide (fraction of the width) inside its edge.
  void Ellipse(float cx, float cy, float rx, float ry, Colour c, float ring = 0.0f, float alpha = 1.0f) {
    const float px = cx * static_cast<float>(w_), py = cy * static_cast<float>(h_);
    const float ax = rx * static_cast<float>(w_), ay = ry * static_cast<float>(h_);
    if (ax <= 0.0f || ay <= 0.0f) return;
    // Turns the band into a share of the radius: a ring of 0.014 on an rx of 0.055 gives about
    // 0.25, so distances from 0.75 to 1 are painted. Above and below the centre the band is that
    // share of ry instead, so a tall ellipse has a thicker band there. A ring as wide as rx fills
    // the shape.
    const float band = ring * static_cast<float>(w_) / ax;
    for (int y = std::max(static_cast<int>(py - ay) - 1, 0); y <= std::min(static_cast<int>(py + ay) + 1, h_ - 1); ++y) {
      for (int x = std::max(static_cast<int>(px - ax) - 1, 0); x <= std::min(static_cast<int>(px + ax) + 1, w_ - 1);
           ++x) {
        // Measures from the pixel's centre in units of the radii, which makes the edge lie at
        // distance 1 in each direction.
        const float dx = (static_cast<float>(x) + 0.5f - px) / ax, dy = (static_cast<float>(y) + 0.5f - py) / ay;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 1.0f || (ring > 0.0f && d < 1.0f - band)) continue;
        Blend(x, y, c, alpha);
      }
    }
  }
  // The radius is a fraction of the width, so it is rescaled for the height to stay round: at 1024
  // by 576, r = 0.09 becomes ry = 0.16, and both are about 92 pixels.
  void Circle(float cx, float cy, float r, Colour c, float alpha = 1.0f) {
    Ellipse(cx, cy, r, r * static_cast<float>(w_) / static_cast<float>(h_), c, 0.0f, alpha);
  }

  // A filled triangle (points as fractions).
  void Triangle(Vec2 a, Vec2 b, Vec2 c, Colour colour, float alpha = 1.0f) {
    const Vec2 pa = P(a), pb = P(b), pc = P(c);
    // Limits the loops to the triangle's bounding box, cut to the picture, instead of testing each
    // pixel.
    const int x0 = std::max(static_cast<int>(std::min({pa.x, pb.x, pc.x})), 0);
    const int x1 = std::min(static_cast<int>(std::max({pa.x, pb.x, pc.x})) + 1, w_ - 1);
    const int y0 = std::max(static_cast<int>(std::min({pa.y, pb.y, pc.y})), 0);
    const int y1 = std::min(static_cast<int>(std::max({pa.y, pb.y, pc.y})) + 1, h_ - 1);
    auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const float area = edge(pa, pb, pc);
    // Three points on one line enclose nothing, and the divisions below would be by zero.
    if (area == 0.0f) return;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // Dividing by the signed area makes the weights positive inside for either winding, so
        // callers can give the corners in any order.
        const float e0 = edge(pb, pc, p) / area, e1 = edge(pc, pa, p) / area, e2 = edge(pa, pb, p) / area;
        if (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) Blend(x, y, colour, alpha);
      }
    }
  }
  // A thick straight line.
  void Line(Vec2 a, Vec2 b, float thickness, Colour c, float alpha = 1.0f) {
    // Works out the sideways offset in pixels, because fractions of width and height differ in
    // scale and a slanted line would change thickness. The offset goes back to fractions since
    // Triangle scales its points again. A thickness of 0.006 on 1000 columns puts 3 pixels on
    // either side.
    const Vec2 pa = P(a), pb = P(b);
    const Vec2 d = pb - pa;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Without a length there is no direction to be perpendicular to, and the next step would
    // divide by zero.
    if (length <= 0.0f) return;
    const Vec2 n = Vec2(-d.y, d.x) / length * (thickness * static_cast<float>(w_) * 0.5f);
    const Vec2 na = a + Vec2(n.x / static_cast<float>(w_), n.y / static_cast<float>(h_));
    const Vec2 nb = b + Vec2(n.x / static_cast<float>(w_), n.y / static_cast<float>(h_));
    const Vec2 fa = a - Vec2(n.x / static_cast<float>(w_), n.y / static_cast<float>(h_));
    const Vec2 fb = b - Vec2(n.x / static_cast<float>(w_), n.y / static_cast<float>(h_));
    Triangle(na, nb, fb, c, alpha);
    Triangle(na, fb, fa, c, alpha);
  }

  // Fills below a ridge line: base + height * (rolling noise) at each column.
  void Ridge(float base, float height, float waves, float offset, Colour c, float alpha = 1.0f) {
    for (int x = 0; x < w_; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(w_);
      // Broad waves plus finer ones at about three times the rate. The weights add up to 1, so n
      // stays within the range of Noise and height remains the upper bound of the rise. The offset
      // picks another stretch of noise for each ridge.
      const float n = 0.65f * Noise(u * waves + offset, offset) + 0.35f * Noise(u * waves * 3.1f + offset, 5.0f + offset);
      const int top = Py(base - height * n);
      // Fills down to the bottom edge, so a nearer ridge has to be painted after the ones behind
      // it.
      for (int y = std::max(top, 0); y < h_; ++y) Blend(x, y, c, alpha);
    }
  }

  // A darkening towards the corners, so the picture sits in its frame.
  void Vignette(float strength) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const float dx = static_cast<float>(x) / static_cast<float>(w_) - 0.5f;
        const float dy = static_cast<float>(y) / static_cast<float>(h_) - 0.5f;
        // The subtraction leaves the middle untouched. A corner gives 0.5 * 2 - 0.15 = 0.85 and
        // the middle of a side 0.25 * 2 - 0.15 = 0.35; a strength of 0.45 then darkens them by
        // about 0.38 and 0.16.
        const float d = std::clamp((dx * dx + dy * dy) * 2.0f - 0.15f, 0.0f, 1.0f);
        Blend(x, y, Colour{0.02f, 0.03f, 0.06f, 1.0f}, d * strength);
      }
    }
  }

  // Averages each 2 by 2 block into one pixel, so an edge that covers two of the four cells comes
  // out half mixed. The buffer's sides are exact multiples of kSupersample, so no cell is left
  // over. Resize comes first so that the pixel array has its final size when written.
  void CopyTo(Texture& texture) const {
    const int ow = w_ / kSupersample, oh = h_ / kSupersample;
    texture.Resize(ow, oh);
    std::vector<Colour32>& out = texture.mutablePixels();
    for (int y = 0; y < oh; ++y) {
      for (int x = 0; x < ow; ++x) {
        Colour sum{0.0f, 0.0f, 0.0f, 1.0f};
        for (int j = 0; j < kSupersample; ++j) {
          for (int i = 0; i < kSupersample; ++i) {
            const Colour& p = pixels_[static_cast<std::size_t>(y * kSupersample + j) * static_cast<std::size_t>(w_) +
                                      static_cast<std::size_t>(x * kSupersample + i)];
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
          }
        }
        const float n = static_cast<float>(kSupersample * kSupersample);
        out[static_cast<std::size_t>(y) * static_cast<std::size_t>(ow) + static_cast<std::size_t>(x)] =
            ToColour32(Colour{sum.r / n, sum.g / n, sum.b / n, 1.0f});
      }
    }
  }

 private:
  // Rectangles, gradients and ridges snap to whole pixels through Px and Py, whereas P keeps the
  // fraction for triangles and lines.
  int Px(float x) const { return static_cast<int>(std::lround(x * static_cast<float>(w_))); }
  int Py(float y) const { return static_cast<int>(std::lround(y * static_cast<float>(h_))); }
  Vec2 P(Vec2 f) const { return Vec2(f.x * static_cast<float>(w_), f.y * static_cast<float>(h_)); }

  // Size of the enlarged buffer, not of the finished texture. Both must stay declared before
  // pixels_, whose initializer reads them.
  int w_, h_;
  std::uint32_t seed_;
  std::vector<Colour> pixels_;
};

// --- The pieces of each level's picture -----------------------------------------------------

void RoundTree(Painting& p, float x, float groundY, float size, Colour leaves, Colour trunk) {
  // The trunk runs up into the crown, which is painted over its top so no gap shows.
  p.Rect(x - size * 0.08f, groundY - size * 1.1f, x + size * 0.08f, groundY, trunk);
  p.Circle(x, groundY - size * 1.45f, size * 0.55f, leaves);
  p.Circle(x - size * 0.18f, groundY - size * 1.6f, size * 0.32f, Shade(leaves, 1.15f), 0.7f);
}

void Pine(Painting& p, float x, float groundY, float size, Colour colour) {
  const float w = size * 0.32f;
  for (int tier = 0; tier < 3; ++tier) {
    // Each tier starts below the tip of the one beneath: in units of size the bases lie at 0.15,
    // 0.43 and 0.71 and the tips at 0.70, 0.98 and 1.26. A pine therefore stands 1.26 sizes tall.
    const float base = groundY - size * (0.15f + 0.28f * static_cast<float>(tier));
    const float half = w * (1.0f - 0.22f * static_cast<float>(tier));
    p.Triangle(Vec2(x - half, base), Vec2(x + half, base), Vec2(x, base - size * 0.55f),
               Shade(colour, 1.0f + 0.06f * static_cast<float>(tier)));
  }
  p.Rect(x - size * 0.03f, groundY - size * 0.16f, x + size * 0.03f, groundY, Shade(colour, 0.6f));
}

void Windows(Painting& p, float x0, float y0, float x1, float y1, int cols, int rows, Colour c, float alpha) {
  const float cw = (x1 - x0) / static_cast<float>(cols), rh = (y1 - y0) / static_cast<float>(rows);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // Each pane starts a quarter of the way into its cell and takes half the width and 45% of
      // the height, which leaves wall showing between neighbours.
      const float wx = x0 + cw * (static_cast<float>(i) + 0.25f), wy = y0 + rh * (static_cast<float>(j) + 0.25f);
      p.Rect(wx, wy, wx + cw * 0.5f, wy + rh * 0.45f, c, alpha);
    }
  }
}

void PaintPark(Painting& p, const LevelPictureStyle& s) {
  const float horizon = 0.6f;
  // Terraces of red brick behind the trees, a clock tower among them.
  for (int i = 0; i < 6; ++i) {
    // The second argument of Random acts as a channel: height, shade and position use different
    // numbers, so they vary independently for the same i.
    const float x0 = 0.02f + static_cast<float>(i) * 0.16f, top = horizon - 0.12f - 0.05f * p.Random(i, 1);
    p.Rect(x0, top, x0 + 0.14f, horizon, Shade(s.accent, 0.9f + 0.15f * p.Random(i, 2)));
    p.Triangle(Vec2(x0 - 0.005f, top), Vec2(x0 + 0.145f, top), Vec2(x0 + 0.07f, top - 0.05f), Shade(s.accent, 0.6f));
    Windows(p, x0 + 0.01f, top + 0.02f, x0 + 0.13f, horizon - 0.01f, 4, 2, s.accent3, 0.8f);
  }
  p.Rect(0.60f, 0.22f, 0.66f, horizon, s.accent2);
  p.Triangle(Vec2(0.595f, 0.22f), Vec2(0.665f, 0.22f), Vec2(0.63f, 0.13f), Shade(s.shape, 0.9f));
  p.Circle(0.63f, 0.28f, 0.018f, s.accent3);
  // Starts on the row where the buildings end, so they stand on the ground.
  p.VerticalGradient(horizon, 1.0f, s.ground, s.groundNear);
  // A winding path and a pond.
  for (int i = 0; i < 40; ++i) {
    const float t = static_cast<float>(i) / 39.0f;
    // Overlapping discs form the path. They run from the horizon to the bottom edge while the
    // radius grows from 0.012 to 0.062, which gives the path its depth.
    p.Circle(0.5f + 0.18f * std::sin(t * 4.0f), horizon + t * (1.0f - horizon), 0.012f + 0.05f * t, s.accent2, 0.9f);
  }
  p.Ellipse(0.2f, 0.82f, 0.13f, 0.06f, Colour{0.35f, 0.6f, 0.78f, 1.0f});
  p.Ellipse(0.2f, 0.82f, 0.13f, 0.06f, s.accent3, 0.006f, 0.6f);
  for (int i = 0; i < 9; ++i) {
    const float x = 0.04f + static_cast<float>(i) * 0.115f + 0.03f * p.Random(i, 3);
    RoundTree(p, x, horizon + 0.02f + 0.03f * p.Random(i, 4), 0.07f + 0.03f * p.Random(i, 5),
              Shade(s.shape, 0.9f + 0.25f * p.Random(i, 6)), Colour{0.35f, 0.25f, 0.17f, 1.0f});
  }
  // One large tree close to the viewer, painted last so that it covers what lies behind.
  RoundTree(p, 0.88f, 0.98f, 0.16f, s.shape, Colour{0.3f, 0.22f, 0.15f, 1.0f});
}

void Crane(Painting& p, float x, float groundY, float height, float jib, Colour c) {
  const float top = groundY - height;
  p.Line(Vec2(x - 0.012f, groundY), Vec2(x - 0.006f, top), 0.006f, c);
  p.Line(Vec2(x + 0.012f, groundY), Vec2(x + 0.006f, top), 0.006f, c);
  for (int i = 0; i < 8; ++i) {
    // Each brace climbs one eighth of the mast from its left side to its right.
    const float y0 = groundY - height * static_cast<float>(i) / 8.0f, y1 = groundY - height * static_cast<float>(i + 1) / 8.0f;
    p.Line(Vec2(x - 0.011f, y0), Vec2(x + 0.011f, y1), 0.003f, c);
  }
  // The arm reaches a full jib to the right and 0.3 of it to the left, and the two ties below run
  // to it from a point above the mast.
  p.Rect(x - jib * 0.3f, top - 0.015f, x + jib, top, c);
  p.Line(Vec2(x, top - 0.06f), Vec2(x + jib * 0.9f, top - 0.012f), 0.0025f, c);
  p.Line(Vec2(x, top - 0.06f), Vec2(x - jib * 0.28f, top - 0.012f), 0.0025f, c);
  p.Rect(x - 0.012f, top - 0.06f, x + 0.012f, top - 0.015f, c);
  p.Rect(x + jib * 0.7f - 0.001f, top, x + jib * 0.7f + 0.001f, top + height * 0.35f, Shade(c, 0.5f));
}

void PaintIndustrial(Painting& p, const LevelPictureStyle& s) {
  const float horizon = 0.66f;
  // Sheds and chimneys with smoke, two cranes over the quay.
  for (int i = 0; i < 5; ++i) {
    const float x0 = static_cast<float>(i) * 0.2f + 0.02f * p.Random(i, 1), top = horizon - 0.08f - 0.06f * p.Random(i, 2);
    p.Rect(x0, top, x0 + 0.17f, horizon, Shade(s.far, 0.8f + 0.1f * p.Random(i, 3)));
    for (int k = 0; k < 4; ++k) {
      const float sx = x0 + 0.0425f * static_cast<float>(k);
      // Four teeth of 0.0425 span the shed's width of 0.17 exactly; each has its upright side on
      // the right.
      p.Triangle(Vec2(sx, top), Vec2(sx + 0.0425f, top), Vec2(sx + 0.0425f, top - 0.03f), Shade(s.far, 0.7f));
    }
  }
  for (int i = 0; i < 2; ++i) {
    const float x = 0.16f + 0.22f * static_cast<float>(i);
    p.Rect(x, horizon - 0.32f, x + 0.025f, horizon, Shade(s.accent, 0.8f));
    p.Rect(x, horizon - 0.30f, x + 0.025f, horizon - 0.28f, s.accent3, 0.9f);
    for (int k = 0; k < 6; ++k) {
      // Puffs drift right as they rise, growing from 0.018 to 0.058 and fading from 0.55 to 0.20.
      p.Circle(x + 0.012f + 0.03f * static_cast<float>(k) + 0.01f * p.Random(i, k), horizon - 0.34f - 0.035f * static_cast<float>(k),
               0.018f + 0.008f * static_cast<float>(k), Colour{0.86f, 0.87f, 0.88f, 1.0f}, 0.55f - 0.07f * static_cast<float>(k));
    }
  }
  Crane(p, 0.62f, horizon + 0.05f, 0.48f, 0.2f, s.accent2);
  Crane(p, 0.86f, horizon + 0.05f, 0.4f, 0.12f, Shade(s.accent2, 0.85f));
  // Painted after the cranes, whose feet reach 0.05 below the horizon, so the quay hides their
  // lower ends.
  p.VerticalGradient(horizon, 0.86f, Shade(s.ground, 1.05f), s.ground);
  // Containers stacked on the quay, in the docks' colours.
  const Colour boxes[] = {s.accent, s.accent2, Colour{0.2f, 0.42f, 0.62f, 1.0f}, Colour{0.25f, 0.5f, 0.35f, 1.0f},
                          s.accent3, Shade(s.accent, 0.7f)};
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 10; ++i) {
      // The bottom row is always full. Above it a box is left out when its value falls below 0.55
      // in the second row and 0.75 in the third, so the stacks thin out upwards.
      if (row > 0 && p.Random(i, 10 + row) < 0.35f + 0.2f * static_cast<float>(row)) continue;
      const float x0 = 0.02f + static_cast<float>(i) * 0.098f, y1 = 0.84f - 0.055f * static_cast<float>(row);
      // The factor stays just under 6 because Random can return 1: that gives index 5, the last
      // colour, where 6 would run past the array.
      const Colour c = boxes[static_cast<int>(p.Random(i, 20 + row) * 5.99f)];
      p.Rect(x0, y1 - 0.052f, x0 + 0.092f, y1, c);
      for (int k = 1; k < 6; ++k) {
        const float rx = x0 + 0.092f * static_cast<float>(k) / 6.0f;
        p.Rect(rx, y1 - 0.05f, rx + 0.003f, y1 - 0.002f, Shade(c, 0.75f));
      }
    }
  }
  // The dock water with a pale line of light.
  p.VerticalGradient(0.86f, 1.0f, Colour{0.22f, 0.36f, 0.46f, 1.0f}, Colour{0.12f, 0.22f, 0.3f, 1.0f});
  p.Rect(0.0f, 0.86f, 1.0f, 0.868f, s.accent2, 0.8f);
  for (int i = 0; i < 14; ++i) {
    const float x = p.Random(i, 30), y = 0.89f + 0.1f * p.Random(i, 31);
    p.Rect(x, y, x + 0.04f + 0.04f * p.Random(i, 32), y + 0.005f, s.accent3, 0.35f);
  }
}

void Turbine(Painting& p, float x, float groundY, float height, float angle, Colour c) {
  const float top = groundY - height;
  p.Triangle(Vec2(x - 0.006f, groundY), Vec2(x + 0.006f, groundY), Vec2(x, top), c);
  for (int b = 0; b < 3; ++b) {
    // Spaces the three blades a third of a full turn apart, in radians.
    const float a = angle + static_cast<float>(b) * 2.0943951f;
    // The 0.5625 turns a fraction of the height into one of the width for a picture of 16 by 9,
    // where the blades keep equal length at each angle. Another shape of picture needs another
    // factor.
    const Vec2 tip(x + std::cos(a) * height * 0.45f * 0.5625f, top + std::sin(a) * height * 0.45f);
    p.Line(Vec2(x, top), tip, 0.006f, c);
  }
  p.Circle(x, top, 0.008f, c);
}

void PaintHills(Painting& p, const LevelPictureStyle& s) {
  // Mountains with snow, then rolling fields ever closer and greener.
  for (int i = 0; i < 5; ++i) {
    const float x = 0.1f + 0.2f * static_cast<float>(i) + 0.06f * p.Random(i, 1), h = 0.22f + 0.12f * p.Random(i, 2);
    const float base = 0.55f, half = 0.16f + 0.06f * p.Random(i, 3);
    p.Triangle(Vec2(x - half, base), Vec2(x + half, base), Vec2(x, base - h), s.far);
    const float snow = 0.35f;
    // The snow cap is the mountain's own tip scaled to 0.35. At 65% of the height the slopes are
    // 0.35 of the half width apart from the middle, so the cap's sides follow them.
    p.Triangle(Vec2(x - half * snow, base - h * (1.0f - snow)), Vec2(x + half * snow, base - h * (1.0f - snow)),
               Vec2(x, base - h), s.accent3);
  }
  p.Ridge(0.58f, 0.1f, 3.0f, 1.0f, Shade(s.ground, 1.1f));
  p.Ridge(0.68f, 0.12f, 2.2f, 7.0f, s.ground);
  // Hedgerows and fields on the near slopes.
  for (int i = 0; i < 6; ++i) {
    const float y = 0.72f + 0.045f * static_cast<float>(i);
    p.Rect(0.0f, y, 1.0f, y + 0.006f, Shade(s.shape, 0.9f), 0.55f);
  }
  // Covers the hedgerows that fall below its ridge line, so this has to come after them.
  p.Ridge(0.84f, 0.1f, 1.6f, 13.0f, s.groundNear);
  // The turbines shrink towards the right and start at different angles, so they do not look like
  // copies.
  Turbine(p, 0.7f, 0.6f, 0.3f, 0.4f, s.accent3);
  Turbine(p, 0.83f, 0.62f, 0.24f, 1.3f, Shade(s.accent3, 0.92f));
  Turbine(p, 0.93f, 0.63f, 0.2f, 2.1f, Shade(s.accent3, 0.88f));
  // A barn and a few sheep.
  p.Rect(0.18f, 0.72f, 0.28f, 0.8f, s.accent);
  p.Triangle(Vec2(0.17f, 0.72f), Vec2(0.29f, 0.72f), Vec2(0.23f, 0.67f), Shade(s.shape, 0.6f));
  p.Rect(0.215f, 0.75f, 0.245f, 0.8f, Shade(s.accent, 0.6f));
  for (int i = 0; i < 7; ++i) {
    p.Ellipse(0.38f + 0.06f * static_cast<float>(i) + 0.02f * p.Random(i, 8), 0.9f + 0.05f * p.Random(i, 9), 0.012f,
              0.014f, s.accent2);
  }
  for (int i = 0; i < 5; ++i) {
    RoundTree(p, 0.02f + 0.08f * static_cast<float>(i), 0.98f, 0.09f + 0.03f * p.Random(i, 10),
              Shade(s.shape, 0.85f + 0.2f * p.Random(i, 11)), Colour{0.3f, 0.24f, 0.16f, 1.0f});
  }
}

void PaintSkatepark(Painting& p, const LevelPictureStyle& s) {
  const float horizon = 0.55f;
  // City blocks with lit windows.
  for (int i = 0; i < 9; ++i) {
    const float x0 = static_cast<float>(i) * 0.115f - 0.02f, top = 0.12f + 0.25f * p.Random(i, 1);
    const Colour c = Shade(s.far, 0.8f + 0.25f * p.Random(i, 2));
    p.Rect(x0, top, x0 + 0.105f, horizon, c);
    // The number of rows follows the building's height, which keeps the storeys similar: a block
    // with its top at 0.12 gets 12 rows, one at 0.37 gets 5.
    Windows(p, x0 + 0.008f, top + 0.02f, x0 + 0.097f, horizon - 0.02f, 4, static_cast<int>((horizon - top) * 30.0f),
            s.skyHorizon, 0.55f);
  }
  p.VerticalGradient(horizon, 1.0f, s.ground, s.groundNear);
  // A graffiti wall along the back of the park.
  p.Rect(0.0f, horizon - 0.02f, 1.0f, horizon + 0.08f, Shade(s.ground, 0.85f));
  const Colour paint[] = {s.accent, s.accent2, s.accent3, Colour{0.25f, 0.8f, 0.75f, 1.0f}};
  for (int i = 0; i < 12; ++i) {
    const float x = 0.02f + 0.082f * static_cast<float>(i);
    p.Ellipse(x + 0.03f, horizon + 0.03f, 0.032f + 0.012f * p.Random(i, 3), 0.03f, paint[i % 4], 0.0f, 0.85f);
    // Takes the colour after the one used for the blob, wrapping round: for i = 3 the blob uses
    // entry 3 and the ring entry 0.
    p.Ellipse(x + 0.03f, horizon + 0.03f, 0.02f, 0.016f, paint[(i + 1) % 4], 0.006f, 0.9f);
  }
  // The bowl and two quarter pipes in concrete.
  p.Ellipse(0.5f, 0.86f, 0.3f, 0.12f, Shade(s.ground, 1.15f));
  // The darker inside is smaller and sits slightly lower, which leaves a wider pale rim at the
  // back than at the front. The outline follows last so neither fill covers it.
  p.Ellipse(0.5f, 0.87f, 0.26f, 0.09f, Shade(s.ground, 0.75f));
  p.Ellipse(0.5f, 0.86f, 0.3f, 0.12f, s.accent3, 0.004f, 0.9f);
  p.Triangle(Vec2(0.0f, 0.72f), Vec2(0.0f, 0.98f), Vec2(0.17f, 0.98f), Shade(s.ground, 1.2f));
  p.Triangle(Vec2(1.0f, 0.7f), Vec2(1.0f, 0.98f), Vec2(0.82f, 0.98f), Shade(s.ground, 1.2f));
  p.Rect(0.0f, 0.715f, 0.02f, 0.725f, s.accent3);
  p.Rect(0.98f, 0.695f, 1.0f, 0.705f, s.accent3);
  // Lamp posts.
  for (int i = 0; i < 3; ++i) {
    const float x = 0.22f + 0.28f * static_cast<float>(i);
    p.Rect(x - 0.003f, 0.42f, x + 0.003f, 0.66f, s.shape);
    p.Circle(x, 0.42f, 0.012f, s.accent2);
    // A faint wide disc over the lamp serves as its glow.
    p.Circle(x, 0.42f, 0.03f, s.accent2, 0.25f);
  }
}

void PaintForest(Painting& p, const LevelPictureStyle& s) {
  // Rows of pines, paler with distance, mist between them, a cabin in a clearing.
  p.Ridge(0.5f, 0.12f, 2.0f, 3.0f, s.far);
  const float rows[] = {0.52f, 0.6f, 0.7f};
  for (int r = 0; r < 3; ++r) {
    // Nearer rows are larger, darker towards the shape colour and sparser: sizes 0.12, 0.19 and
    // 0.26 with 22, 17 and 12 trees.
    const float size = 0.12f + 0.07f * static_cast<float>(r);
    const Colour c = Mix(s.far, s.shape, 0.35f + 0.3f * static_cast<float>(r));
    const int count = 22 - 5 * r;
    for (int i = 0; i < count; ++i) {
      // Gives each tree its own slot with a random shift inside it, so the row has no regular
      // spacing. The stretch and shift spread the row from -0.02 to 1.02, letting trees at the
      // ends be cut by the frame.
      const float x = (static_cast<float>(i) + p.Random(i, 40 + r)) / static_cast<float>(count) * 1.04f - 0.02f;
      Pine(p, x, rows[r] + 0.03f * p.Random(i, 50 + r), size * (0.8f + 0.4f * p.Random(i, 60 + r)), c);
    }
    // Laid down after its own row and before the next, so the mist veils these trees while nearer
    // ones stand in front.
    p.Rect(0.0f, rows[r] - 0.04f, 1.0f, rows[r] + 0.04f, s.skyHorizon, 0.12f);
  }
  p.VerticalGradient(0.74f, 1.0f, s.ground, s.groundNear);
  // The cabin with a warm window and smoke.
  p.Rect(0.55f, 0.74f, 0.7f, 0.84f, s.accent);
  p.Triangle(Vec2(0.54f, 0.745f), Vec2(0.71f, 0.745f), Vec2(0.625f, 0.68f), Shade(s.accent, 0.55f));
  p.Rect(0.58f, 0.77f, 0.615f, 0.8f, s.accent2);
  p.Rect(0.64f, 0.78f, 0.67f, 0.84f, Shade(s.accent, 0.5f));
  for (int k = 0; k < 5; ++k) {
    p.Circle(0.68f + 0.02f * static_cast<float>(k), 0.66f - 0.04f * static_cast<float>(k), 0.012f + 0.006f * static_cast<float>(k),
             Colour{0.85f, 0.85f, 0.85f, 1.0f}, 0.45f - 0.07f * static_cast<float>(k));
  }
  p.Rect(0.2f, 0.86f, 0.45f, 0.875f, s.accent2, 0.35f);
  for (int i = 0; i < 6; ++i) {
    // Three large pines go on the left and three on the right, leaving the middle largely open for
    // the cabin.
    const float x = i < 3 ? 0.03f + 0.1f * static_cast<float>(i) : 0.78f + 0.09f * static_cast<float>(i - 3);
    Pine(p, x, 1.0f, 0.36f + 0.1f * p.Random(i, 70), s.shape);
  }
}

}  // namespace

void PaintLevelPicture(Texture& texture, const LevelPictureStyle& style) {
  // The size is held between 8 and 2048, so a zero or negative setting still gives a picture and a
  // huge one cannot exhaust memory; at the limit the buffer is 4096 by 4096.
  Painting p(std::clamp(style.width, 8, 2048), std::clamp(style.height, 8, 2048), style.seed);
  p.VerticalGradient(0.0f, 0.62f, style.skyTop, style.skyHorizon);
  // Meets the gradient at 0.62, so the two together cover the whole buffer before anything is
  // blended over it.
  p.Rect(0.0f, 0.62f, 1.0f, 1.0f, style.skyHorizon);
  // A soft sun, and a few clouds.
  p.Circle(0.82f, 0.16f, 0.09f, style.skyHorizon, 0.35f);
  p.Circle(0.82f, 0.16f, 0.045f, Colour{1.0f, 0.97f, 0.86f, 1.0f});
  for (int i = 0; i < 4; ++i) {
    const float x = 0.08f + 0.22f * static_cast<float>(i) + 0.05f * p.Random(i, 90), y = 0.1f + 0.12f * p.Random(i, 91);
    for (int k = 0; k < 4; ++k) {
      // Four overlapping half-clear discs make a cloud, denser where they overlap.
      p.Circle(x + 0.03f * static_cast<float>(k), y - 0.01f * static_cast<float>(k % 2), 0.03f, Colour{1, 1, 1, 1}, 0.45f);
    }
  }
  // Hills and Forest start with distant shapes of their own in the far colour, so the shared ridge
  // is left to the other sceneries.
  if (style.scenery != Level::Hills && style.scenery != Level::Forest) p.Ridge(0.6f, 0.1f, 2.5f, 2.0f, style.far, 0.55f);
  switch (style.scenery) {
    case Level::Park: PaintPark(p, style); break;
    case Level::Industrial: PaintIndustrial(p, style); break;
    case Level::Hills: PaintHills(p, style); break;
    case Level::Skatepark: PaintSkatepark(p, style); break;
    case Level::Forest: PaintForest(p, style); break;
  }
  // A goal ring in the air, slightly turned, as the player will meet it.
  p.Ellipse(0.33f, 0.3f, 0.055f, 0.13f, kGoal, 0.014f);
  // A wider, fainter ring around the first gives it a glow.
  p.Ellipse(0.33f, 0.3f, 0.07f, 0.155f, kGoal, 0.006f, 0.25f);
  // Comes after the shapes so that it darkens them too, and before CopyTo, which takes the buffer
  // as it stands.
  p.Vignette(0.45f);
  p.CopyTo(texture);
  texture.wrap = Texture::Wrap::Clamp;
  texture.mipmaps = false;
}

// Does nothing without a texture. The component itself serves as the style, so its settings must
// be in place by now; changing them later does not repaint the picture.
void LevelPicture::OnCreate() {
  if (Texture* t = texture.get()) PaintLevelPicture(*t, *this);
}

}  // namespace game
