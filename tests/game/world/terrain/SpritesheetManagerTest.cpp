// The atlas: its size comes from the texture when it is created, and frames run left to right,
// then top to bottom, as many to a row as whole sprites fit.

#include "engine/render/MeshRenderer.h"
#include "game/world/terrain/SpritesheetManager.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

TEST(SpritesheetManagerTest, TakesTheAtlasSizeFromItsTexture) {
  ChunkField field;
  const SpritesheetManager& atlas = field.world.Get<SpritesheetManager>("Spritesheet Manager");
  EXPECT_EQ(atlas.TextureWidth, 64.0f);
  EXPECT_EQ(atlas.TextureHeight, 64.0f);
  EXPECT_EQ(atlas.SpriteWidth, 16.0f);
}

TEST(SpritesheetManagerTest, FramesRunAlongEachRowThenDown) {
  SpritesheetManager atlas;
  atlas.SpriteWidth = 16.0f;
  atlas.SpriteHeight = 16.0f;
  atlas.TextureHeight = 64.0f;
  struct Case {
    float textureWidth;
    int frame;
    Vec2 coords;
  };
  for (const Case& c : {Case{64.0f, 0, {0, 0}}, Case{64.0f, -3, {0, 0}}, Case{64.0f, 1, {1, 0}},
                        Case{64.0f, 3, {3, 0}}, Case{64.0f, 4, {0, 1}}, Case{64.0f, 5, {1, 1}},
                        Case{64.0f, 11, {3, 2}}, Case{32.0f, 5, {1, 2}}, Case{16.0f, 2, {0, 2}},
                        // 4.375 sprites across: a fifth, partial column still counts.
                        Case{70.0f, 4, {4, 0}}, Case{70.0f, 5, {0, 1}}}) {
    atlas.TextureWidth = c.textureWidth;
    EXPECT_EQ(atlas.GetFrameCoords(c.frame), c.coords) << "frame " << c.frame << " of " << c.textureWidth;
  }
}

TEST(SpritesheetManagerTest, EveryTileSharesOneWhiteAtlasMaterial) {
  ChunkField field;
  SpritesheetManager& atlas = field.world.Get<SpritesheetManager>("Spritesheet Manager");
  const auto& material = atlas.TerrainMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->texture, atlas.SpriteSheet);
  EXPECT_EQ(material->shader, atlas.ShaderToUse);
  EXPECT_EQ(material->colour, (Colour{1.0f, 1.0f, 1.0f, 1.0f}));
  TerrainChunk& a = field.MakeChunk(Vec3(0.0f), 1);
  TerrainChunk& b = field.MakeChunk(Vec3(32.0f, 0.0f, 0.0f), 1);
  EXPECT_EQ(a.object().GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(b.object().GetComponent<MeshRenderer>()->sharedMaterial(), material);
}

}  // namespace
}  // namespace game::test
