/*
 * Feeds script text to the parser and checks the command list or the error that comes back; no
 * command is carried out. Most tests go through Parse, which supplies a fixed environment of two
 * axes and two scenes, and get either commands sorted by time or a message naming the file and
 * line. A behaviour registered here gives the call, set and print lines a type, a field and
 * operations to be checked against. The tests can run in any order, since what they share is that
 * registration, which they do not change.
 */
#include "engine/app/Script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Registration.h"

namespace engine {
namespace {

// The registered names are what script lines may refer to: 'speed' is the one known field, so
// 'colour' and 'height' are refused further down. Jump takes two parameters so that a line passing
// one argument can be refused by count; the bodies are empty because parsing does not call them.
class ScriptTestTarget : public Behaviour {
 public:
  float speed = 0.0f;
  void Go() {}
  void Jump(float, int) {}
};
REGISTER_BEHAVIOUR(ScriptTestTarget)
    .Setting("speed", &ScriptTestTarget::speed)
    .Operation("Go", &ScriptTestTarget::Go)
    .Operation("Jump", &ScriptTestTarget::Jump);

// Leaves rendering at its default, and the refusal table counts on that being off: there
// 'screenshot shot.png' must fail with 'run with --render'.
ScriptEnvironment Environment() {
  ScriptEnvironment env;
  // One name of each pair has a space in it, so script lines must quote it to keep it a single
  // word.
  env.axisExists = [](std::string_view axis) { return axis == "Vertical" || axis == "Right Trigger"; };
  env.sceneExists = [](std::string_view scene) { return scene == "Park" || scene == "Main Menu"; };
  return env;
}

// A string literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the NUL that ends the literal, hence N - 1. Passing the pointer without a length
  // would stop the string at its first embedded NUL.
  return std::string(text, N - 1);
}

// 'run.txt' is the name that error messages start with; the script itself comes from the text
// argument. A refused script gives an empty optional and its reason in error.
std::optional<Script> Parse(const std::string& text, std::string& error) {
  return ParseScript(text, "run.txt", Environment(), error);
}

TEST(Script, SplitsWordsWithQuotesAndComments) {
  std::vector<std::string> words;
  std::string error;
  // The '#' outside quotes starts a comment, so neither it nor 'hide it' becomes a word, while the
  // quoted pair stays one word without its quotes.
  ASSERT_TRUE(SplitScriptLine(R"(at 1 set "Button Hover" active 0  # hide it)", words, error));
  EXPECT_EQ(words, (std::vector<std::string>{"at", "1", "set", "Button Hover", "active", "0"}));
  ASSERT_TRUE(SplitScriptLine(R"(at 1 print "say \"hi\" \\ there")", words, error));
  EXPECT_EQ(words.back(), R"(say "hi" \ there)");
  EXPECT_FALSE(SplitScriptLine(R"(at 1 print "open)", words, error));
}

TEST(Script, PadCommandsPlugInAndPullOutNumberedPads) {
  std::string error;
  // Written latest first on purpose: after sorting, c[0] is the connect at time 1 and c[1] the
  // disconnect at time 2. Pads 0 and 15 are the two ends of the accepted range; -1 and 16 are
  // refused further down.
  auto script = Parse("at 2 pad disconnect 15\nat 1 pad connect 0\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 2u);
  const auto& c = script->commands;
  EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Pad);
  // The flag tells connect (true) from disconnect (false); both share the kind Pad.
  EXPECT_TRUE(c[0].flag);
  EXPECT_EQ(c[0].intValue, 0);
  EXPECT_EQ(c[1].kind, ScriptCommand::Kind::Pad);
  EXPECT_FALSE(c[1].flag);
  EXPECT_EQ(c[1].intValue, 15);
}

TEST(Script, ParsesEveryCommandAndSortsByTime) {
  const std::string text = R"(# a full script
at 2 key down Space
at 0.5 key up leftcontrol
at 1 axis Vertical 0.75
at 1 axis "Right Trigger" 0.01
at 1 joystick "Left Joystick" -1 0.5
at 1 call Drone ScriptTestTarget.Go
at 1 call Drone ScriptTestTarget.Jump 2.5 3
at 1 set Drone position 1 2 -3
at 1 set Drone rotation 10 -90 0
at 1 set Drone position "Goal Spawn 2"
at 1 set Drone active 0
at 1 set Drone ScriptTestTarget.speed 4
at 1 print Drone
at 1 print Drone ScriptTestTarget.speed
at 1 pref set Credits int -7
at 1 pref set MasterVolume float 0.5
at 1 pref delete Credits
at 1 pref clear
at 1 prefs
at 1 load "Main Menu"
at 1 usage
at 9 quit
)";
  std::string error;
  auto script = Parse(text, error);
  ASSERT_TRUE(script) << error;
  using K = ScriptCommand::Kind;
  // The order after sorting: the key up at 0.5 comes first although it is written second, and the
  // key down at 2 moves to the end, just before quit at 9. The nineteen commands at time 1 keep
  // the order they were written in, so the sort has to be stable.
  const std::vector<K> kinds = {K::KeyUp, K::Axis, K::Axis, K::Joystick, K::Call, K::Call,
                                K::SetPosition, K::SetRotation, K::SetPositionTo, K::SetActive, K::SetField,
                                K::Print, K::PrintField, K::PrefSet, K::PrefSet, K::PrefDelete,
                                K::PrefClear, K::Prefs, K::Load, K::Usage, K::KeyDown, K::Quit};
  // Stops the test on a mismatch, because the loop and the fixed indices below would otherwise
  // read past the end.
  ASSERT_EQ(script->commands.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(script->commands[i].kind, kinds[i]) << i;

  const auto& c = script->commands;
  EXPECT_EQ(c[0].key, Key::LeftControl);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[2].text, "Right Trigger");
  EXPECT_FLOAT_EQ(c[2].numbers[0], 0.01f);
  EXPECT_EQ(c[3].object, "Left Joystick");
  EXPECT_FLOAT_EQ(c[3].numbers[0], -1.0f);
  ASSERT_EQ(c[5].args.size(), 2u);
  // Call arguments keep their written text, here '2.5', next to the count that is checked against
  // the operation.
  EXPECT_EQ(c[5].args[0].text, "2.5");
  EXPECT_FLOAT_EQ(c[6].numbers[2], -3.0f);
  EXPECT_FLOAT_EQ(c[7].numbers[1], -90.0f);
  // One word after 'position' names another object and gives SetPositionTo; three words are
  // coordinates and give SetPosition.
  EXPECT_EQ(c[8].text, "Goal Spawn 2");
  EXPECT_FALSE(c[9].flag);
  EXPECT_EQ(c[13].intValue, -7);
  // The flag on a PrefSet marks a float value; the int pref before it carries its value in
  // intValue.
  EXPECT_TRUE(c[14].flag);
  EXPECT_EQ(c[18].text, "Main Menu");
  EXPECT_EQ(c[20].key, Key::Space);
  EXPECT_DOUBLE_EQ(c[20].time, 2.0);
}

TEST(Script, ScreenshotsNeedTheRealRenderer) {
  ScriptEnvironment env = Environment();
  env.rendering = true;
  std::string error;
  // Calls ParseScript directly because Parse would build its own environment, with rendering left
  // off.
  auto script = ParseScript("at 2 screenshot \"shots/park one.png\"\n", "run.txt", env, error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 1u);
  EXPECT_EQ(script->commands[0].kind, ScriptCommand::Kind::Screenshot);
  EXPECT_EQ(script->commands[0].text, "shots/park one.png");
}

TEST(Script, MouseAndTouchCommandsCarryButtonsFingersAndPixels) {
  std::string error;
  auto script = Parse(
      "at 1 mouse move 640 -2.5\nat 2 mouse down right\nat 3 mouse up middle\n"
      "at 4 touch down 0 10 20\nat 5 touch move 99 11 21\nat 6 touch up 7 100000 0\n",
      error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands;
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].kind, ScriptCommand::Kind::MouseMove);
  // Exact comparison is fine here: 640 and -2.5 have exact float values, as does 100000 below.
  EXPECT_EQ(c[0].numbers[0], 640.0f);
  EXPECT_EQ(c[0].numbers[1], -2.5f);
  EXPECT_EQ(c[1].kind, ScriptCommand::Kind::MouseButton);
  // Buttons are numbered from Mouse0 in the order left, right, middle, so right is + 1 and middle
  // + 2.
  EXPECT_EQ(c[1].key, Key::Mouse0 + 1);
  EXPECT_TRUE(c[1].flag);
  EXPECT_EQ(c[2].key, Key::Mouse0 + 2);
  EXPECT_FALSE(c[2].flag);
  const InputEvent::Type phases[] = {InputEvent::Type::TouchDown, InputEvent::Type::TouchMove, InputEvent::Type::TouchUp};
  // Fingers 0 and 99 are the ends of the accepted range; 100 and -1 are refused in the table
  // below.
  const int fingers[] = {0, 99, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c[3 + i].kind, ScriptCommand::Kind::Touch);
    EXPECT_EQ(c[3 + i].touch, phases[i]);
    EXPECT_EQ(c[3 + i].intValue, fingers[i]);
  }
  // 100000 is the largest coordinate taken; 100001 is refused in the table below.
  EXPECT_EQ(c[5].numbers[0], 100000.0f);
}

