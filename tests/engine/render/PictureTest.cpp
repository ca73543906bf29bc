// Pictures drawn by the OpenGL renderer on Mesa's software renderer, 320 x 180, read back.
// The course: a long grey ground under a camera two units up looking along +z, an unlit red
// cube ten units ahead, a lit grey cube beside it, a sun shining along +z (straight at the faces
// that look at the camera), grey ambient, and orange fog from 15 to 40 units.

#include <map>
#include <cmath>
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "engine/render/DrawList2D.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRendererFactory.h"
#include "engine/render/Light.h"
#include "engine/render/Overlay.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Primitives.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextureGenerators.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Draws small scenes through the real renderer and judges them by the pixels read back, with frame
// statistics and resource counts where pixels cannot tell. All tests but the OpenGL ES one share a
// fixture that opens a context, builds the renderer on it, hands that renderer to a world and
// fills the world with the course. A test then changes the scene, renders and samples the window,
// often comparing with an earlier frame of its own. Pixels must be read after the render they
// belong to, because the next one draws over them.
constexpr int kWidth = 320, kHeight = 180;
const Colour kSky{0.2f, 0.4f, 0.8f, 1.0f};
const Colour kFog{0.9f, 0.5f, 0.3f, 1.0f};
const Colour32 kRed{255, 0, 0, 255};

// The course is built afresh for each test, so a test may change materials, parents and quality
// levels without putting them back. The raw pointers refer to objects living in the scene's world
// and are valid only while it stands.
class Picture : public ::testing::Test {
 protected:
  // The order matters: the renderer needs a current context, the world takes over the renderer,
  // and the level is set through the world. A failed ASSERT here is fatal, so the test body does
  // not run with a null scene.
  void SetUp() override {
    // No context means a broken machine or driver: fail, never skip.
    ASSERT_TRUE(gl.ok()) << "no OpenGL context: " << gl.error();
    std::string error;
    GlRendererOptions options;
    options.drawableSize = Vec2(kWidth, kHeight);
    std::unique_ptr<Renderer> renderer = CreateGlRenderer(options, error);
    ASSERT_TRUE(renderer) << error;
    scene = std::make_unique<RenderWorld>(std::move(renderer));
    UseLevel(QualityLevel{"Test", 1.0f, 0, 1.0f, true});
    BuildCourse();
  }

  // Installs a list holding just this level and selects index 0, so whatever levels were there
  // before are replaced.
  void UseLevel(const QualityLevel& level) { scene->renderer().SetQualityLevels(QualitySettings{{level}, 0}); }

  void BuildCourse() {
    camera = scene->AddCamera("Eye", Vec3(0, 2, -10));
    camera->object().SetTag("MainCamera");
    camera->backgroundColour = kSky;
    auto* env = scene->world.CreateObject("Air")->AddComponent<Environment>();
    env->ambientSky = Colour{0.4f, 0.4f, 0.4f, 1};
    env->ambientGround = Colour{0.2f, 0.2f, 0.2f, 1};
    env->fogColour = kFog;
    env->fogStart = 15.0f;
    env->fogEnd = 40.0f;
    auto* sun = scene->world.CreateObject("Sun")->AddComponent<Light>();
    sun->colour = Colour{1, 1, 1, 1};
    // Together with the ambient colours this keeps a 0.5 grey surface far from white, so lighting
    // sums can be checked without clipping: at full facing, 0.5 x (0.3 + 0.4) = 0.35.
    sun->intensity = 0.4f;
    ground = scene->AddDrawn("Ground", MakePlane(), MakeMaterial(Colour{0.5f, 0.5f, 0.5f, 1}), {0, 0, 490});
    ground->transform().SetLocalScale({100, 1, 100});
    // Unlit and without fog, the cube shows its pure material colour at any distance, which lets
    // tests compare with kRed exactly or count its pixels.
    redMaterial = MakeMaterial(Colour{1, 0, 0, 1}, Material::Shader::Unlit);
    redMaterial->fog = false;
    red = scene->AddDrawn("Red", MakeCube(), redMaterial, {0, 2, 0});
    lit = scene->AddDrawn("Lit", MakeCube(), MakeMaterial(Colour{0.5f, 0.5f, 0.5f, 1}), {-3, 2, 0});
  }

