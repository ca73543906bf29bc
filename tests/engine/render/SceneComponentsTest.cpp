// The render components as scene files name them, with their settings and assets.

#include <gtest/gtest.h>

#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Settings are given values that can be told apart and read back from the live components, which
// the test reaches through the renderer's registry and main camera rather than by object name.
TEST(SceneComponents, SceneFilesSetEverySettingByName) {
  ContentFolder folder;
  // "Goal" names both this material and an object in the scene; the scene refers to assets by file
  // name without folder or extension.
  folder.Write("materials/Goal.toml", "colour = \"#FF2200\"\nshader = \"Unlit\"\nfog = false\n");
  folder.Write("meshes/Ring.toml", "generator = \"torus\"\nradius = 3\ntube = 0.3\n");
  folder.Write("scenes/Course.toml", R"(
[[object]]
name = "Main Camera"
tag = "MainCamera"
[[object.component]]
type = "Camera"
fieldOfView = 70
nearClipPlane = 0.5
farClipPlane = 800
backgroundColour = "#87CEEB"
depth = 2
postProcessing = false
viewport = [0, 0, 0.5, 1]
clearBackground = false
[[object.component]]
type = "PostProcessVolume"
exposure = 1.1
bloom = 0.5
bloomThreshold = 0.6
vignette = 0.3

[[object]]
name = "Goal"
[[object.component]]
type = "MeshHolder"
mesh = "Ring"
[[object.component]]
type = "MeshRenderer"
material = "Goal"
castShadows = false

[[object]]
name = "Lamp"
[[object.component]]
type = "Light"
lightType = "Point"
colour = [1, 0.8, 0.5]
intensity = 2.5
range = 12
)");
  folder.Write("scenes/Air.toml", R"(
[[object]]
name = "Sky"
[[object.component]]
type = "Environment"
ambientSky = [0.5, 0.6, 0.7]
ambientGround = [0.3, 0.25, 0.2]
fog = true
fogColour = "#A0C0E0"
fogStart = 20
fogEnd = 150
)");
  // Declared before `scene`, so it is destroyed after the world that keeps a pointer to it.
  AssetLibrary assets;
  assets.SetContentRoots({folder.path()});
  RenderWorld scene;
  // Starts from a copy of the services already set, so adding the asset library keeps the renderer
  // that RenderWorld's constructor put there.
  Services services = scene.world.services();
  services.assets = &assets;
  scene.world.SetServices(services);
  SceneManager scenes(scene.world, scene.log);
  scenes.SetContentRoots({folder.path()});
  scenes.SetAssetLoader(&assets);

  std::vector<std::string> errors;
  // The message allows for a load that fails without reporting an error, where `errors[0]` would
  // read past the end.
  ASSERT_TRUE(scenes.LoadNow("Course", &errors)) << (errors.empty() ? "" : errors[0]);

  Camera* camera = scene.renderer().mainCamera();
  ASSERT_TRUE(camera);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 800);
  // Compared as bytes, the form the hex text has; "#87CEEB" gives no alpha, which is expected to
  // come out as 255.
  EXPECT_EQ(ToColour32(camera->backgroundColour), (Colour32{0x87, 0xCE, 0xEB, 255}));
  EXPECT_EQ(camera->depth, 2);
  EXPECT_FALSE(camera->postProcessing);
  // `z` is the third number of the viewport list, 0.5, the one that differs from both 0 and 1.
  EXPECT_FLOAT_EQ(camera->viewport.z, 0.5f);
  EXPECT_FALSE(camera->clearBackground);
  auto* volume = camera->object().GetComponent<PostProcessVolume>();
  ASSERT_TRUE(volume);
  EXPECT_FLOAT_EQ(volume->exposure, 1.1f);
  EXPECT_FLOAT_EQ(volume->bloom, 0.5f);
  EXPECT_FLOAT_EQ(volume->bloomThreshold, 0.6f);
  EXPECT_FLOAT_EQ(volume->vignette, 0.3f);

  const auto& renderers = scene.renderer().registry().meshRenderers();
  ASSERT_EQ(renderers.size(), 1u);
  const MeshRenderer* goal = renderers[0];
  ASSERT_TRUE(goal->mesh());
  // A torus reaches its ring radius plus its tube radius from the centre: 3 + 0.3 = 3.3. The
  // bounds thus show that both numbers arrived from the mesh file.
  EXPECT_NEAR(goal->mesh()->bounds().max.x, 3.3f, 1e-4f);
  ASSERT_TRUE(goal->sharedMaterial());
  EXPECT_EQ(goal->sharedMaterial()->shader, Material::Shader::Unlit);
  EXPECT_FALSE(goal->sharedMaterial()->fog);
  EXPECT_FALSE(goal->castShadows);

  // "type" in a component table names the component, so scene files give a light's kind as
  // "lightType".
  ASSERT_EQ(scene.renderer().registry().lights().size(), 1u);
  const Light* lamp = scene.renderer().registry().lights()[0];
  EXPECT_EQ(lamp->type, LightType::Point);
  // The list in the file has three numbers; the fourth, alpha, is expected to be 1.
  EXPECT_TRUE(NearlyEqual(lamp->colour, Colour{1.0f, 0.8f, 0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
  EXPECT_FLOAT_EQ(lamp->range, 12);

  // The same manager now loads a second scene with no camera and no mesh, so whatever the registry
  // still held of those would be left over from "Course".
  errors.clear();
  ASSERT_TRUE(scenes.LoadNow("Air", &errors)) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(scene.renderer().registry().environments().size(), 1u);
  const Environment* air = scene.renderer().registry().environments()[0];
  EXPECT_TRUE(NearlyEqual(air->ambientSky, Colour{0.5f, 0.6f, 0.7f, 1.0f}));
  EXPECT_TRUE(NearlyEqual(air->ambientGround, Colour{0.3f, 0.25f, 0.2f, 1.0f}));
  EXPECT_TRUE(air->fog);
  EXPECT_FLOAT_EQ(air->fogStart, 20);
  EXPECT_FLOAT_EQ(air->fogEnd, 150);
  EXPECT_EQ(scene.renderer().registry().meshRenderers().size(), 0u) << "the old scene's renderers left";
  EXPECT_EQ(scene.renderer().mainCamera(), nullptr);
}

}  // namespace
}  // namespace engine::test
