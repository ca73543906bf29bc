/*
 * Checks how the text of a scene or template becomes a tree of object descriptions, and which
 * message and line a faulty one gives. The fixture's Parse runs ParseToml and hands the resulting
 * values to ParseObjectFile, together with an environment of layer names and a template lookup
 * held in memory. Errors gather in one list that Parse does not empty, so a test that parses more
 * than once clears it where the count or the output matters. Most faults are written as tables of
 * small texts with the guilty line marked "#<-", which ExpectRefused compares with the line in the
 * message.
 */
#include "engine/scene/SceneParser.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/scene/TomlReader.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

constexpr const char* kScene = "scenes/Park.toml";

// Parses files against a fixed set of layer names and of templates held in memory.
class SceneParserTest : public ::testing::Test {
 protected:
  SceneParserTest() {
    // The position in this list is the layer's number, from 0: "Ignore Raycast" is 2 and "Ground"
    // is 3. Tests below count on that order, so new names belong at the end.
    env_.layerNames = {"Default", "Effects", "Ignore Raycast", "Ground"};
    // Hands out a pointer into templates_. A std::map does not move its elements when others are
    // added, so the pointer stays good as more templates come in. For a missing path it fills
    // `error`, whose text ends up behind "template '...': " in the parser's message.
    env_.loadTemplate = [this](std::string_view path, std::string& error) -> const ObjectFile* {
      auto it = templates_.find(std::string(path));
      if (it != templates_.end()) return &it->second;
      error = "no such template";
      return nullptr;
    };
  }

  // Makes a checked template available to the files parsed afterwards.
  void AddTemplate(const std::string& path, std::string_view text) {
    std::optional<ObjectFile> file = Parse(text, true, "templates/" + path + ".toml");
    ASSERT_TRUE(file) << Errors();
    // emplace keeps an entry that is already there, so adding a second template under the same
    // path would leave the first in place.
    templates_.emplace(path, std::move(*file));
    errors_.clear();
  }

  std::optional<ObjectFile> Parse(std::string_view text, bool isTemplate = false,
                                  const std::string& source = kScene) {
    std::string error;
    std::optional<Value> root = ParseToml(text, source, error);
    // Text that is not even TOML is a mistake in the test itself. It fails the test here, so it
    // cannot pass for a refusal by the scene parser.
    if (!root) {
      ADD_FAILURE() << "not TOML: " << error;
      return std::nullopt;
    }
    // A copy, so that isTemplate holds for this one parse. The copied lookup still reads this
    // fixture's templates_.
    ParseEnvironment env = env_;
    env.isTemplate = isTemplate;
    return ParseObjectFile(*root, source, env, errors_);
  }

  std::string Errors() const { return Join(errors_); }

  // The file is refused with exactly one message, for the line marked "#<-", containing
  // `fragment`.
  void ExpectRefused(std::string_view text, std::string_view fragment, bool isTemplate = false,
                     const std::string& source = kScene) {
    // Makes the count below cover this text alone, whatever earlier parses left in the list.
    errors_.clear();
    EXPECT_FALSE(Parse(text, isTemplate, source));
    ASSERT_EQ(errors_.size(), 1u) << Errors();
    const int line = LineOf(text);
    // Catches a case written without a mark, which would otherwise show up as a puzzling mismatch
    // of line numbers.
    ASSERT_GT(line, 0) << "the case marks no line";
    const std::string prefix = source + ":" + std::to_string(line) + ": ";
    EXPECT_EQ(errors_[0].rfind(prefix, 0), 0u) << "expected " << prefix << "...\n got " << errors_[0];
    EXPECT_NE(errors_[0].find(fragment), std::string::npos)
        << "expected '" << fragment << "' in\n " << errors_[0];
  }

  ParseEnvironment env_;
  std::map<std::string, ObjectFile> templates_;
  std::vector<std::string> errors_;
};

// A scene whose object "Mover" has one SceneTestSettings component with `setting` on line 9.
std::string WithSetting(std::string_view setting) {
  // Rig and its child Cam are there for reference settings to point at, as "Rig" or "Rig/Cam". The
  // setting is written as the last line, and the mark after it is a TOML comment, so ExpectRefused
  // can find the line without its number being given.
  return std::string(R"([[object]]
name = "Rig"
  [[object.child]]
  name = "Cam"

[[object]]
name = "Mover"
  [[object.component]]
  type = "SceneTestSettings"
  )") + std::string(setting) + "  #<-\n";
}

// --- Object and component keys ----------------------------------------------------------------