  // The error check follows each frame, so a GL error is reported at the frame that raised it. It
  // is an EXPECT, so the test goes on and its picture checks still run.
  void Render() {
    scene->renderer().RenderFrame(scene->world);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame left an OpenGL error";
  }
  // The window pixel where `world` is drawn.
  Colour32 At(Vec3 world) const {
    // The projected point counts from the bottom-left like Pixel does, so no flip is needed. The
    // casts drop the fraction, which picks the pixel containing the point. Nothing tests whether
    // something nearer hides the point.
    const Vec3 p = camera->WorldToScreenPoint(world);
    return gl.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  int CountNear(Colour32 colour, int tolerance = 8) const {
    int n = 0;
    // ColourNear returns an AssertionResult, used here merely as a yes or no: a mismatch adds 0
    // and does not fail the test.
    for (const Colour32& p : gl.Pixels()) n += static_cast<bool>(ColourNear(p, colour, tolerance));
    return n;
  }

  // Members are destroyed in reverse order of declaration, so this must stay above `scene`. Below
  // it, the context would go first and the renderer would free its objects without one.
  GlTestContext gl{kWidth, kHeight};  // outlives the renderer, which frees GPU objects
  std::unique_ptr<RenderWorld> scene;
  Camera* camera = nullptr;
  SceneObject* ground = nullptr;
  SceneObject* red = nullptr;
  SceneObject* lit = nullptr;
  std::shared_ptr<Material> redMaterial;
};

TEST_F(Picture, ShowsObjectsBackgroundAndFogWhereTheyBelong) {
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), kRed)) << "the unlit cube at its projected centre";
  EXPECT_TRUE(ColourNear(gl.Pixel(1, kHeight - 2), Bytes(kSky))) << "sky in the top-left corner";
  // A few rows below the horizon, to the side of the cubes, the ground lies 80+ units away.
  EXPECT_TRUE(ColourNear(gl.Pixel(250, kHeight / 2 - 4), Bytes(kFog))) << "far ground fully fogged";
  // Lit face: 0.5 x (ambient halfway between ground and sky, 0.3, + sun 0.4 x full facing) = 0.35.
  EXPECT_TRUE(ColourNear(At({-3, 2, -0.5f}), Colour32{89, 89, 89, 255}, 3)) << "sun and ambient";
  // The near ground faces the sky (ambient 0.4) and only the soft wrap of the sun reaches it:
  // 0.5 x (0.4 + 0.4 x 0.15 / 1.15) = 0.226.
  EXPECT_TRUE(ColourNear(gl.Pixel(kWidth / 2, 3), Colour32{58, 58, 58, 255}, 3)) << "ambient from the sky";
  // One call each for the ground, the red cube and the lit cube. The ground plane has 200
  // triangles and a cube has 6 faces of 2.
  EXPECT_EQ(scene->renderer().lastFrameStats().drawCalls, 3);
  EXPECT_EQ(scene->renderer().lastFrameStats().triangles, 200 + 12 + 12);
}

