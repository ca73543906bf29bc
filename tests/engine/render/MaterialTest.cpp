// Materials from data files, and each renderer's own copy of its material.

#include <gtest/gtest.h>

#include "engine/render/Primitives.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Checks that materials load correctly from TOML files and that a mesh renderer changes a private
// copy, not the material it shares. The file tests write texts into a content folder, load them by
// name and, on failure, look at the message left in error. The renderer tests build a small scene
// and compare material pointers, because identity is what tells a shared material from a copy. The
// last test covers the world bounds that the same renderer component works out.
class MaterialAssets : public AssetFileTest<Material> {};

TEST_F(MaterialAssets, ReadsEveryKey) {
  folder.Write("textures/Stripes.toml", "generator = \"gradient\"\n");
  folder.Write("materials/Goal.toml",
               "colour = \"#FF8000\"\ntexture = \"Stripes\"\nshader = \"Unlit\"\nvertexColours = false\n"
               "transparent = true\ndoubleSided = true\nfog = false\n");
  const auto goal = Load("Goal");
  ASSERT_TRUE(goal) << error;
  // Hex 80 is 128, so the green channel is 128/255. Six digits give no alpha, which then reads as
  // 1.
  EXPECT_TRUE(NearlyEqual(goal->colour, Colour{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
  ASSERT_TRUE(goal->texture);
  EXPECT_EQ(goal->texture->name(), "Stripes");
  EXPECT_EQ(goal->shader, Material::Shader::Unlit);
  EXPECT_FALSE(goal->vertexColours);
  EXPECT_TRUE(goal->transparent);
  EXPECT_TRUE(goal->doubleSided);
  EXPECT_FALSE(goal->fog);

  // Only the colour is given here, so the checks below fix the values of omitted keys: Lit shader,
  // no texture, and alpha 1 for an array of three numbers.
  folder.Write("materials/Grass.toml", "colour = [0.2, 0.6, 0.1]\n");
  const auto grass = Load("Grass");
  ASSERT_TRUE(grass) << error;
  EXPECT_TRUE(NearlyEqual(grass->colour, Colour{0.2f, 0.6f, 0.1f, 1.0f}));
  EXPECT_EQ(grass->shader, Material::Shader::Lit);
  EXPECT_FALSE(grass->texture);
  EXPECT_TRUE(Load("Default")) << "built in";
}

// The #<- mark is a TOML comment, so it does not disturb parsing; it shows which line the message
// has to name.
TEST_F(MaterialAssets, BadFilesAreRefusedWithTheFileAndLine) {
  const struct {
    const char* what;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"unknown shader", "colour = \"#FFFFFF\"\nshader = \"Toon\" #<-\n", "'shader' must be one of \"Lit\", \"Unlit\""},
      {"bad colour", "colour = \"#GG0000\" #<-\n", "'colour'"},
      {"colour of the wrong length", "fog = true\ncolour = [1, 0] #<-\n", "'colour'"},
      {"flag that is not a flag", "transparent = \"yes\" #<-\n", "'transparent' must be true or false"},
      {"unknown key", "colour = \"#FFFFFF\"\nshininess = 3 #<-\n", "unknown key 'shininess'"},
      {"missing texture", "colour = \"#FFFFFF\"\ntexture = \"Nowhere\" #<-\n", "texture 'Nowhere'"},
      {"texture name not a string", "texture = 4 #<-\n", "'texture' must be a string"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Bad" + std::to_string(n++);
    const std::filesystem::path file = folder.Write("materials/" + name + ".toml", c.text);
    EXPECT_FALSE(Load(name)) << c.what;
    const std::string where = file.string() + ":" + std::to_string(LineOf(c.text)) + ": ";
    // Searching backwards from position 0 can only match at the very start, so the message must
    // begin with file, line and colon.
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(MaterialAssets, AFaultyTextureFileIsReportedThroughTheMaterial) {
  folder.Write("textures/Broken.toml", "generator = \"solid\"\nwidth = -3\n");
  folder.Write("materials/UsesBroken.toml", "texture = \"Broken\"\n");
  EXPECT_FALSE(Load("UsesBroken"));
  // The message is a chain: first the material's line that asked for the texture, then the texture
  // file's own line with the bad width.
  EXPECT_NE(error.find("UsesBroken.toml:1: texture 'Broken': "), std::string::npos) << error;
  EXPECT_NE(error.find("Broken.toml:2: 'width'"), std::string::npos) << error;
}

TEST(RendererMaterial, OwnCopyIsMadeOnFirstUseAndTouchesNoOtherObject) {
  RenderWorld scene;
  auto shared = MakeMaterial(Colour{0.2f, 0.4f, 0.6f, 1.0f});
  auto* a = scene.AddDrawn("A", MakeCube(), shared)->GetComponent<MeshRenderer>();
  auto* b = scene.AddDrawn("B", MakeCube(), shared)->GetComponent<MeshRenderer>();
  EXPECT_EQ(a->drawnMaterial(), shared.get()) << "no copy until asked for";

  // The write goes through material(), which makes the copy, so neither the shared material nor
  // renderer b may change.
  a->material().colour = Colour{1, 0, 0, 1};
  EXPECT_TRUE(NearlyEqual(a->drawnMaterial()->colour, Colour{1, 0, 0, 1}));
  EXPECT_TRUE(NearlyEqual(shared->colour, Colour{0.2f, 0.4f, 0.6f, 1.0f}));
  EXPECT_EQ(b->drawnMaterial(), shared.get());
  EXPECT_EQ(a->sharedMaterial(), shared);
  Material* copy = &a->material();
  EXPECT_EQ(&a->material(), copy) << "the same copy every time";

  auto other = MakeMaterial(Colour{0, 1, 0, 1});
  a->SetSharedMaterial(other);
  EXPECT_EQ(a->drawnMaterial(), other.get()) << "a new shared material drops the old copy";
  // Code that sets the asset field directly gets a fresh copy of the new material.
  a->material();
  // Assigning the field bypasses SetSharedMaterial, so the renderer has to notice by itself that
  // the copy made just above belongs to the previous material.
  a->materialAsset = shared;
  EXPECT_EQ(a->drawnMaterial(), shared.get());
  EXPECT_TRUE(NearlyEqual(a->material().colour, shared->colour));

  auto* bare = scene.AddDrawn("Bare", MakeCube(), nullptr)->GetComponent<MeshRenderer>();
  EXPECT_EQ(bare->drawnMaterial(), nullptr);
  // With no shared material there is nothing to copy, yet material() must still hand out one that
  // can be written to and is then drawn.
  bare->material().colour = Colour{0, 0, 1, 1};
  EXPECT_TRUE(NearlyEqual(bare->drawnMaterial()->colour, Colour{0, 0, 1, 1}));
}

TEST(RendererBounds, FollowTheObjectIntoWorldSpace) {
  RenderWorld scene;
  SceneObject* box = scene.AddDrawn("Box", MakeCube(Vec3(2, 1, 1)), nullptr, {10, 0, 0});
  box->transform().SetRotation(Euler(0, 90, 0));
  // The box has half sizes 1, 0.5 and 0.5. A quarter turn about y swaps x and z, so around x = 10
  // it spans 9.5 to 10.5 in x and -1 to 1 in z.
  const Bounds b = box->GetComponent<MeshRenderer>()->worldBounds();
  EXPECT_TRUE(VecNear(b.min, Vec3(9.5f, -0.5f, -1.0f)));
  EXPECT_TRUE(VecNear(b.max, Vec3(10.5f, 0.5f, 1.0f)));
  EXPECT_TRUE(scene.AddDrawn("Empty", nullptr, nullptr)->GetComponent<MeshRenderer>()->worldBounds().empty);
}

}  // namespace
}  // namespace engine::test
