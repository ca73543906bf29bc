// The level pictures painted from each level's palette: the size asked for, opaque, the same
// pixels every time, different levels telling apart, the goal ring's magenta in each, and the
// palette's sky and ground where they belong.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/Texture.h"
#include "game/menus/LevelPicture.h"

namespace game {
namespace {

engine::Texture Paint(Level level, std::uint32_t seed = 3) {
  LevelPictureStyle style;
  style.scenery = level;
  style.seed = seed;
  style.width = 160;
  style.height = 90;
  engine::Texture texture(2, 2);
  PaintLevelPicture(texture, style);
  return texture;
}

int CountGoalPixels(const engine::Texture& t) {
  int count = 0;
  for (const engine::Colour32& c : t.pixels()) count += c.r > 180 && c.g < 110 && c.b > 90 && c.r - c.b > 40;
  return count;
}

TEST(LevelPicture, EveryLevelIsPaintedOpaqueAtTheSizeAskedWithAGoalRingInTheAir) {
  for (Level level : {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest}) {
    const engine::Texture t = Paint(level);
    EXPECT_EQ(t.width(), 160);
    EXPECT_EQ(t.height(), 90);
    bool opaque = true;
    for (const engine::Colour32& c : t.pixels()) opaque = opaque && c.a == 255;
    EXPECT_TRUE(opaque) << LevelName(level);
    EXPECT_GT(CountGoalPixels(t), 30) << LevelName(level);
  }
}

TEST(LevelPicture, TheSameStyleGivesTheSamePixelsAndLevelsDiffer) {
  EXPECT_EQ(Paint(Level::Industrial).pixels(), Paint(Level::Industrial).pixels());
  const Level levels[] = {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest};
  for (Level a : levels) {
    for (Level b : levels) {
      if (a == b) continue;
      const engine::Texture ta = Paint(a), tb = Paint(b);
      const auto& pa = ta.pixels();
      const auto& pb = tb.pixels();
      int differing = 0;
      for (std::size_t i = 0; i < pa.size(); ++i) {
        differing += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b) > 40;
      }
      EXPECT_GT(differing, static_cast<int>(pa.size()) / 5) << LevelName(a) << " vs " << LevelName(b);
    }
  }
}

TEST(LevelPicture, ThePaletteSetsTheSkyAboveAndTheGroundBelow) {
  LevelPictureStyle style;
  style.scenery = Level::Park;
  style.skyTop = {0.0f, 0.0f, 1.0f, 1.0f};
  style.groundNear = {1.0f, 0.5f, 0.0f, 1.0f};
  engine::Texture t(1, 1);
  PaintLevelPicture(t, style);
  const engine::Colour32 top = t.GetPixel(t.width() / 2, 2);
  EXPECT_GT(top.b, 150);
  EXPECT_LT(top.r, 60);
  // Bottom edge, between the corner and the path: the near ground colour, a little darkened
  // towards the corner.
  const engine::Colour32 bottom = t.GetPixel(t.width() * 12 / 100, t.height() - 3);
  EXPECT_GT(bottom.r, 150);
  EXPECT_LT(bottom.b, 40);
}

}  // namespace
}  // namespace game