// Checks the saved PNG against the window it was taken from. The file counts rows from the top and
// Pixel from the bottom, so window row y is file row kHeight - 1 - y; window row 3 is file row
// 176.
TEST_F(Picture, CaptureWritesTheFinishedFrameTopRowFirst) {
  ContentFolder folder;
  const std::filesystem::path file = folder.path() / "shots" / "course.png";
  scene->renderer().RequestCapture(file);
  Render();
  int w = 0, h = 0, channels = 0;
  // Asking for 0 channels keeps the file's own count, so the check for 3 below shows that the PNG
  // is stored without alpha. The lookup relies on that count, stepping 3 bytes a pixel.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 0);
  ASSERT_TRUE(data) << "no PNG at " << file;
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(channels, 3);
  auto pixel = [&](int x, int rowFromTop) {
    const unsigned char* p = data + (static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(x)) * 3;
    return Colour32{p[0], p[1], p[2], 255};
  };
  EXPECT_TRUE(ColourNear(pixel(1, 1), Bytes(kSky))) << "the first row is the top of the screen";
  // Tolerance 0: the file must hold the very bytes of the window, not merely a similar picture.
  EXPECT_TRUE(ColourNear(pixel(kWidth / 2, kHeight - 1 - 3), gl.Pixel(kWidth / 2, 3), 0));
  const Vec3 centre = camera->WorldToScreenPoint({0, 2, 0});
  EXPECT_TRUE(ColourNear(pixel(static_cast<int>(centre.x), kHeight - 1 - static_cast<int>(centre.y)), kRed));
  stbi_image_free(data);

  Render();  // one capture per request
  // With the file gone, a request that was still pending would write it again in the next frame.
  std::filesystem::remove(file);
  Render();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The wide tolerance of 40 leaves room for levels to differ in shade and smoothing. What is tested
// is that the cube and the sky are still in their places.
TEST_F(Picture, EveryQualityLevelDrawsTheSameObjects) {
  for (const QualityLevel& level : DefaultQualitySettings().levels) {
    UseLevel(level);
    Render();
    EXPECT_TRUE(ColourNear(At({0, 2, 0}), kRed, 40)) << level.name;
    EXPECT_TRUE(ColourNear(gl.Pixel(kWidth / 2, kHeight - 3), Bytes(kSky), 40)) << level.name;
  }
}

// Renders the same scene before and after batching and compares the two pictures pixel by pixel,
// so a lost transform, normal or material would show as differing pixels.
TEST_F(Picture, BatchedSceneryLooksTheSameInFewerDrawCalls) {
  // A second grey cube on the other side, sharing the first one's material.
  scene->AddDrawn("Lit 2", MakeCube(), lit->GetComponent<MeshRenderer>()->sharedMaterial(), {3, 2, 0.5f});
  Render();
  const std::vector<Colour32> alone = gl.Pixels();
  ASSERT_EQ(scene->renderer().lastFrameStats().drawCalls, 4);
  SceneObject* scenery = scene->world.CreateObject("Scenery");
  // The red cube stays outside the batch. The ground and the grey cubes have equal colours but
  // separate material objects, so they remain two draws; only the two cubes sharing one material
  // merge, taking the count from 4 to 3.
  for (const char* name : {"Ground", "Lit", "Lit 2"}) scene->world.Find(name)->SetParent(scenery);
  scenery->AddComponent<StaticBatch>();
  Render();
  EXPECT_EQ(scene->renderer().lastFrameStats().drawCalls, 3) << "the ground, both grey cubes, the red one";
  const std::vector<Colour32> batched = gl.Pixels();
  ASSERT_EQ(batched.size(), alone.size());
  int differing = 0;
  for (std::size_t i = 0; i < alone.size(); ++i) differing += !ColourNear(batched[i], alone[i], 2);
  EXPECT_EQ(differing, 0);
}

// Draws one bumpy tile twice: first with four vertices per quad and explicit texture coordinates,
// then with vertices shared between quads of the same frame and the material's atlasCell set. The
// two pictures must agree except for a few pixels.
TEST_F(Picture, AGridOfAtlasFramesOnSharedCornersLooksLikeQuadsWithCornersOfTheirOwn) {
  // A 2 x 2 atlas of 64-pixel frames, each a pattern of its own (stripes of two colours), so a
  // frame shown turned, shifted or on the wrong quad would show.
  auto atlas = std::make_shared<Texture>(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Frames 0 and 1 lie in pixel rows 0 to 63, frames 2 and 3 in rows 64 to 127. Even frames
      // are striped across x and odd ones across y, with c running 60, 120, 180, 240, so no two
      // frames look alike.
      const int frame = (y / 64) * 2 + x / 64;
      const bool stripe = ((frame % 2 == 0 ? x : y) / 8) % 2 == 0;
      const auto c = static_cast<std::uint8_t>(60 + 60 * frame);
      atlas->SetPixel(x, y, stripe ? Colour32{c, 40, 200, 255} : Colour32{250, c, 30, 255});
    }
  }
  // Inset by 0.05 of the texture, as terrain quads show their frames.
  const auto rect = [](int frame) {
    const float col = static_cast<float>(frame % 2), row = static_cast<float>(frame / 2);
    // Returns (left, right, low v, high v), with rows counted down from v = 1. Frame 0 gives
    // (0.05, 0.45, 0.55, 0.95) and frame 3 gives (0.55, 0.95, 0.05, 0.45).
    return Vec4(0.5f * col + 0.05f, 0.5f * (col + 1) - 0.05f, 1.0f - 0.5f * (row + 1) + 0.05f, 1.0f - 0.5f * row - 0.05f);
  };
  constexpr int kQuads = 8;
  // Height depends on the corner alone, so quads meeting at a corner agree on its position and
  // both meshes have the same shape.
  const auto height = [](int x, int z) { return 0.3f * std::sin(0.9f * static_cast<float>(x)) + 0.2f * static_cast<float>(z % 3); };
  const auto frameOf = [](int x, int z) { return (x / 3 + (z / 3) * 3) % 4; };  // patches of 3 x 3
  auto quads = std::make_shared<Mesh>();
  auto grid = std::make_shared<Mesh>();
  std::map<std::pair<int, int>, std::uint32_t> shared;  // (corner, frame) -> vertex
  for (int z = 0; z < kQuads; ++z) {
    for (int x = 0; x < kQuads; ++x) {
      const Vec4 r = rect(frameOf(x, z));
      const auto v = static_cast<std::uint32_t>(quads->positions.size());
      // Corners run (x, z), (x+1, z), (x, z+1), (x+1, z+1). The choice of texture coordinates and
      // both index lists below depend on this order.
      const int cx[4] = {x, x + 1, x, x + 1}, cz[4] = {z, z, z + 1, z + 1};
      std::uint32_t g[4];
      for (int k = 0; k < 4; ++k) {
        const Vec3 at(static_cast<float>(cx[k]), height(cx[k], cz[k]), static_cast<float>(cz[k]));
        quads->positions.push_back(at);
        quads->uvs.emplace_back(k % 2 == 0 ? r.x : r.y, k < 2 ? r.z : r.w);
        // Corners are numbered along rows of kQuads + 1 = 9, one more than the quads. The frame
        // belongs to the key because a vertex carries its frame's coordinates: where two patches
        // with different frames meet, the corner needs a vertex for each.
        const auto key = std::make_pair(cz[k] * (kQuads + 1) + cx[k], frameOf(x, z));
        auto [it, added] = shared.try_emplace(key, static_cast<std::uint32_t>(grid->positions.size()));
        if (added) {
          grid->positions.push_back(at);
          // A shared vertex is the left corner of one quad and the right corner of the next, so it
          // cannot hold a corner's own coordinates. It stores the low corner of the frame, the
          // same for all quads using it.
          grid->uvs.emplace_back(r.x, r.z);
        }
        g[k] = it->second;
      }
      // Both meshes split the quad along the same diagonal with the same winding, so the slopes
      // match and neither picture differs merely by its triangles.
      quads->indices.insert(quads->indices.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
      grid->indices.insert(grid->indices.end(), {g[0], g[2], g[1], g[1], g[2], g[3]});
    }
  }
  quads->RecalculateNormals();
  grid->RecalculateNormals();
  // Guards against a grid that shares nothing. The 64 quads have 256 vertices of their own, so the
  // limit is 170; sharing by corner and frame leaves 117.
  ASSERT_LT(grid->positions.size(), quads->positions.size() * 2 / 3);
  auto plain = MakeMaterial(Colour{1, 1, 1, 1}, Material::Shader::Unlit);
  plain->texture = atlas;
  plain->fog = false;
  auto laid = plain->Clone();
  // The size of a frame after the inset on both sides: 0.5 - 2 x 0.05 = 0.4. It has to change
  // along with `rect`, or the second picture would show a different part of the frame.
  laid->atlasCell = Vec2(0.4f, 0.4f);
  // Filling most of the picture, seen at a slant so that the far quads shrink (and take
  // smaller mip levels).
  for (SceneObject* o : {ground, red, lit}) o->SetActive(false);
  camera->transform().SetPositionAndRotation({4, 3.5f, -1.5f}, Euler(35, 0, 0));
  SceneObject* tile = scene->AddDrawn("Tile", quads, plain, {0, 0, 0});
  Render();
  const std::vector<Colour32> own = gl.Pixels();
  tile->GetComponent<MeshHolder>()->SetMesh(grid);
  tile->GetComponent<MeshRenderer>()->SetSharedMaterial(laid);
  Render();
  const std::vector<Colour32> laidOut = gl.Pixels();
  ASSERT_EQ(own.size(), laidOut.size());
  int covered = 0, differing = 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    // Anything that is not sky counts as tile, which holds because the ground and both cubes are
    // switched off.
    covered += !ColourNear(own[i], Bytes(kSky), 4);
    differing += !ColourNear(laidOut[i], own[i], 12);
  }
  EXPECT_GT(covered, kWidth * kHeight / 2) << "the tile fills most of the picture";
  // Only where squares meet may a pixel take the neighbour's edge of the frame.
  EXPECT_LT(differing, covered / 50) << differing << " of " << covered << " pixels differ";
}

