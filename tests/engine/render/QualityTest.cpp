// Quality levels from the project settings, and switching between them.

#include <gtest/gtest.h>

#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TomlReader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// The [[quality]] section of a project file's text.
class QualityParsing : public ::testing::Test {
 protected:
  // The text has to parse: a syntax error fails the test through EXPECT, and null is then handed
  // on in place of the section. The error list is emptied on each call, so a test that reads
  // several texts in a loop can count the messages of the latest one alone.
  QualitySettings Read(std::string_view text) {
    std::string error;
    document = ParseToml(text, "project.toml", error);
    EXPECT_TRUE(document) << error;
    errors.clear();
    return ReadQualityLevels(document ? document->Find("quality") : nullptr, "project.toml", errors);
  }
  // Kept in the fixture because Find returns a pointer into it, which a local of Read would take
  // away on return. The next Read replaces it.
  std::optional<Value> document;
  std::vector<std::string> errors;
};

TEST_F(QualityParsing, ReadsLevelsInOrderWithTheMarkedDefault) {
  const QualitySettings s = Read(R"(
[[quality]]
name = "Low"
renderScale = 0.5
drawDistance = 0.4
postProcessing = false

[[quality]]
name = "High"
renderScale = 1
msaa = 4
bloom = false
default = true
)");
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(s.levels.size(), 2u);
  EXPECT_EQ(s.levels[0].name, "Low");
  EXPECT_FLOAT_EQ(s.levels[0].renderScale, 0.5f);
  EXPECT_FLOAT_EQ(s.levels[0].drawDistance, 0.4f);
  EXPECT_FALSE(s.levels[0].postProcessing);
  EXPECT_EQ(s.levels[0].msaaSamples, 0);
  EXPECT_EQ(s.levels[1].msaaSamples, 4);
  EXPECT_TRUE(s.levels[0].bloom);
  EXPECT_FALSE(s.levels[1].bloom);
  EXPECT_FLOAT_EQ(s.levels[1].drawDistance, 1.0f) << "unset keys keep their defaults";
  // An index into levels: "High" is the second table, so 1.
  EXPECT_EQ(s.defaultLevel, 1);
}

TEST_F(QualityParsing, WithoutAMarkedDefaultPlayersStartInTheMiddle) {
  const QualitySettings s = Read("[[quality]]\nname = \"A\"\n[[quality]]\nname = \"B\"\n[[quality]]\nname = \"C\"\n");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(s.defaultLevel, 1);
}

TEST_F(QualityParsing, NoSectionGivesFiveLevelsThatReallyDiffer) {
  const QualitySettings s = Read("startScene = \"X\"\n");
  EXPECT_TRUE(errors.empty());
  // An ASSERT, since front(), back() and the index below need a list that isn't empty.
  ASSERT_GE(s.levels.size(), 4u);
  EXPECT_EQ(s.levels[static_cast<std::size_t>(s.defaultLevel)].name, "Medium");
  const QualityLevel& lowest = s.levels.front();
  const QualityLevel& highest = s.levels.back();
  EXPECT_LT(lowest.renderScale, highest.renderScale);
  EXPECT_LT(lowest.drawDistance, highest.drawDistance);
  EXPECT_FALSE(lowest.postProcessing);
  EXPECT_GT(highest.msaaSamples, 0);
  // Writing i + 1 < size leaves out the last level and, unlike i < size - 1, can't wrap round on
  // an empty list. With five levels i runs from 0 to 3.
  for (std::size_t i = 0; i + 1 < s.levels.size(); ++i) EXPECT_EQ(s.levels[i].msaaSamples, 0) << "only the top level";
}

TEST_F(QualityParsing, ProblemsNameTheirLineAndFallBackToTheDefaults) {
  // Each text holds one mistake. The "#<-" is a TOML comment to the parser and a marker to LineOf,
  // which turns it into the expected line. Where a whole table is at fault, as with a missing name
  // or a duplicate, the marker sits on its [[quality]] header.
  const struct {
    const char* what;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"scale too small", "[[quality]]\nname = \"A\"\nrenderScale = 0.1 #<-\n", "'renderScale' must be a number above"},
      {"odd samples", "[[quality]]\nname = \"A\"\nmsaa = 3 #<-\n", "'msaa' must be 0, 2, 4 or 8"},
      {"unknown key", "[[quality]]\nname = \"A\"\nshadows = true #<-\n", "unknown quality key 'shadows'"},
      {"no name", "[[quality]] #<-\nrenderScale = 1\n", "without a 'name'"},
      {"twice", "[[quality]]\nname = \"A\"\n[[quality]] #<-\nname = \"A\"\n", "'A' is defined twice"},
      {"two defaults", "[[quality]]\nname = \"A\"\ndefault = true\n[[quality]] #<-\nname = \"B\"\ndefault = true\n",
       "a second default"},
      {"flag as text", "[[quality]]\nname = \"A\"\npostProcessing = \"on\" #<-\n", "'postProcessing' must be true or false"},
      {"glow as a number", "[[quality]]\nname = \"A\"\nbloom = 1 #<-\n", "'bloom' must be true or false"},
  };
  for (const auto& c : cases) {
    const QualitySettings s = Read(c.text);
    ASSERT_EQ(errors.size(), 1u) << c.what;
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test. For the odd sample count the marker is on the third line, giving
    // "project.toml:3: ".
    EXPECT_EQ(errors[0].rfind("project.toml:" + std::to_string(LineOf(c.text)) + ": ", 0), 0u) << c.what << ": " << errors[0];
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << c.what << ": " << errors[0];
    // One bad entry discards the whole section: these texts define one or two levels, yet the
    // count that comes back is that of the default set.
    EXPECT_EQ(s.levels.size(), DefaultQualitySettings().levels.size()) << c.what;
  }
}

TEST(QualitySwitching, LevelsAreClampedAndNamed) {
  NullRenderer renderer;
  QualitySettings s;
  s.levels = {{"Low", 0.5f, 0, 0.5f, false}, {"Mid", 0.75f, 0, 0.75f, true}, {"High", 1.0f, 4, 1.0f, true}};
  s.defaultLevel = 1;
  // Picks a level other than the coming default of 1, so the check below shows that
  // SetQualityLevels drops the earlier choice.
  renderer.SetQualityLevel(0);
  renderer.SetQualityLevels(s);
  EXPECT_EQ(renderer.qualityLevel(), 1) << "new levels start at their default";
  EXPECT_EQ(renderer.defaultQualityLevel(), 1);
  EXPECT_EQ(renderer.qualityNames(), (std::vector<std::string>{"Low", "Mid", "High"}));
  const struct {
    int asked, got;
  } cases[] = {{2, 2}, {0, 0}, {-3, 0}, {7, 2}};
  for (const auto& c : cases) {
    renderer.SetQualityLevel(c.asked);
    EXPECT_EQ(renderer.qualityLevel(), c.got) << c.asked;
    EXPECT_EQ(renderer.quality().name, s.levels[static_cast<std::size_t>(c.got)].name);
  }
  renderer.SetQualityLevels(QualitySettings{});
  EXPECT_EQ(renderer.qualityNames(), (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Ultra"}))
      << "an empty list gets the defaults";
}

}  // namespace
}  // namespace engine::test