struct RefusalCase {
  const char* what;
  // A std::string and not a const char*, because some cases are put together by WithSetting.
  std::string text;
  const char* fragment;
};

TEST_F(SceneParserTest, RefusesMalformedObjectsAtTheirLine) {
  // A wrong value is reported at its own line. Something missing has no line, so the header of the
  // table that lacks it is named: an object without a name at its [[object]], a component without
  // a type at its [[object.component]]. A type that is not a string gives the same message as a
  // missing one, but at the line of the value. The read-only field "hits" is refused in the same
  // words as a key that does not exist.
  const RefusalCase cases[] = {
      {"unknown top-level key", "title = \"Park\"  #<-\n[[object]]\nname = \"A\"\n",
       "unknown top-level key 'title'"},
      {"objects not as an array of tables", "object = \"A\"  #<-\n",
       "'object' must be an array of tables"},
      {"misspelt object key", "[[object]]\nname = \"A\"\npositon = [0, 1, 0]  #<-\n",
       "object 'A': unknown key 'positon'"},
      {"object without a name", "[[object]]\nname = \"A\"\n\n[[object]]  #<-\ntag = \"Player\"\n",
       "object without a 'name'"},
      {"empty name", "[[object]]\nname = \"\"  #<-\n", "'name' must be a non-empty string"},
      {"name not a string", "[[object]]\nname = 3  #<-\n", "'name' must be a non-empty string"},
      {"tag not a string", "[[object]]\nname = \"A\"\ntag = 5  #<-\n", "object 'A': 'tag' must be a string"},
      {"active not a boolean", "[[object]]\nname = \"A\"\nactive = \"no\"  #<-\n",
       "object 'A': 'active' must be true or false"},
      {"position of two numbers", "[[object]]\nname = \"A\"\nposition = [0, 1]  #<-\n",
       "object 'A': 'position' must be an array of 3 numbers"},
      {"rotation as text", "[[object]]\nname = \"A\"\nrotation = \"up\"  #<-\n",
       "object 'A': 'rotation' must be an array of 3 numbers"},
      {"scale with text inside", "[[object]]\nname = \"A\"\nscale = [1, \"big\", 1]  #<-\n",
       "object 'A': 'scale' must be an array of 3 numbers"},
      {"unknown layer name", "[[object]]\nname = \"A\"\nlayer = \"Lava\"  #<-\n",
       "object 'A': unknown layer 'Lava'"},
      {"layer above 31", "[[object]]\nname = \"A\"\nlayer = 32  #<-\n", "layer 32 is outside 0..31"},
      {"negative layer", "[[object]]\nname = \"A\"\nlayer = -1  #<-\n", "layer -1 is outside 0..31"},
      {"layer as a boolean", "[[object]]\nname = \"A\"\nlayer = true  #<-\n",
       "layer must be a layer name or number"},
      {"unknown component type",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"Mover\"  #<-\n",
       "object 'A': unknown component type 'Mover'"},
      {"component without a type",
       "[[object]]\nname = \"A\"\n  [[object.component]]  #<-\n  speed = 3\n",
       "object 'A': component without a 'type'"},
      {"component type not a string",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = 5  #<-\n",
       "object 'A': component without a 'type'"},
      {"component as a single table",
       "[[object]]\nname = \"A\"\n  [object.component]  #<-\n  type = \"SceneTestProbe\"\n",
       "write components as [[object.component]]"},
      {"child as a single table", "[[object]]\nname = \"A\"\n  [object.child]  #<-\n  name = \"B\"\n",
       "write children as [[object.child]]"},
      {"enabled not a boolean",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"SceneTestProbe\"\n"
       "  enabled = \"yes\"  #<-\n",
       "'enabled' must be true or false"},
      {"unknown setting", WithSetting("sped = 3"),
       "object 'Mover': SceneTestSettings has no setting 'sped'"},
      {"read-only field", WithSetting("hits = 3"),
       "object 'Mover': SceneTestSettings has no setting 'hits'"},
      {"parent that is not in the file", "[[object]]\nname = \"A\"\n\n[[object]]\nname = \"B\"\nparent = \"Ghost\"  #<-\n",
       "object 'B': parent 'Ghost' is not an object of this file"},
      {"parent on a nested child",
       "[[object]]\nname = \"A\"\n\n[[object]]\nname = \"B\"\n  [[object.child]]\n  name = \"C\"\n"
       "  parent = \"A\"  #<-\n",
       "object 'C': 'parent' is for top-level objects"},
      {"parent not a string", "[[object]]\nname = \"A\"\nparent = 3  #<-\n",
       "object 'A': 'parent' must be an object name"},
      {"unknown template", "[[object]]\nname = \"A\"\ntemplate = \"Drones/Ghost\"  #<-\n",
       "template 'Drones/Ghost': no such template"},
      {"empty template path", "[[object]]\nname = \"A\"\ntemplate = \"\"  #<-\n",
       "'template' must be a resource path"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(c.text, c.fragment);
  }
}

TEST_F(SceneParserTest, UnknownSettingListsTheSettingsThatExist) {
  // The message lists what may be written in a file, so the read-only "hits" is not in it. A new
  // setting in SceneTestSettings changes this text.
  ExpectRefused(WithSetting("sped = 3"),
                "(settings: flag, count, speed, label, offset, turn, tint, tint32, mode, steps, "
                "waypoints, target, probe, spawn)");
  // A base type's settings are settings of the derived type too.
  ExpectRefused("[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"SceneTestDerivedProbe\"\n"
                "  colour = 1  #<-\n",
                "SceneTestDerivedProbe has no setting 'colour' (settings: note, id)");
  // Parse adds to the list, and the refusal just checked would otherwise appear in the output of
  // this one.
  errors_.clear();
  EXPECT_TRUE(Parse("[[object]]\nname = \"A\"\n  [[object.component]]\n"
                    "  type = \"SceneTestDerivedProbe\"\n  id = 4\n  note = \"x\"\n"))
      << Errors();
}

TEST_F(SceneParserTest, ParentCycleNamesEveryObjectInIt) {
  // Two cycles of different kinds: A and B name each other, and Loner names itself. Each of the
  // three objects gets its own message at its own 'parent' line, so the marks have to differ.
  const std::string text = R"([[object]]
name = "A"
parent = "B"  #<-

[[object]]
name = "B"
parent = "A"  #<-b

[[object]]
name = "Loner"
parent = "Loner"  #<-c
)";
  EXPECT_FALSE(Parse(text));
  ASSERT_EQ(errors_.size(), 3u) << Errors();
  // Looks for one message with both the line and the text, at any place in the list, so the order
  // of the three does not matter here.
  const auto expectAt = [&](const char* marker, const char* fragment) {
    const std::string prefix = std::string(kScene) + ":" + std::to_string(LineOf(text, marker)) + ": ";
    const bool found = std::any_of(errors_.begin(), errors_.end(), [&](const std::string& e) {
      return e.rfind(prefix, 0) == 0 && e.find(fragment) != std::string::npos;
    });
    EXPECT_TRUE(found) << "no '" << prefix << "..." << fragment << "' in\n" << Errors();
  };
  // The line break sets the plain mark apart from "#<-b" and "#<-c", which begin with the same
  // characters.
  expectAt("#<-\n", "object 'A': its parents form a cycle through 'B'");
  expectAt("#<-b", "object 'B': its parents form a cycle through 'A'");
  expectAt("#<-c", "object 'Loner': its parents form a cycle through 'Loner'");
}