// The plain picture is sampled before the volume exists, to serve as the yardstick for the
// processed frame and for the frame after the volume is disabled.
TEST_F(Picture, PostProcessingAddsAVignetteWithoutWashingOutColours) {
  Render();
  const Colour32 plainCorner = gl.Pixel(0, kHeight - 1);
  const Colour32 plainLit = At({-3, 2, -0.5f});
  camera->object().AddComponent<PostProcessVolume>();
  Render();
  const Colour32 corner = gl.Pixel(0, kHeight - 1);
  // The sky's blue is about 204, so the corner has to fall below roughly 184.
  EXPECT_LT(corner.b, plainCorner.b * 0.9) << "corners darken";
  const Colour32 centre = At({0, 2, 0});
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60) << "the red stays red";
  EXPECT_TRUE(ColourNear(At({-3, 2, -0.5f}), plainLit, 12)) << "mid tones keep their value";

  camera->object().GetComponent<PostProcessVolume>()->SetEnabled(false);
  Render();
  EXPECT_TRUE(ColourNear(gl.Pixel(0, kHeight - 1), plainCorner, 0)) << "switched off, the picture is plain";
}

// Three frames are compared at one point beside the lamp: bloom on, bloom off, and bloom on again
// under a level that forbids it. The last must equal the second exactly.
TEST_F(Picture, ALevelWithoutBloomDrawsTheVolumeWithoutItsGlow) {
  redMaterial->colour = Colour{1, 1, 1, 1};  // a white lamp that glows
  auto* volume = camera->object().AddComponent<PostProcessVolume>();
  volume->bloom = 1.0f;
  volume->bloomThreshold = 0.5f;
  volume->vignette = 0.0f;
  const Vec3 beside(1.1f, 2.0f, 0.0f);  // just off the cube's right edge, over the ground
  Render();
  const Colour32 glowing = At(beside);
  volume->bloom = 0.0f;
  Render();
  const Colour32 plain = At(beside);
  // Without a visible glow in the first frame, the final comparison would pass even if the level's
  // switch did nothing.
  ASSERT_GT(glowing.g, plain.g + 10) << "the glow shows where it is allowed";
  volume->bloom = 1.0f;
  // The same values as the level from SetUp, so that bloom is the only difference between the
  // frames.
  QualityLevel noGlow{"Test", 1.0f, 0, 1.0f, true};
  noGlow.bloom = false;
  UseLevel(noGlow);
  Render();
  EXPECT_TRUE(ColourNear(At(beside), plain, 0)) << "the level leaves the glow out";
  // Three calls draw the ground and the two cubes, and one draws the composite. Any further pass
  // for the glow would raise the count even if it left no trace in the picture.
  EXPECT_EQ(scene->renderer().lastFrameStats().drawCalls, 3 + 1) << "the scene and the composite pass only";
}

