/*
 * Checks how a project file's text becomes ProjectSettings, and which message each mistake in it
 * earns. Most tests go through the fixture's Read, which writes the text to a real file in a
 * folder of the test's own and reads it back; the last two call the reader directly, to control
 * the path and the error list themselves. A refused file gives an empty optional and a message
 * made of path, line and reason. Tables of faulty texts mark the line at fault with "#<-", and
 * LineOf turns that mark into the number expected in the message.
 */
#include "engine/scene/ProjectSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyCodes.h"
#include "tests/support/NonFiniteNumbers.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

class ProjectSettingsTest : public ::testing::Test {
 protected:
  // Each call overwrites the same project.toml, so a test can read many texts in turn. The errors
  // have to be cleared here because ReadProjectSettings adds to the list it is given and leaves
  // earlier entries in place.
  std::optional<ProjectSettings> Read(std::string_view text) {
    file_ = folder_.Write("project.toml", text);
    errors_.clear();
    return ReadProjectSettings(file_, errors_);
  }

  // For failure output and for searching when it doesn't matter which message holds the text.
  std::string Errors() const { return Join(errors_); }

  ContentFolder folder_;
  // The path of the latest file written. Messages begin with it, so expected prefixes are built
  // from it.
  std::filesystem::path file_;
  std::vector<std::string> errors_;
};

TEST_F(ProjectSettingsTest, ModuleSectionsAreKeptForTheirModules) {
  std::optional<ProjectSettings> s = Read(R"(startScene = "Splash"
[render]
vsync = "adaptive"
[physics]
gravity = -9.81
[[quality]]
name = "Low"
[[quality]]
name = "High"
)");
  // An ASSERT, because reading through an empty optional below would be undefined.
  ASSERT_TRUE(s) << Errors();
  ASSERT_NE(s->Section("render"), nullptr);
  EXPECT_EQ(s->Section("render")->Find("vsync")->text, "adaptive");
  EXPECT_EQ(s->Section("physics")->Find("gravity")->line, 5) << "lines stay for the module's messages";
  ASSERT_NE(s->Section("quality"), nullptr);
  // Repeated [[quality]] headers form one array value, with an item for each table.
  EXPECT_EQ(s->Section("quality")->items.size(), 2u);
  // A section the file doesn't have is null, so a module can tell it from an empty one.
  EXPECT_EQ(s->Section("audio"), nullptr);
  EXPECT_EQ(s->source, file_.string());

  // The name of a module's section is taken, but a plain number can't be a section, and the whole
  // file is refused.
  EXPECT_FALSE(Read("startScene = \"S\"\nrender = 3\n"));
  EXPECT_NE(Errors().find(":2: 'render' must be a table"), std::string::npos) << Errors();
  // Single brackets make one table where an array of tables is needed; the message shows the right
  // form.
  EXPECT_FALSE(Read("startScene = \"S\"\n[quality]\nname = \"x\"\n"));
  EXPECT_NE(Errors().find("write quality levels as [[quality]] tables"), std::string::npos) << Errors();
}