TEST_F(SceneParserTest, ReportsEveryProblemOfAPassInFileOrder) {
  const std::string text = R"([[object]]
name = "A"
zoom = 2
active = 1
  [[object.component]]
  type = "Nope"

[[object]]
name = "B"
layer = "Lava"
)";
  EXPECT_FALSE(Parse(text));
  // Parsing goes on after an unknown key, a wrong value and an unknown component type, and into
  // the next object, so one run shows all four. They come in the order of their lines: 3, 4, 6 and
  // 10.
  ASSERT_EQ(errors_.size(), 4u) << Errors();
  EXPECT_EQ(errors_[0].rfind(std::string(kScene) + ":3: object 'A': unknown key 'zoom'", 0), 0u) << Errors();
  EXPECT_EQ(errors_[1].rfind(std::string(kScene) + ":4: object 'A': 'active'", 0), 0u) << Errors();
  EXPECT_EQ(errors_[2].rfind(std::string(kScene) + ":6: object 'A': unknown component type", 0), 0u) << Errors();
  EXPECT_EQ(errors_[3].rfind(std::string(kScene) + ":10: object 'B': unknown layer", 0), 0u) << Errors();
}

// --- Values of settings -----------------------------------------------------------------------

struct ValueCase {
  const char* setting;  // as written in the file
  const char* message;  // after "object 'Mover', SceneTestSettings."
};