TEST_F(Picture, WireframeDrawsTheEdgesOnly) {
  red->transform().SetLocalScale(Vec3(3.0f));  // big enough for its faces to outweigh its edges
  Render();
  const int solid = CountNear(kRed);
  scene->renderer().SetWireframe(true);
  Render();
  const int edges = CountNear(kRed);
  EXPECT_GT(solid, 1500);
  EXPECT_GT(edges, 10);
  EXPECT_LT(edges, solid / 2);
  scene->renderer().SetWireframe(false);
  Render();
  // Exact equality with the first count shows that wireframe leaves no state behind in later
  // frames.
  EXPECT_EQ(CountNear(kRed), solid);
}

TEST_F(Picture, ACamerasOwnWireframeDrawsItsEdgesWithoutTheRenderersSwitch) {
  red->transform().SetLocalScale(Vec3(3.0f));
  Render();
  const int solid = CountNear(kRed);
  camera->wireframe = true;
  Render();
  const int edges = CountNear(kRed);
  // The camera's flag must work by itself, without turning on the renderer's own setting as a side
  // effect.
  EXPECT_FALSE(scene->renderer().wireframe());
  EXPECT_GT(edges, 10);
  EXPECT_LT(edges, solid / 2);
  camera->wireframe = false;
  Render();
  EXPECT_EQ(CountNear(kRed), solid);
}