TEST_F(ProjectSettingsTest, GoodFileGivesEverySetting) {
  std::optional<ProjectSettings> s = Read(R"(startScene = "Splash"

[time]
physicsStep = 0.01
maxFrameTime = 0.25

[layers]
names = ["Default", "Effects", "Ignore Raycast", "Ground"]

[[axis]]
name = "Horizontal"
positive = ["D", "Right"]
negative = ["a", "Left"]
sensitivity = 4
gravity = 2.5
deadZone = 0.1
snap = false
invert = true

[[axis]]
name = "Right Trigger"
)");
  ASSERT_TRUE(s) << Errors();
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(s->startScene, "Splash");
  EXPECT_DOUBLE_EQ(s->time.physicsStep, 0.01);
  EXPECT_DOUBLE_EQ(s->time.maxFrameTime, 0.25);
  EXPECT_EQ(s->layerNames, (std::vector<std::string>{"Default", "Effects", "Ignore Raycast", "Ground"}));

  ASSERT_EQ(s->axes.size(), 2u);
  const AxisDefinition& h = s->axes[0];
  EXPECT_EQ(h.name, "Horizontal");
  // "D" and "a" are both found: a key's name may be written in either case.
  EXPECT_EQ(h.positive, (std::vector<KeyCodeValue>{Key::D, Key::Right}));
  EXPECT_EQ(h.negative, (std::vector<KeyCodeValue>{Key::A, Key::Left}));
  EXPECT_FLOAT_EQ(h.sensitivity, 4.0f);
  EXPECT_FLOAT_EQ(h.gravity, 2.5f);
  EXPECT_FLOAT_EQ(h.deadZone, 0.1f);
  EXPECT_FALSE(h.snap);
  EXPECT_TRUE(h.invert);

  // Left out, an axis keeps the defaults of a definition.
  const AxisDefinition defaults;
  const AxisDefinition& t = s->axes[1];
  EXPECT_EQ(t.name, "Right Trigger");
  // An axis with no keys at all is accepted; a name is enough.
  EXPECT_TRUE(t.positive.empty() && t.negative.empty());
  EXPECT_EQ(t.sensitivity, defaults.sensitivity);
  EXPECT_EQ(t.gravity, defaults.gravity);
  EXPECT_EQ(t.deadZone, defaults.deadZone);
  EXPECT_EQ(t.snap, defaults.snap);
}

TEST_F(ProjectSettingsTest, OnlyTheStartSceneIsRequired) {
  std::optional<ProjectSettings> s = Read("startScene = \"Park\"\n");
  ASSERT_TRUE(s) << Errors();
  // As with the axes, the expected times come from the type itself.
  const TimeSettings defaults;
  EXPECT_EQ(s->time.physicsStep, defaults.physicsStep);
  EXPECT_EQ(s->time.maxFrameTime, defaults.maxFrameTime);
  EXPECT_TRUE(s->layerNames.empty());
  EXPECT_TRUE(s->axes.empty());
}

// One faulty text and the message it must earn. The fragment may stand anywhere in the message, so
// it can be the part that matters and leave the rest of the wording free.
struct ErrorCase {
  const char* what;
  const char* text;  // the line the message names is marked "#<-"
  const char* fragment;
};