TEST_F(SceneParserTest, RefusesValuesOfTheWrongTypeForEachKindOfSetting) {
  AddTemplate("Props/Crate", "[[object]]\nname = \"Crate\"\n");
  // Elements are counted from 0, so the "x" in [1, "x", 3] is element 1. The count of 3000000000
  // is a valid TOML integer but lies above 2147483647, the largest 32-bit int. "#12345" is one
  // digit short, while "#12345G" has the length but not the digits. "Rig/Lens" fails although Rig
  // exists, because the whole path has to lead to an object.
  const ValueCase cases[] = {
      {"flag = 2", "flag: expected true or false, got an integer"},
      {"flag = \"maybe\"", "flag: expected true or false, got \"maybe\""},
      {"count = 3.5", "count: expected a whole number, got a number"},
      {"count = \"many\"", "count: expected a whole number, got \"many\""},
      {"count = 3000000000", "count: 3000000000 is out of range"},
      {"count = -3000000000", "count: -3000000000 is out of range"},
      {"speed = \"fast\"", "speed: expected a number, got \"fast\""},
      {"speed = true", "speed: expected a number, got a boolean"},
      {"label = 5", "label: expected a string, got an integer"},
      {"offset = [1, 2]", "offset: expected an array of 3 numbers, got an array"},
      {"offset = [1, 2, 3, 4]", "offset: expected an array of 3 numbers"},
      {"offset = [1, \"x\", 3]", "offset: element 1: expected a number, got \"x\""},
      {"turn = 90", "turn: expected an array of 3 numbers, got an integer"},
      {"tint = \"#12345\"", "tint: expected a colour such as \"#RRGGBB\", got \"#12345\""},
      {"tint = \"#12345G\"", "tint: expected a colour such as \"#RRGGBB\""},
      {"tint = [1, 0]", "tint: expected [r, g, b] or [r, g, b, a]"},
      {"tint32 = [300, 0, 0]", "tint32: element 0: expected a whole number from 0 to 255"},
      {"tint32 = [0.5, 0, 0]", "tint32: element 0: expected a whole number from 0 to 255"},
      {"tint32 = \"red\"", "tint32: expected a colour such as \"#RRGGBB\""},
      {"mode = \"Sideways\"", "mode: 'Sideways' is not a value of SceneTestMode (one of: Idle, Hover, Cruise)"},
      {"mode = 1.5", "mode: expected a value name of SceneTestMode"},
      {"steps = 3", "steps: expected an array, got an integer"},
      {"steps = [1, 2.5]", "steps: element 1: expected a whole number"},
      {"target = 5", "target: expected an object name, got an integer"},
      {"target = \"Nowhere\"", "target: refers to 'Nowhere', which is not an object of this scene"},
      {"target = \"Rig/Lens\"", "target: refers to 'Rig/Lens', which is not an object of this scene"},
      {"probe = \"Nowhere\"", "probe: refers to 'Nowhere', which is not an object of this scene"},
      {"waypoints = [\"Rig\", \"Nowhere\"]", "waypoints: element 1: refers to 'Nowhere'"},
      {"spawn = \"Props/Ghost\"", "spawn: template 'Props/Ghost': no such template"},
      {"spawn = 3", "spawn: expected a template path, got an integer"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.setting);
    // The message names the object, the component type and the field, so a setting can be found
    // even in an object with several components.
    ExpectRefused(WithSetting(c.setting), std::string("object 'Mover', SceneTestSettings.") + c.message);
  }
}

// Numbers TOML accepts that would not be finite as a float, in an object's own vectors and in
// component settings, in scenes and in templates: each file is refused at the number's line.
TEST_F(SceneParserTest, RefusesNumbersThatAreNotFiniteAsFloats) {
  struct Bad {
    // The number as written in the file.
    const char* toml;
    // What the message must say after naming the key or setting and, in an array, the element.
    const char* reason;
  };
  // TOML numbers are doubles, so 1e39 and 3.5e38 are read without trouble and would turn infinite
  // only when stored as a float, whose largest value is about 3.4e38. The check therefore has to
  // come at the conversion. A sign on nan is dropped in the message, one on inf is kept.
  const Bad values[] = {
      {"nan", "expected a finite number, got nan"},
      {"+nan", "expected a finite number, got nan"},
      {"inf", "expected a finite number, got inf"},
      {"-inf", "expected a finite number, got -inf"},
      {"1e39", "1e+39 is too large for a float (at most 3.4028235e+38 either way)"},
      {"-1e39", "-1e+39 is too large for a float"},
      {"3.5e38", "3.5e+38 is too large for a float"},
  };
  for (const Bad& value : values) {
    const std::string v = value.toml;
    SCOPED_TRACE(v);
    for (const char* key : {"position", "rotation", "scale"}) {
      // The bad number comes first and is followed by good ones, so the message must name element
      // 0.
      const std::string object = "[[object]]\nname = \"A\"\n" + std::string(key) + " = [" + v +
                                 ", 0.6, -20]  #<-\n";
      ExpectRefused(object, "object 'A': '" + std::string(key) + "' element 0: " + value.reason);
      // The same text once more as a template: these checks do not depend on the kind of file.
      ExpectRefused(object, "object 'A': '" + std::string(key) + "' element 0: " + value.reason, true,
                    "templates/Props/A.toml");
    }
    // Goes in step with `expected`: entry i there belongs to entry i here. The number sits at a
    // different place in each array, at 1, 2 and 3, so a fixed or miscounted index would be
    // noticed. speed is a single number and its message names no element.
    const std::string settings[] = {"speed = " + v, "offset = [0, " + v + ", 0]",
                                    "turn = [0, 0, " + v + "]", "tint = [1, 1, 1, " + v + "]"};
    const std::string expected[] = {"speed: ", "offset: element 1: ", "turn: element 2: ",
                                    "tint: element 3: "};
    for (std::size_t i = 0; i < std::size(settings); ++i) {
      ExpectRefused(WithSetting(settings[i]),
                    "object 'Mover', SceneTestSettings." + expected[i] + value.reason);
    }
  }
}