// Mesh and texture are edited in place after they have been drawn, so the objects stay the same
// and only their contents change. A renderer that recognised its uploads by object alone would go
// on showing the old data.
TEST_F(Picture, ChangedMeshesAndTexturesAreUploadedAgain) {
  auto white = MakeMaterial(Colour{1, 1, 1, 1}, Material::Shader::Unlit);
  white->fog = false;
  red->GetComponent<MeshRenderer>()->SetSharedMaterial(white);
  auto mesh = red->GetComponent<MeshHolder>()->mesh;
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{255, 255, 255, 255}));
  PaintVertices(*mesh, Colour32{0, 0, 255, 255});
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{0, 0, 255, 255})) << "vertex colours changed";

  // Vertex colours tint the surface, so they go back to white before the texture is tried;
  // otherwise the blue would spoil the expected green.
  PaintVertices(*mesh, Colour32{255, 255, 255, 255});
  auto texture = MakeSolidTexture(Colour32{0, 255, 0, 255});
  texture->mipmaps = false;
  white->texture = texture;
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{0, 255, 0, 255})) << "textured";
  for (Colour32& p : texture->mutablePixels()) p = Colour32{255, 255, 0, 255};
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{255, 255, 0, 255})) << "texture pixels changed";
}

TEST_F(Picture, OwnMaterialCopiesChangeOneObjectOnly) {
  SceneObject* twin = scene->AddDrawn("Twin", MakeCube(), redMaterial, {3, 2, 0});
  // material() gives this renderer a copy of its own, so the green does not reach the twin, which
  // still draws with redMaterial.
  red->GetComponent<MeshRenderer>()->material().colour = Colour{0, 1, 0, 1};
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{0, 255, 0, 255}));
  EXPECT_TRUE(ColourNear(At(twin->transform().position()), kRed));
  red->GetComponent<MeshRenderer>()->SetEnabled(false);
  Render();
  EXPECT_FALSE(ColourNear(At({0, 2, 0}), Colour32{0, 255, 0, 255}, 40)) << "a disabled renderer is not drawn";
}

TEST_F(Picture, TransparentSurfacesBlendOverWhatIsBehind) {
  auto glass = MakeMaterial(Colour{0, 0, 1, 0.5f}, Material::Shader::Unlit);
  glass->transparent = true;
  glass->fog = false;
  scene->AddDrawn("Glass", MakeQuad(), glass, {0, 2, -3});
  Render();
  EXPECT_TRUE(ColourNear(At({0, 2, 0}), Colour32{128, 0, 128, 255}, 3));
}

