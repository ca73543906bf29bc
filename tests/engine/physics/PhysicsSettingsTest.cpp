// The [physics] section of project.toml, and the system made from it.

#include "engine/physics/PhysicsSettings.h"

#include "engine/scene/TomlReader.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Feeds project text through the TOML parser into the physics settings reader, and through the
// factory that builds a physics system from the same section. Read returns both the settings and
// the error list, so a case can check that a refused section yields no settings and one message.
// The tests go from accepted values through defaults to refusals, then repeat the accepted and
// refused cases on the factory.
struct Parsed {
  std::optional<PhysicsSettings> settings;
  std::vector<std::string> errors;
};

Parsed Read(std::string_view text) {
  std::string error;
  const std::optional<Value> root = ParseToml(text, "project.toml", error);
  EXPECT_TRUE(root) << error;
  Parsed out;
  // Text that fails to parse leaves no root to look in; the null section passed instead is read as
  // a missing one, so the failed expectation above is reported without dereferencing an empty
  // optional.
  out.settings = ReadPhysicsSettings(root ? root->Find("physics") : nullptr, "project.toml", out.errors);
  return out;
}

TEST(PhysicsSettingsTest, ReadsEveryKey) {
  const Parsed p = Read("[physics]\ngravity = [0, -3.5, 1]\nqueriesHitTriggers = false\nsolverIterations = 20\n");
  ASSERT_TRUE(p.settings);
  EXPECT_TRUE(VecNear(p.settings->gravity, Vec3(0.0f, -3.5f, 1.0f)));
  EXPECT_FALSE(p.settings->queriesHitTriggers);
  EXPECT_EQ(p.settings->solverIterations, 20);
}

TEST(PhysicsSettingsTest, MissingSectionOrKeysGiveTheDefaults) {
  std::vector<std::string> errors;
  const auto none = ReadPhysicsSettings(nullptr, "project.toml", errors);
  ASSERT_TRUE(none);
  EXPECT_TRUE(VecNear(none->gravity, Vec3(0.0f, -9.81f, 0.0f)));
  EXPECT_TRUE(none->queriesHitTriggers);
  EXPECT_TRUE(errors.empty());
  const Parsed empty = Read("[physics]\n");
  ASSERT_TRUE(empty.settings);
  EXPECT_TRUE(empty.settings->queriesHitTriggers);
}

TEST(PhysicsSettingsTest, ProblemsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : {
           Case{"[physics]\n\ngravity = [0, -9.81]\n", "project.toml:3: 'physics.gravity' must be an array of three numbers"},
           Case{"[physics]\ngravity = \"down\"\n", "project.toml:2: 'physics.gravity'"},
           Case{"[physics]\nqueriesHitTriggers = 1\n", "project.toml:2: 'physics.queriesHitTriggers' must be true or false"},
           Case{"[physics]\nsolverIterations = 0\n", "project.toml:2: 'physics.solverIterations'"},
           Case{"[physics]\ngravity = [0, -9.81, 0]\nfriction = 2\n", "project.toml:3: unknown key 'physics.friction'"},
       }) {
    SCOPED_TRACE(c.text);
    const Parsed p = Read(c.text);
    EXPECT_FALSE(p.settings);
    ASSERT_EQ(p.errors.size(), 1u);
    // A search that may match only at position 0 is a prefix test, so the expected text can stop
    // before the rest of the message.
    EXPECT_EQ(p.errors.front().rfind(c.expected, 0), 0u) << p.errors.front();
  }
}

TEST(PhysicsSettingsTest, TheFactoryAppliesTheSectionOrRefusesIt) {
  Log log;
  std::vector<std::string> errors;
  std::string error;
  const std::optional<Value> good = ParseToml("[physics]\ngravity = [0, -1, 0]\nqueriesHitTriggers = false\n", "p.toml", error);
  ASSERT_TRUE(good);
  std::unique_ptr<PhysicsSystem> physics = CreatePhysicsSystem(log, good->Find("physics"), "p.toml", errors);
  ASSERT_NE(physics, nullptr);
  EXPECT_TRUE(VecNear(physics->gravity(), Vec3(0.0f, -1.0f, 0.0f)));
  EXPECT_FALSE(physics->queriesHitTriggers());
  EXPECT_TRUE(errors.empty());

  const std::optional<Value> bad = ParseToml("[physics]\ngravity = 3\n", "p.toml", error);
  ASSERT_TRUE(bad);
  // The list is shared with the good section above, which left it empty, so the single error
  // counted next comes from this call.
  EXPECT_EQ(CreatePhysicsSystem(log, bad->Find("physics"), "p.toml", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().rfind("p.toml:2:", 0), 0u);
}

}  // namespace
}  // namespace engine::test