TEST_F(SceneParserTest, TakesTheLargestFloatAsWrittenOut) {
  // As a double, 3.4028235e38 lies slightly above the largest float, which is nearer to
  // 3.40282347e38, but it rounds to that float. Comparing the double with max() before the
  // conversion would refuse the very number that the error message gives as the limit.
  std::optional<ObjectFile> file =
      Parse("[[object]]\nname = \"A\"\nposition = [3.4028235e38, -3.4028235e38, 0]\n");
  ASSERT_TRUE(file) << Errors();
  ASSERT_EQ(file->objects.size(), 1u);
  ASSERT_TRUE(file->objects[0].position);
  EXPECT_EQ(file->objects[0].position->x, std::numeric_limits<float>::max());
  EXPECT_EQ(file->objects[0].position->y, -std::numeric_limits<float>::max());
}

TEST_F(SceneParserTest, AcceptsEveryWayOfWritingAGoodValue) {
  AddTemplate("Props/Crate", "[[object]]\nname = \"Crate\"\n");
  // Text is taken where it reads as the value wanted, as in "false", "12" and "2.5", and 7.0
  // passes for a whole number where 3.5 does not. 2147483647 is the upper end of count. An empty
  // target or spawn is accepted and means no reference, although an empty object name or template
  // key is refused.
  const char* settings[] = {
      "flag = true",          "flag = \"false\"",         "count = -5",
      "count = 7.0",          "count = \"12\"",           "count = 2147483647",
      "speed = 3",            "speed = -0.25",            "speed = \"2.5\"",
      "label = \"\"",         "offset = [1, 2.5, -3]",    "turn = [0, 90, 0]",
      "tint = \"#FF8000\"",   "tint = \"#ff800080\"",     "tint = [1, 0.5, 0]",
      "tint = [1, 0.5, 0, 0.25]", "tint32 = [255, 128, 0]", "tint32 = \"#00FF0080\"",
      "mode = \"Cruise\"",    "mode = 2",                 "steps = []",
      "steps = [1, 2, 3]",    "waypoints = [\"Rig\", \"Rig/Cam\", \"Mover\"]",
      "target = \"Rig/Cam\"", "target = \"\"",            "probe = \"Rig\"",
      "spawn = \"Props/Crate\"", "spawn = \"\"",
  };
  for (const char* s : settings) {
    SCOPED_TRACE(s);
    errors_.clear();
    EXPECT_TRUE(Parse(WithSetting(s))) << Errors();
  }
}

// --- What a good file gives ---------------------------------------------------------------------