// Builds its own small scene because the fixture's context is desktop OpenGL. The context is
// declared before the renderer and the world, so it is destroyed after them.
TEST(PictureOnOpenGlEs, TheSameShadersRunOnAnEsContext) {
  GlTestContext gl(kWidth, kHeight, true);
  ASSERT_TRUE(gl.ok()) << "no OpenGL ES context: " << gl.error();
  ASSERT_FALSE(epoxy_is_desktop_gl());
  std::string error;
  GlRendererOptions options;
  options.drawableSize = Vec2(kWidth, kHeight);
  std::unique_ptr<Renderer> renderer = CreateGlRenderer(options, error);
  ASSERT_TRUE(renderer) << error;
  RenderWorld scene(std::move(renderer));
  Camera* camera = scene.AddCamera("Eye", Vec3(0, 0, -5));
  camera->backgroundColour = kSky;
  // The volume brings in post-processing, while a vignette of 0 keeps the corners at the sky
  // colour tested at the end.
  camera->object().AddComponent<PostProcessVolume>()->vignette = 0.0f;
  auto red = MakeMaterial(Colour{1, 0, 0, 1}, Material::Shader::Unlit);
  scene.AddDrawn("Red", MakeCube(), red);
  scene.renderer().SetQualityLevel(4);  // multisampled and post-processed
  scene.renderer().RenderFrame(scene.world);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(gl.Pixel(kWidth / 2, kHeight / 2).r, 200);
  EXPECT_LT(gl.Pixel(kWidth / 2, kHeight / 2).g, 40);
  EXPECT_TRUE(ColourNear(gl.Pixel(2, 2), Bytes(kSky), 6));
}

// A flat overlay: a solid green square and a half-transparent white one over the sky.
class Squares final : public Overlay {
 public:
  int sortOrder() const override { return 0; }
  // The two points are opposite corners in pixels from the bottom-left, not a corner and a size:
  // the first square ends at x = 40, which the test probes at x = 45. The screen size is ignored,
  // so the squares stay put.
  void BuildDrawList(DrawList2D& list, Vec2) override {
    list.AddRect({10, 10}, {40, 40}, Colour{0, 1, 0, 1});
    list.AddRect({10, 140}, {40, 170}, Colour{1, 1, 1, 0.5f});
  }
};

TEST_F(Picture, OverlaysAreDrawnOverTheSceneInScreenPixels) {
  Squares squares;
  scene->renderer().AddOverlay(&squares);
  Render();
  EXPECT_TRUE(ColourNear(gl.Pixel(20, 20), Colour32{0, 255, 0, 255}));
  EXPECT_FALSE(ColourNear(gl.Pixel(45, 20), Colour32{0, 255, 0, 255}, 40)) << "outside the square";
  const Colour32 sky = Bytes(kSky);
  // Half white over the sky is the average of the two: about (51, 102, 204) becomes (153, 178,
  // 229). The sums are computed as int, so they do not wrap at 255.
  const Colour32 blended{static_cast<std::uint8_t>((sky.r + 255) / 2), static_cast<std::uint8_t>((sky.g + 255) / 2),
                         static_cast<std::uint8_t>((sky.b + 255) / 2), 255};
  EXPECT_TRUE(ColourNear(gl.Pixel(20, 150), blended, 3));
  // The renderer was given the address of a local that dies before the fixture's scene, so it has
  // to be taken off here. The next frame also shows that removal works.
  scene->renderer().RemoveOverlay(&squares);
  Render();
  EXPECT_FALSE(ColourNear(gl.Pixel(20, 20), Colour32{0, 255, 0, 255}, 40));
}

TEST_F(Picture, GpuCopiesOfAssetsThatAreGoneAreFreed) {
  // The cast relies on the factory having made a gl::GlRenderer; the resource counts are not
  // reached through the Renderer reference here.
  auto& renderer = static_cast<gl::GlRenderer&>(scene->renderer());
  // The sphere is handed over without keeping a reference in the test, so destroying the object
  // can let the mesh go.
  SceneObject* extra = scene->AddDrawn("Extra", MakeSphere(), MakeMaterial(Colour{1, 1, 0, 1}), {2, 3, 5});
  Render();
  const std::size_t withExtra = renderer.resources().meshCount();
  scene->world.Destroy(extra);
  // Destroy alone does not finish the removal; this call carries it out before the frames below.
  scene->world.ProcessDestroyed();
  // The GPU copy need not vanish in the very next frame. The test only asks that it is gone after
  // 130 frames, and that exactly one mesh went.
  for (int i = 0; i < 130; ++i) Render();
  EXPECT_EQ(renderer.resources().meshCount(), withExtra - 1);
}

}  // namespace
}  // namespace engine::test