TEST(Script, RefusesBadLinesNamingFileAndLine) {
  struct Case {
    std::string line;
    // A fragment that must occur somewhere in the message, so the rest of the wording may change
    // freely.
    std::string mentions;
  };
  // The rows cover the line's shape, names looked up in the environment, types and members looked
  // up in the registration, and number ranges. A line with a time but no command gets the same
  // message as one without 'at', and a pad that is no number gets the range message. 3000000000
  // fails because an int pref ends at 2147483647.
  const Case cases[] = {
      {"key down W", "expected 'at TIME"},
      {"at soon quit", "soon"},
      {"at -1 quit", "-1"},
      {"at 1", "expected 'at TIME"},
      {"at 1 fly", "unknown command 'fly'"},
      {"at 1 key press W", "usage"},
      {"at 1 key down Hyperspace", "unknown key name 'Hyperspace'"},
      {"at 1 axis Sideways 1", "unknown axis 'Sideways'"},
      {"at 1 axis Vertical lots", "not a number"},
      {"at 1 joystick Stick 1", "usage"},
      {"at 1 pad unplug 0", "usage"},
      {"at 1 pad connect", "usage"},
      {"at 1 pad connect 16", "0 to 15"},
      {"at 1 pad disconnect -1", "0 to 15"},
      {"at 1 pad connect first", "0 to 15"},
      {"at 1 call Drone Nothing.Go", "unknown type 'Nothing'"},
      {"at 1 call Drone ScriptTestTarget.Fly", "no operation 'Fly'"},
      {"at 1 call Drone ScriptTestTarget.Jump 1", "takes 2 argument(s), got 1"},
      {"at 1 call Drone Go", "expected TYPE.NAME"},
      {"at 1 set Drone position 1 2", "usage"},
      {"at 1 set Drone position", "usage"},
      {"at 1 set Drone rotation 0 left 0", "rotation angle 'left' is not a number"},
      {"at 1 set Drone active yes", "usage"},
      {"at 1 set Drone ScriptTestTarget.colour 1", "no field 'colour'"},
      {"at 1 print Drone ScriptTestTarget.height", "no field 'height'"},
      {"at 1 pref set Credits int 3000000000", "32-bit"},
      {"at 1 pref set Credits string x", "int or float"},
      {"at 1 load Moon", "unknown scene 'Moon'"},
      {"at 1 quit now", "usage"},
      {"at 1 usage now", "usage"},
      {"at 1 print \"Drone", "unterminated"},
      {"at 1 screenshot shot.png", "run with --render"},
      {"at 1 screenshot", "usage"},
      {"at 1 mouse", "usage"},
      {"at 1 mouse move 1", "usage"},
      {"at 1 mouse move x 1", "pixel coordinate 'x' is not a number"},
      {"at 1 mouse move 1 100001", "is not from -100000 to 100000"},
      {"at 1 mouse down thumb", "mouse button 'thumb' is not left, right or middle"},
      {"at 1 mouse click left", "usage"},
      {"at 1 touch down 0 1", "usage"},
      {"at 1 touch tap 0 1 2", "usage"},
      {"at 1 touch down 100 1 2", "finger '100' is not a whole number from 0 to 99"},
      {"at 1 touch up -1 1 2", "0 to 99"},
      {"at 1 touch move 1 1 nan", "pixel coordinate"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The comment and the blank line put the bad line third, so the prefix 'run.txt:3: ' shows
    // that skipped lines are counted too.
    auto script = Parse("# first line\n\n" + c.line + "\n", error);
    EXPECT_FALSE(script) << c.line;
    // rfind with position 0 can match only at the start, so this reads as 'error begins with'.
    EXPECT_EQ(error.rfind("run.txt:3: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(Script, TimesAreDecimalSecondsWithinADay) {
  struct Case {
    std::string time;
    double seconds;  // < 0: refused
  };
  // Digits may be missing on one side of the point, not on both, and an exponent needs digits
  // before and after the 'e'. Hex, inf, nan and signs are refused even though the C library's
  // strtod would read them. 86400 is 24 * 3600 and still allowed; 1e308 fits a double but is past
  // a day, while 1e400 does not even fit.
  const Case cases[] = {
      {"0", 0.0},           {"86400", 86400.0},  {"1.5", 1.5},      {".25", 0.25},
      {"2.", 2.0},          {"1e3", 1000.0},     {"8.64E+4", 86400.0}, {"5e-1", 0.5},
      {"86400.001", -1.0},  {"1e308", -1.0},     {"1e400", -1.0},   {"0x10", -1.0},
      {"0x1p3", -1.0},      {"inf", -1.0},       {"nan", -1.0},     {"-1", -1.0},
      {"+1", -1.0},         {".", -1.0},         {"1e", -1.0},      {"e5", -1.0},
      {"1.2.3", -1.0},      {"1e+", -1.0},       {"1,5", -1.0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = Parse("at " + c.time + " quit\n", error);
    if (c.seconds < 0.0) {
      EXPECT_FALSE(script) << c.time;
      // The whole message is compared, so every refused form must give the same wording with the
      // time quoted as it was written.
      EXPECT_EQ(error, "run.txt:1: '" + c.time + "' is not a time in seconds (0 to 86400)") << c.time;
    } else {
      ASSERT_TRUE(script) << c.time << ": " << error;
      ASSERT_EQ(script->commands.size(), 1u);
      EXPECT_DOUBLE_EQ(script->commands[0].time, c.seconds) << c.time;
    }
  }
}

// Every command that takes a float, with every number that would not be finite as one: the
// script is refused at that line before anything runs.
TEST(Script, RefusesNumbersThatAreNotFiniteAsFloats) {
  struct Bad {
    const char* text;
    const char* reason;
  };
  // 1e39 and 3.5e38 are ordinary doubles but lie above the largest float, about 3.4028235e38. They
  // get a reason of their own, apart from text that is already nan or infinite.
  const Bad values[] = {
      {"nan", "'nan' is not a finite number"},
      {"inf", "'inf' is not a finite number"},
      {"-inf", "'-inf' is not a finite number"},
      {"1e39", "'1e39' is too large for a float"},
      {"-1e39", "'-1e39' is too large for a float"},
      {"3.5e38", "'3.5e38' is too large for a float"},
  };
  struct Place {
    const char* before;  // the line up to the number
    const char* after;
    const char* what;    // how the message names the number
  };
  // The seven places times six values make 42 scripts. The pref row has an empty name, so its
  // message starts straight with the reason.
  const Place places[] = {
      {"at 1 axis Vertical ", "", "axis value "},
      {"at 1 joystick Stick ", " 0", "joystick value "},
      {"at 1 joystick Stick 0 ", "", "joystick value "},
      {"at 1 set Drone position ", " 0 0", "position coordinate "},
      {"at 1 set Drone position 0 0 ", "", "position coordinate "},
      {"at 1 set Drone rotation 0 ", " 0", "rotation angle "},
      {"at 1 pref set MasterVolume float ", "", ""},
  };
  for (const Place& place : places) {
    for (const Bad& value : values) {
      // One operand has to be a std::string, since two character pointers cannot be added. The
      // first pair gives 'at 1 axis Vertical nan'.
      const std::string line = place.before + std::string(value.text) + place.after;
      SCOPED_TRACE(line);
      std::string error;
      EXPECT_FALSE(Parse("at 0 quit\n\n" + line + "\n", error));
      EXPECT_EQ(error.rfind("run.txt:3: " + std::string(place.what) + value.reason, 0), 0u) << error;
    }
  }
}

TEST(Script, ALeadingByteOrderMarkIsSkipped) {
  std::string error;
  // The literal is split after the mark because a hex escape takes in as many hex digits as
  // follow, and the 'a' of 'at' is one.
  auto script = Parse("\xEF\xBB\xBF" "at 1 quit\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 1u);
  EXPECT_EQ(script->commands[0].kind, ScriptCommand::Kind::Quit);
  EXPECT_EQ(script->commands[0].line, 1);

  // Text holding nothing but the mark is a valid script with no commands, not an error.
  auto onlyMark = Parse("\xEF\xBB\xBF", error);
  ASSERT_TRUE(onlyMark) << error;
  EXPECT_TRUE(onlyMark->commands.empty());

  // Only at the very start: elsewhere it is a stray word like any other.
  EXPECT_FALSE(Parse("at 1 quit\n\xEF\xBB\xBF" "at 2 quit\n", error));
  // The mark sticks to the word after it, so the line no longer starts with 'at'.
  EXPECT_EQ(error, "run.txt:2: expected 'at TIME COMMAND ...'");
}

TEST(Script, ControlBytesInAnErrorAreShownEscaped) {
  std::string error;
  // Bytes keeps what follows the NUL; a plain literal would turn into 'at 1 fl' and the case would
  // test nothing.
  EXPECT_FALSE(Parse(Bytes("at 1 fl\0y\n"), error));
  EXPECT_EQ(error.find('\0'), std::string::npos);
  EXPECT_EQ(error.rfind("run.txt:1: unknown command 'fl\\0y' (commands: key,", 0), 0u) << error;
  EXPECT_NE(error.find("screenshot, usage, quit)"), std::string::npos) << "the message goes on past the NUL";

  EXPECT_FALSE(Parse(Bytes("at \x01\0 quit\n"), error));
  // A control byte is shown as \x and two hex digits, and NUL in the short form \0.
  EXPECT_EQ(error, "run.txt:1: '\\x01\\0' is not a time in seconds (0 to 86400)");

  struct Case {
    std::string text;
    std::string shown;
  };
  // Escape (0x1B) and delete (0x7F) are rewritten with upper-case digits. Tabs, UTF-8 bytes,
  // backslashes and quotes pass through unchanged, so ordinary text reads as it was typed.
  const Case cases[] = {
      {Bytes("a\0b"), "a\\0b"},
      {"\x1b[31m", "\\x1B[31m"},
      {"del\x7f", "del\\x7F"},
      {"tab\tstays", "tab\tstays"},
      {"caf\xC3\xA9 \\ \"q\"", "caf\xC3\xA9 \\ \"q\""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeScriptText(c.text), c.shown) << c.shown;
}

TEST(Script, TakesTheLargestFloatsAndRefusesIntsBeyond32Bits) {
  std::string error;
  auto script = Parse("at 1 set Drone position 3.4028235e38 -3.4028235e38 0\n"
                      "at 1 pref set Big float -3.4028235e38\n"
                      "at 1 pref set Most int 2147483647\n"
                      "at 1 pref set Least int -2147483648\n",
                      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 4u);
  // 3.4028235e38 rounds to exactly the largest float, so the limit itself must be accepted and
  // equality can be exact.
  EXPECT_EQ(script->commands[0].numbers[0], std::numeric_limits<float>::max());
  EXPECT_EQ(script->commands[0].numbers[1], -std::numeric_limits<float>::max());
  EXPECT_EQ(script->commands[1].numbers[0], -std::numeric_limits<float>::max());
  EXPECT_EQ(script->commands[2].intValue, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(script->commands[3].intValue, std::numeric_limits<std::int32_t>::min());

  // The first two are one step past either end. 4294967296 is 2 to the 32nd and would become 0 if
  // its upper bits were dropped, and the last does not fit 64 bits either.
  for (const char* value : {"2147483648", "-2147483649", "4294967296", "99999999999999999999"}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(Parse(std::string("at 1 pref set Credits int ") + value + "\n", error));
    EXPECT_EQ(error, "run.txt:1: '" + std::string(value) + "' is not a 32-bit whole number");
  }
}

}  // namespace
}  // namespace engine