TEST_F(SceneParserTest, GoodFileGivesObjectsWithEverythingTheyDeclare) {
  const std::string text = R"([[object]]
name = "Drone"
tag = "Player"
layer = "Ignore Raycast"
active = false
position = [1, 2, 3]
rotation = [10, 20, 30]
scale = [2, 2, 2]
  [[object.component]]
  type = "SceneTestSettings"
  speed = 4
  label = "fast"
  [[object.component]]
  type = "SceneTestProbe"
  enabled = false
  [[object.child]]
  name = "Body"
  layer = 3
    [[object.child.child]]
    name = "Rotor"

[[object]]
name = "Light"
)";
  std::optional<ObjectFile> file = Parse(text);
  ASSERT_TRUE(file) << Errors();
  EXPECT_EQ(file->source, kScene);
  ASSERT_EQ(file->objects.size(), 2u);

  const ObjectDesc& drone = file->objects[0];
  EXPECT_EQ(drone.name, "Drone");
  EXPECT_EQ(drone.line, 1);
  EXPECT_EQ(drone.tag, std::optional<std::string>("Player"));
  // "Ignore Raycast" is the third of the fixture's layer names, counted from 0. The description
  // holds the number and not the name.
  EXPECT_EQ(drone.layer, std::optional<int>(2));
  EXPECT_EQ(drone.active, std::optional<bool>(false));
  EXPECT_EQ(drone.position, std::optional<Vec3>(Vec3(1, 2, 3)));
  EXPECT_EQ(drone.rotation, std::optional<Vec3>(Vec3(10, 20, 30)));
  EXPECT_EQ(drone.scale, std::optional<Vec3>(Vec3(2, 2, 2)));
  EXPECT_TRUE(drone.templatePath.empty());

  ASSERT_EQ(drone.components.size(), 2u);
  // The type name has already been resolved to its entry in the registry, so whoever uses the
  // description need not look it up again.
  EXPECT_EQ(drone.components[0].type, TypeRegistry::Global().Find<SceneTestSettings>());
  // The file says nothing about 'enabled' here: a component is on unless it is switched off.
  EXPECT_TRUE(drone.components[0].enabled);
  EXPECT_EQ(drone.components[0].line, 9);
  // speed and label, in file order. 'type' belongs to the component itself and is not counted as a
  // setting.
  ASSERT_EQ(drone.components[0].settings.size(), 2u);
  EXPECT_EQ(drone.components[0].settings[0].name, "speed");
  EXPECT_EQ(drone.components[0].settings[0].value.line, 11);
  EXPECT_EQ(drone.components[0].settings[1].name, "label");
  EXPECT_EQ(drone.components[1].type, TypeRegistry::Global().Find<SceneTestProbe>());
  EXPECT_FALSE(drone.components[1].enabled);

  ASSERT_EQ(drone.children.size(), 1u);
  EXPECT_EQ(drone.children[0].name, "Body");
  EXPECT_EQ(drone.children[0].layer, std::optional<int>(3));
  ASSERT_EQ(drone.children[0].children.size(), 1u);
  EXPECT_EQ(drone.children[0].children[0].name, "Rotor");

  // Keys left out stay unset, so a template instance keeps its template's values.
  const ObjectDesc& light = file->objects[1];
  // These are optionals, asked whether they are set and not what they hold, so even "active =
  // false" would count as set.
  EXPECT_FALSE(light.tag || light.layer || light.active || light.position || light.rotation ||
               light.scale);
}

TEST_F(SceneParserTest, ParentKeyMovesObjectsUnderTheirParentInFileOrder) {
  // "Lens" names a parent that is itself moved, and comes before it in the file.
  const std::string text = R"([[object]]
name = "Lens"
parent = "Cam"

[[object]]
name = "Rig"
  [[object.child]]
  name = "Arm"

[[object]]
name = "Cam"
parent = "Rig"

[[object]]
name = "Light"
parent = "Rig"

[[object]]
name = "Ground"
)";
  std::optional<ObjectFile> file = Parse(text);
  ASSERT_TRUE(file) << Errors();
  // Five objects stand at the top level of the text. Lens, Cam and Light move under their parents,
  // which leaves Rig and Ground.
  ASSERT_EQ(file->objects.size(), 2u);
  const ObjectDesc& rig = file->objects[0];
  EXPECT_EQ(rig.name, "Rig");
  EXPECT_EQ(file->objects[1].name, "Ground");
  // Arm was written inside Rig and comes first; Cam and Light follow in file order. Lens is found
  // under Cam although Cam was itself moved, so the result does not depend on a parent being
  // written first.
  ASSERT_EQ(rig.children.size(), 3u);
  EXPECT_EQ(rig.children[0].name, "Arm");
  EXPECT_EQ(rig.children[1].name, "Cam");
  EXPECT_EQ(rig.children[2].name, "Light");
  ASSERT_EQ(rig.children[1].children.size(), 1u);
  EXPECT_EQ(rig.children[1].children[0].name, "Lens");
}