TEST_F(ProjectSettingsTest, RefusesEachProblemAtItsLine) {
  const ErrorCase cases[] = {
      {"unknown key", "startScene = \"Park\"\nstartLevel = \"Park\"  #<-\n",
       "unknown or malformed project setting 'startLevel'"},
      {"time not a table", "startScene = \"Park\"\ntime = 0.02  #<-\n",
       "unknown or malformed project setting 'time'"},
      {"unknown time key", "startScene = \"Park\"\n[time]\nphysicStep = 0.02  #<-\n",
       "unknown key 'time.physicStep'"},
      {"zero physics step", "startScene = \"Park\"\n[time]\nphysicsStep = 0  #<-\n",
       "'time.physicsStep' is 0; it must lie between 0.001 and 0.1 seconds"},
      {"negative physics step", "startScene = \"Park\"\n[time]\nphysicsStep = -0.02  #<-\n",
       "'time.physicsStep' is -0.02; it must lie between 0.001 and 0.1 seconds"},
      {"physics step of a nanosecond", "startScene = \"Park\"\n[time]\nphysicsStep = 1e-9  #<-\n",
       "'time.physicsStep' is 1e-09; it must lie between"},
      {"physics step just too short", "startScene = \"Park\"\n[time]\nphysicsStep = 0.00099  #<-\n",
       "'time.physicsStep' is 0.00099; it must lie between"},
      {"physics step just too long", "startScene = \"Park\"\n[time]\nphysicsStep = 0.101  #<-\n",
       "'time.physicsStep' is 0.101; it must lie between"},
      {"physics step not a number", "startScene = \"Park\"\n[time]\nphysicsStep = nan  #<-\n",
       "'physicsStep': expected a finite number, got nan"},
      {"endless physics step", "startScene = \"Park\"\n[time]\nphysicsStep = inf  #<-\n",
       "'physicsStep': expected a finite number, got inf"},
      {"physics step as text", "startScene = \"Park\"\n[time]\nphysicsStep = \"fast\"  #<-\n",
       "'physicsStep' must be a number"},
      {"zero longest frame", "startScene = \"Park\"\n[time]\nmaxFrameTime = 0  #<-\n",
       "'time.maxFrameTime' is 0; it must be above 0 and at most 1 seconds"},
      {"longest frame too long", "startScene = \"Park\"\n[time]\nmaxFrameTime = 1.5  #<-\n",
       "'time.maxFrameTime' is 1.5; it must be above 0 and at most 1 seconds"},
      {"longest frame of ages", "startScene = \"Park\"\n[time]\nmaxFrameTime = 1e300  #<-\n",
       "'maxFrameTime': 1e+300 is too large for a float"},
      {"endless longest frame", "startScene = \"Park\"\n[time]\nmaxFrameTime = inf  #<-\n",
       "'maxFrameTime': expected a finite number, got inf"},
      {"empty start scene", "startScene = \"\"  #<-\n", "'startScene' must be a scene name"},
      {"start scene as a number", "startScene = 3  #<-\n", "'startScene' must be a scene name"},
      {"layer names not an array", "startScene = \"Park\"\n[layers]  #<-\nnames = \"Default\"\n",
       "'layers.names' must be an array of at most 32 names"},
      {"layer name not a string", "startScene = \"Park\"\n[layers]\nnames = [\n  \"Default\",\n  7,  #<-\n]\n",
       "layer names must be strings"},
      {"unknown layers key", "startScene = \"Park\"\n[layers]\nnames = [\"Default\"]\ncolours = [1]  #<-\n",
       "layers.colours"},
      {"unknown key name in an axis",
       "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\npositive = [\n  \"Space\",\n  \"Hyperspace\",  #<-\n]\n",
       "'positive': unknown key name 'Hyperspace'"},
      {"key given as a number", "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\nnegative = [32]  #<-\n",
       "'negative': unknown key name an integer"},
      {"keys not an array", "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\npositive = \"Space\"  #<-\n",
       "'positive' must be an array of key names"},
      {"unknown axis key", "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\nsensitivty = 3  #<-\n",
       "unknown axis key 'sensitivty'"},
      {"axis number as text", "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\ngravity = \"high\"  #<-\n",
       "'gravity' must be a number"},
      {"axis flag as a number", "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\nsnap = 1  #<-\n",
       "'snap' must be true or false"},
      {"axis without a name", "startScene = \"Park\"\n[[axis]]  #<-\npositive = [\"Space\"]\n",
       "axis without a 'name'"},
      {"axis defined twice",
       "startScene = \"Park\"\n[[axis]]\nname = \"Fire\"\n\n[[axis]]  #<-\nname = \"Fire\"\n",
       "axis 'Fire' is defined twice"},
      {"axes not as tables", "startScene = \"Park\"\naxis = [\"Fire\"]  #<-\n",
       "write axes as [[axis]] tables"},
      {"syntax error", "startScene = \"Park\"\n[time  #<-\nphysicsStep = 0.02\n", "table header"},
      {"missing start scene", "[time]  #<-\nphysicsStep = 0.02\n", "'startScene' is missing"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Read(c.text));
    // Exactly one message: the reader must not add follow-on errors to the real one. It also makes
    // errors_[0] valid below.
    ASSERT_EQ(errors_.size(), 1u) << Errors();
    // For a physicsStep of 0 the mark is on the third line, so the message has to start with the
    // file's path and ":3: ".
    const std::string prefix = file_.string() + ":" + std::to_string(LineOf(c.text)) + ": ";
    EXPECT_EQ(errors_[0].rfind(prefix, 0), 0u) << "expected " << prefix << "...\n got " << errors_[0];
    EXPECT_NE(errors_[0].find(c.fragment), std::string::npos) << errors_[0];
  }
}