TEST_F(SceneParserTest, LayersByNameOrNumber) {
  std::optional<ObjectFile> file = Parse(
      "[[object]]\nname = \"A\"\nlayer = \"Default\"\n[[object]]\nname = \"B\"\nlayer = \"Ground\"\n"
      "[[object]]\nname = \"C\"\nlayer = 31\n");
  ASSERT_TRUE(file) << Errors();
  EXPECT_EQ(file->objects[0].layer, std::optional<int>(0));
  EXPECT_EQ(file->objects[1].layer, std::optional<int>(3));
  // The fixture has just four layer names: a number needs no name as long as it lies within 0..31.
  EXPECT_EQ(file->objects[2].layer, std::optional<int>(31));
}

// --- Templates --------------------------------------------------------------------------------

TEST_F(SceneParserTest, TemplateInstanceTakesTheRootNameUnlessItGivesOne) {
  AddTemplate("Drones/HX4", "[[object]]\nname = \"HX4\"\n  [[object.child]]\n  name = \"Gun\"\n");
  // The first object has no name, which is allowed because its template provides one. Watcher's
  // references reach into the templates: "HX4" is the first instance under its root's name,
  // "Wingman/Gun" goes through the new name of the second, and "Gun" stands in the template alone.
  std::optional<ObjectFile> file = Parse(R"([[object]]
template = "Drones/HX4"

[[object]]
name = "Wingman"
template = "Drones/HX4"
position = [5, 0, 0]

[[object]]
name = "Watcher"
  [[object.component]]
  type = "SceneTestSettings"
  target = "HX4"
  probe = "Wingman/Gun"
  waypoints = ["Gun"]
)");
  ASSERT_TRUE(file) << Errors();
  ASSERT_EQ(file->objects.size(), 3u);
  EXPECT_EQ(file->objects[0].name, "HX4");
  EXPECT_EQ(file->objects[0].templatePath, "Drones/HX4");
  EXPECT_EQ(file->objects[1].name, "Wingman");
  EXPECT_EQ(file->objects[1].position, std::optional<Vec3>(Vec3(5, 0, 0)));
  // The instance holds only its own overrides; the template's children come at creation.
  EXPECT_TRUE(file->objects[1].children.empty());

  // A name that neither the scene nor its templates hold is still refused.
  ExpectRefused(R"([[object]]
name = "Wingman"
template = "Drones/HX4"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Wingman/Barrel"  #<-
)",
                "refers to 'Wingman/Barrel', which is not an object of this scene");
}

TEST_F(SceneParserTest, TemplatesMayReferToObjectsOutsideThemselves) {
  const std::string text =
      "[[object]]\nname = \"Turret\"\n  [[object.component]]\n  type = \"SceneTestSettings\"\n"
      "  target = \"Player\"  #<-\n  waypoints = [\"Player\", \"Base/Beacon\"]\n";
  // A template is checked without the scene it will be placed in, so a name it does not hold may
  // still be found there and is let through.
  EXPECT_TRUE(Parse(text, true, "templates/Turret.toml")) << Errors();
  // The same file as a scene is refused, once for each setting that reaches outside it.
  EXPECT_FALSE(Parse(text));
  // Both waypoints are missing, but the setting gives a single message, for element 0. With the
  // one for target that makes two.
  ASSERT_EQ(errors_.size(), 2u) << Errors();
  EXPECT_EQ(errors_[0], std::string(kScene) + ":5: object 'Turret', SceneTestSettings.target: refers to "
                                              "'Player', which is not an object of this scene");
  EXPECT_EQ(errors_[1].rfind(std::string(kScene) + ":6: object 'Turret', SceneTestSettings.waypoints: "
                                                   "element 0: refers to 'Player'", 0),
            0u)
      << Errors();
}

TEST_F(SceneParserTest, TemplateHoldsExactlyOneTopLevelObject) {
  ExpectRefused("# nothing here yet  #<-\n",
                "a template holds exactly one top-level object (its root), found 0", true,
                "templates/Empty.toml");
  ExpectRefused("[[object]]\nname = \"A\"\n\n[[object]]  #<-\nname = \"B\"\n",
                "a template holds exactly one top-level object (its root), found 2", true,
                "templates/Two.toml");
  // An object placed under the root with 'parent' is not a second root.
  errors_.clear();
  EXPECT_TRUE(Parse("[[object]]\nname = \"Root\"\n\n[[object]]\nname = \"Arm\"\nparent = \"Root\"\n",
                    true, "templates/Arm.toml"))
      << Errors();
}

// Errors gathered earlier (by a tool checking many files) neither fail a good file nor hide
// problems of this one.
TEST_F(SceneParserTest, EarlierErrorsInTheListDoNotAffectTheResult) {
  // The parser adds to the caller's list, so it must judge a file by the errors it found itself
  // and not by whether the list is empty.
  errors_ = {"earlier.toml:1: something else"};
  EXPECT_TRUE(Parse("[[object]]\nname = \"A\"\n")) << Errors();
  EXPECT_EQ(errors_.size(), 1u);

  errors_ = {"earlier.toml:1: something else"};
  EXPECT_FALSE(Parse("[[object]]\nname = \"A\"\n[[object]]\nname = \"B\"\n", true, "templates/T.toml"));
  ASSERT_EQ(errors_.size(), 2u);
  // The new message comes after the earlier one, which stays at index 0.
  EXPECT_NE(errors_[1].find("found 2"), std::string::npos) << Errors();
}

// --- How deep children go ---------------------------------------------------------------------

// Levels of children below `o`.
int ChildDepth(const ObjectDesc& o) {
  // An object without children gives 0; a child with one child of its own gives 2 for the object
  // on top. The recursion goes as deep as the tree, which the parser's limit keeps small.
  int depth = 0;
  for (const ObjectDesc& child : o.children) depth = std::max(depth, 1 + ChildDepth(child));
  return depth;
}

// Objects "L0" .. "L<levels>", each written inside the one before: the header of "Lk" is on
// line 2k + 1.
std::string NestedChildren(int levels) {
  std::string text = "[[object]]\nname = \"L0\"\n";
  std::string header = "object";
  for (int k = 1; k <= levels; ++k) {
    // In TOML, [[object.child.child]] adds to the last child of the last object, so a header that
    // grows by one ".child" each time opens a table inside the one just written.
    header += ".child";
    text += "[[" + header + "]]\nname = \"L" + std::to_string(k) + "\"\n";
  }
  return text;
}

// Objects "P0" .. "P<levels>" in file order, each naming the one before as its parent: the
// 'parent' key of "Pk" is on line 3k + 1.
std::string ParentChain(int levels) {
  std::string text = "[[object]]\nname = \"P0\"\n";
  for (int k = 1; k <= levels; ++k) {
    text += "[[object]]\nparent = \"P" + std::to_string(k - 1) + "\"\nname = \"P" +
            std::to_string(k) + "\"\n";
  }
  return text;
}

TEST_F(SceneParserTest, ChildrenNestUpToTheLimit) {
  // The limit counts the levels below the top object, so 64 levels are 65 objects in a single
  // tree. Both ways of writing it must allow the same depth.
  for (const std::string& text : {NestedChildren(kMaxChildNesting), ParentChain(kMaxChildNesting)}) {
    errors_.clear();
    std::optional<ObjectFile> file = Parse(text);
    ASSERT_TRUE(file) << Errors();
    ASSERT_EQ(file->objects.size(), 1u);
    EXPECT_EQ(ChildDepth(file->objects.front()), kMaxChildNesting);
  }
}

TEST_F(SceneParserTest, ChildrenNestedTooDeepAreRefusedAtTheFirstLevelTooMany) {
  struct Case {
    const char* what;
    std::string text;
    // Given as a number and not by a mark, since the long texts come from functions that write
    // none.
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"written inside each other", NestedChildren(kMaxChildNesting + 1), 2 * (kMaxChildNesting + 1) + 1,
       "object 'L64': children nest more than 64 levels deep"},
      {"by 'parent' keys", ParentChain(kMaxChildNesting + 1), 3 * (kMaxChildNesting + 1) + 1,
       "object 'P65': children nest more than 64 levels deep under 'P64'"},
      // Thousands of objects chained by 'parent' give one message, not one per object below.
      {"by 'parent' keys, thousands deep", ParentChain(3000), 3 * (kMaxChildNesting + 1) + 1,
       "object 'P65': children nest more than 64 levels deep under 'P64'"},
      {"by 'parent' under written children",
       NestedChildren(60) + "[[object]]\nname = \"Q\"\nparent = \"L60\"\n  [[object.child]]\n"
                            "  name = \"Q1\"\n    [[object.child.child]]\n    name = \"Q2\"\n"
                            "      [[object.child.child.child]]\n      name = \"Q3\"\n"
                            "        [[object.child.child.child.child]]\n        name = \"Q4\"\n",
       2 * 60 + 5, "object 'Q': children nest more than 64 levels deep under 'L60'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors_.clear();
    EXPECT_FALSE(Parse(c.text));
    // One fault, one message: the objects further down the chain are not reported again.
    ASSERT_EQ(errors_.size(), 1u) << Errors();
    EXPECT_EQ(errors_[0], std::string(kScene) + ":" + std::to_string(c.line) + ": " + c.message);
  }
}

}  // namespace
}  // namespace engine::test