// The step's range includes both ends, 0.001 and 0.1, and the longest frame may be exactly 1. Its
// lower end, 0, is itself refused, so a small value stands in for it. The second case also shows
// that the two aren't weighed against each other: a longest frame of 0.001 passes beside a step of
// 0.1.
TEST_F(ProjectSettingsTest, PhysicsStepAndLongestFrameAreTakenAtTheEndsOfTheirRanges) {
  struct Case {
    const char* text;
    double step;
    double longest;
  };
  const Case cases[] = {
      {"physicsStep = 0.001\nmaxFrameTime = 1\n", 0.001, 1.0},
      {"physicsStep = 0.1\nmaxFrameTime = 0.001\n", 0.1, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The case's lines land under [time], so they must hold keys of that table and nothing else.
    auto s = Read(std::string("startScene = \"Park\"\n[time]\n") + c.text);
    ASSERT_TRUE(s) << Errors();
    EXPECT_DOUBLE_EQ(s->time.physicsStep, c.step);
    EXPECT_DOUBLE_EQ(s->time.maxFrameTime, c.longest);
  }
}

TEST_F(ProjectSettingsTest, RefusesNumbersThatAreNotFiniteAsFloats) {
  // A text that stops just before the value, so the number can be added at its end, and the key
  // the message must name.
  struct Place {
    const char* text;  // up to the number
    const char* key;
  };
  const Place places[] = {{"[time]\nphysicsStep = ", "physicsStep"},
                          {"[time]\nmaxFrameTime = ", "maxFrameTime"},
                          {"[[axis]]\nname = \"Fire\"\nsensitivity = ", "sensitivity"},
                          {"[[axis]]\nname = \"Fire\"\ngravity = ", "gravity"},
                          {"[[axis]]\nname = \"Fire\"\ndeadZone = ", "deadZone"}};
  for (const Place& place : places) {
    // Tries each number in each place, so the settings in [time] and those of an axis are held to
    // the same rule.
    for (const testing_support::NonFiniteNumber& value : testing_support::kNonFiniteNumbers) {
      const std::string text = std::string("startScene = \"Park\"\n") + place.text + value.text + "  #<-\n";
      // Traces the whole text, as the place or the number alone wouldn't tell which pairing
      // failed.
      SCOPED_TRACE(text);
      EXPECT_FALSE(Read(text));
      ASSERT_EQ(errors_.size(), 1u) << Errors();
      // The key stands without its table here: 'physicsStep', where a range error says
      // 'time.physicsStep'. Comparing from the start of the message fixes path, line, key and the
      // beginning of the reason in one go.
      const std::string expected = file_.string() + ":" + std::to_string(LineOf(text)) + ": '" +
                                   place.key + "': " + value.reason;
      EXPECT_EQ(errors_[0].rfind(expected, 0), 0u) << errors_[0];
    }
  }
}

TEST_F(ProjectSettingsTest, MissingFileIsReported) {
  // A list of the test's own, as this call goes round Read and its clearing.
  std::vector<std::string> errors;
  const std::filesystem::path missing = folder_.path() / "nowhere.toml";
  EXPECT_FALSE(ReadProjectSettings(missing, errors));
  // No line number follows the path, since there was no text to count lines in.
  EXPECT_EQ(errors, (std::vector<std::string>{missing.string() + ": cannot be read"}));
}

// Errors gathered earlier (a tool checking a whole content folder) must not hide this file's.
TEST_F(ProjectSettingsTest, EarlierErrorsInTheListDoNotHideAMissingStartScene) {
  // Valid apart from the missing startScene, so that is the one thing left to report.
  file_ = folder_.Write("project.toml", "[time]\nphysicsStep = 0.02\n");
  std::vector<std::string> errors = {"scenes/Park.toml:3: something else"};
  EXPECT_FALSE(ReadProjectSettings(file_, errors));
  // The new message goes behind the earlier one, which is kept.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], file_.string() + ":1: 'startScene' is missing");

  // The other way round: a good file is accepted although the list already holds an error. The
  // reader therefore has to judge by the errors it added itself, not by whether the list is empty.
  errors = {"scenes/Park.toml:3: something else"};
  file_ = folder_.Write("project.toml", "startScene = \"Park\"\n");
  EXPECT_TRUE(ReadProjectSettings(file_, errors));
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace engine::test
