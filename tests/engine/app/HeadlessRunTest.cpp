// The headless runner end to end: the fixture program, fixture scenes and scripts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/Script.h"
#include "tests/support/NonFiniteNumbers.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// Each test has a temporary folder for its preferences and scripts, shared by the runs within the
// test and by no other test. The program is judged from outside: by its exit code, by standard
// error and by output lines picked by how they begin.
class HeadlessRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("runner"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the fixture program headless on `scene` with `script` (when not empty).
  ProgramResult Run(const std::string& scene, const std::string& script,
                    std::vector<std::string> extra = {}) {
    // The preferences file is the same for every run of a test, which is how a second run can find
    // what the first one saved.
    std::vector<std::string> args = {"--headless", "--scene", scene, "--prefs", dir_ + "/prefs.toml"};
    // With an empty script there is no --script option at all, so the length of the run has to
    // come from `extra` unless the scene is refused anyway.
    if (!script.empty()) {
      // Numbered from 1 within each test, so expected messages can name the file: the third script
      // written is script3.txt. Runs without a script use up no number.
      const std::string file = dir_ + "/script" + std::to_string(++scripts_) + ".txt";
      testing_support::WriteFile(file, script);
      args.push_back("--script");
      args.push_back(file);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(DRONE_FIXTURE_RUNNER, args);
  }

  // Runs the fixture program headless on the Basics scene with the script at `file`.
  ProgramResult RunScriptFile(const std::string& file) {
    // The path is passed on untouched, unlike in Run, so that a folder, a pipe or a missing file
    // can stand in place of a script.
    return RunProgram(DRONE_FIXTURE_RUNNER, {"--headless", "--scene", "Basics", "--prefs",
                                             dir_ + "/prefs.toml", "--script", file});
  }

  // The number after "= " in a "field ..." line.
  static double FieldValue(const std::string& line) {
    // The line must contain "= "; the number starts two characters after it.
    return std::strtod(line.substr(line.find("= ") + 2).c_str(), nullptr);
  }

  std::string dir_;
  // Scripts written so far in this test. It is raised before use, so after a call to Run it is
  // also the number in the latest script's name.
  int scripts_ = 0;
};

TEST_F(HeadlessRun, PhysicsStepsMoveObjectsAndPrintShowsTheirState) {
  // Commands with the same time run in the order of the script, so the field lines below can be
  // compared as an ordered list.
  auto r = Run("Basics", "at 0 print Runner\nat 1 print Runner\nat 1 print Runner Mover.steps\n"
                         "at 1 print Runner FrameCounter.frames\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 1 unit per second, 50 steps of 0.02 s in the first second, 60 frames.
  EXPECT_THAT(r.Lines("object "),
              ElementsAre("object Runner active=1 pos=(0.000,0.000,0.000) euler=(0.000,0.000,0.000)",
                          "object Runner active=1 pos=(1.000,0.000,0.000) euler=(0.000,0.000,0.000)"));
  EXPECT_THAT(r.Lines("field "), ElementsAre("field Runner Mover.steps = 50",
                                             "field Runner FrameCounter.frames = 60"));
}

TEST_F(HeadlessRun, TimeScaleZeroHoldsPhysicsScheduledCallsAndSequences) {
  // Script times are real time and keep counting while the game stands still; otherwise the
  // command at 2 s that sets the scale back to 1 would never come due.
  auto r = Run("Basics",
               "at 0.25 call Clock TimeControl.SetTimeScale 0\n"
               "at 0.25 print Runner\n"
               "at 2 print Runner\n"
               "at 2 print Runner FrameCounter.frameTime\n"
               "at 2 call Clock TimeControl.SetTimeScale 1\n"
               "at 3.1 print Runner TickCounter.ticks\n"
               "at 3.1 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto objects = r.Lines("object ");
  ASSERT_EQ(objects.size(), 2u);
  // Whole lines are compared, so the rotation and the active flag have to hold still as well as
  // the position.
  EXPECT_EQ(objects[0], objects[1]) << "the object moved while time stood still";
  // The empty prefix takes every line of output, because the checks below compare the order of
  // lines of different kinds.
  const auto lines = r.Lines("");
  // Gives the index of the first line containing the text, or the number of lines when there is
  // none; comparing two results compares when the lines were printed.
  auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
             return l.find(text) != std::string::npos;
           }) - lines.begin();
  };
  // The half-second wait started at 1/60 s of game time, so it ends at 0.517 s of game time:
  // after the resume, even though 2 s of real time passed in between.
  EXPECT_LT(at("time scale 0"), at("pulse waited until 0.517"));
  EXPECT_LT(at("time scale 1"), at("pulse waited until 0.517"));
  EXPECT_LT(at("pulse waited"), at("pulse next frame (+1)"));
  // Frames go on during the pause, so the counter still reports, but each has a frame time of 0.
  EXPECT_THAT(r.Lines("field "), testing::Contains("field Runner FrameCounter.frameTime = 0"));
  // 3.1 s of real time, 1.75 s of it paused: game time 1.35 s, so the 1 s tick fired once.
  EXPECT_THAT(r.Lines("field Runner TickCounter"), ElementsAre("field Runner TickCounter.ticks = 1"));
  // The time logged is game time. Had the pause not held the schedule back, 3.1 s would have had
  // room for more than one tick.
  EXPECT_THAT(r.Lines("log tick"), ElementsAre("log tick 1 at 1.02"));
}

TEST_F(HeadlessRun, KeysReachBehavioursAndTheGuiInOrder) {
  auto r = Run("Basics", "at 0.5 key down W\nat 0.6 key up W\nat 0.7 key down JoystickButton7\n"
                         "at 0.8 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // W must show up twice for each change, once from the behaviour and once from the GUI. Other log
  // lines may stand between them.
  EXPECT_THAT(r.Lines("log "), testing::IsSupersetOf({"log down W", "log gui key down W", "log up W",
                                                      "log gui key up W", "log down JoystickButton7"}));
  // The GUI's lines start with "log gui" and so are not picked here. W is held for 0.1 s, about
  // six frames, and still has to give a single line.
  const auto keys = r.Lines("log down");
  EXPECT_THAT(keys, ElementsAre("log down W", "log down JoystickButton7")) << "each press counts once";
}

TEST_F(HeadlessRun, AxesAreHeldOrSmoothedFromKeys) {
  // D is pressed as well as the axis being held: on its own the key would bring the raw value to
  // 1, as the second run shows, so 0.5 proves that the held value wins.
  auto held = Run("Basics",
                  "at 0.5 axis Horizontal 0.5\n"
                  "at 0.5 key down D\n"
                  "at 0.6 print Keys KeyReporter.horizontal\n"
                  "at 0.6 print Keys KeyReporter.horizontalRaw\n");
  ASSERT_EQ(held.exitCode, 0) << held.err;
  // A held axis reads its value, raw and smoothed, whatever the keys do.
  EXPECT_THAT(held.Lines("field "), ElementsAre("field Keys KeyReporter.horizontal = 0.5",
                                                "field Keys KeyReporter.horizontalRaw = 0.5"));

  // This run holds no axis, so the value comes from the key alone. At 60 frames per second the
  // print comes six frames after the press.
  auto keys = Run("Basics",
                  "at 1 key down D\n"
                  "at 1.1 print Keys KeyReporter.horizontal\n"
                  "at 1.1 print Keys KeyReporter.horizontalRaw\n");
  ASSERT_EQ(keys.exitCode, 0) << keys.err;
  const auto fields = keys.Lines("field ");
  ASSERT_EQ(fields.size(), 2u);
  // A held key moves the smoothed value at 3 units per second: 0.3 after 0.1 s; raw is 1 at once.
  EXPECT_NEAR(FieldValue(fields[0]), 0.3, 1e-5);
  EXPECT_DOUBLE_EQ(FieldValue(fields[1]), 1.0);
}

TEST_F(HeadlessRun, TemplatesAreCreatedStartedAndDestroyedAtTheEndOfTheFrame) {
  // The crate is looked up at 0.2 s, some frames after the call that creates it. "Crate/Lid" is a
  // path: the lid is a child of the crate.
  auto r = Run("Spawning",
               "at 0.1 call Spawner Spawner.SpawnAt 1 2 3\n"
               "at 0.2 print Crate\n"
               "at 0.2 print Crate/Lid\n"
               "at 0.2 print Spawner Spawner.last\n"
               "at 0.25 set Crate rotation 0 90 0\n"
               "at 0.25 print Crate/Lid\n"
               "at 0.26 set Spawner position Crate/Lid\n"
               "at 0.26 print Spawner\n"
               "at 0.3 call Spawner Spawner.DestroyLast\n"
               "at 0.3 print Spawner Spawner.last\n"
               "at 0.4 print Spawner Spawner.last\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The lid sits 1 above the crate, so its height is 2 + 1 = 3. Turning the crate 90 degrees about
  // the vertical axis keeps the lid in place but turns it too. The spawner then takes over the
  // lid's position in the world and not its rotation, which stays 0.
  EXPECT_THAT(r.Lines("object "),
              ElementsAre("object Crate active=1 pos=(1.000,2.000,3.000) euler=(0.000,0.000,0.000)",
                          "object Lid active=1 pos=(1.000,3.000,3.000) euler=(0.000,0.000,0.000)",
                          "object Lid active=1 pos=(1.000,3.000,3.000) euler=(0.000,90.000,0.000)",
                          "object Spawner active=1 pos=(1.000,3.000,3.000) euler=(0.000,0.000,0.000)"));
  // The handle still reads the crate right after Destroy, and none once the frame has ended.
  EXPECT_THAT(r.Lines("field "), ElementsAre("field Spawner Spawner.last = Crate",
                                             "field Spawner Spawner.last = Crate",
                                             "field Spawner Spawner.last = none"));
  EXPECT_THAT(r.Lines("log crate"), ElementsAre("log crate created", "log crate started",
                                                "log crate destroyed"));
}

TEST_F(HeadlessRun, UsageCountsObjectsMemoryAndFramesSinceTheLastOne) {
  // At 0.5 s the usage line comes before DestroyLast, so it still counts the crate and its lid;
  // the one at 0.6 s is printed after they have gone.
  auto r = Run("Spawning",
               "at 0 usage\n"
               "at 0.1 call Spawner Spawner.SpawnAt 1 2 3\n"
               "at 0.5 usage\n"
               "at 0.5 call Spawner Spawner.DestroyLast\n"
               "at 0.6 usage\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.Lines("usage ");
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // Memory must start with a digit from 1 to 9, so 0 is refused. The times differ from run to run,
  // so only their form with three decimals is checked here.
  const std::string shape = "usage objects=([0-9]+) rss_kb=[1-9][0-9]* frames=([0-9]+) "
                            "frame_ms_mean=[0-9]+\\.[0-9]{3} frame_ms_max=[0-9]+\\.[0-9]{3}";
  for (const std::string& line : lines) EXPECT_THAT(line, testing::MatchesRegex(shape));
  // Spawner and Keeper; then the crate and its lid as well; then the two again.
  EXPECT_THAT(lines[0], testing::StartsWith("usage objects=2 "));
  EXPECT_THAT(lines[1], testing::StartsWith("usage objects=4 "));
  EXPECT_THAT(lines[2], testing::StartsWith("usage objects=2 "));
  // Frames counted since the previous line: none before the first frame, then 30 and 6.
  EXPECT_THAT(lines[0], HasSubstr(" frames=0 frame_ms_mean=0.000 frame_ms_max=0.000"));
  // At 60 frames per second, 0.5 s gives 30 frames, and the 0.1 s up to the last line gives 6; the
  // count starts again after each usage line.
  EXPECT_THAT(lines[1], HasSubstr(" frames=30 "));
  EXPECT_THAT(lines[2], HasSubstr(" frames=6 "));
}

TEST_F(HeadlessRun, LoadingASceneKeepsObjectsMarkedToSurvive) {
  auto r = Run("Spawning", "at 0.5 load Second\nat 0.6 print Marker\nat 0.6 print Keeper\n"
                           "at 0.7 print Spawner\n");
  // The run ends in an error by design, since its last command asks for an object that must be
  // gone. What was printed before that is still there to check.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.Lines("object "),
              ElementsAre("object Marker active=1 pos=(5.000,6.000,7.000) euler=(0.000,90.000,0.000)",
                          "object Keeper active=1 pos=(0.000,0.000,0.000) euler=(0.000,0.000,0.000)"));
  // The keeper lives on until the program ends; the spawner's scene went at the load.
  EXPECT_LT(r.out.find("object Keeper"), r.out.find("log keeper destroyed"));
  // The spawner went with its scene: asking for it stops the run at that line.
  EXPECT_THAT(r.err, HasSubstr(":4: no object 'Spawner' in scene 'Second'"));
}

// The scene adds one to its Runs preference each time it starts, so the log shows whether the
// second run read the file the first one left.
TEST_F(HeadlessRun, PreferencesPersistAcrossRuns) {
  auto first = Run("Counting", "at 0.1 pref set Volume float 0.25\nat 0.1 pref set Credits int 40\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.Lines("log runs"), ElementsAre("log runs 1"));
  // This script sets nothing, so Volume and Credits can only come from the saved file.
  auto second = Run("Counting", "at 0.1 prefs\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_THAT(second.Lines("log runs"), ElementsAre("log runs 2"));
  // Listed by name and not in the order they were set: the first run set Volume before Credits.
  EXPECT_THAT(second.Lines("pref "), ElementsAre("pref Credits int 40", "pref Runs int 2",
                                                 "pref Volume float 0.25"));
}

TEST_F(HeadlessRun, TheSameSeedPlaysTheSameRun) {
  auto a = Run("Counting", "", {"--frames", "2", "--seed", "7"});
  auto b = Run("Counting", "", {"--frames", "2", "--seed", "7"});
  auto c = Run("Counting", "", {"--frames", "2", "--seed", "8"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const auto dice = a.Lines("log dice");
  // Exactly one dice line is required first, because two runs that printed none would also compare
  // as equal.
  ASSERT_EQ(dice.size(), 1u);
  EXPECT_EQ(dice, b.Lines("log dice"));
  EXPECT_NE(dice, c.Lines("log dice"));
}

TEST_F(HeadlessRun, MalformedScriptsStopBeforeTheRunWithFileAndLine) {
  // The first line is valid and due at once, so if commands ran while the script was still being
  // read, its object line would appear.
  auto r = Run("Basics", "at 0 print Runner\nat 1 key down Warp\n");
  EXPECT_EQ(r.exitCode, 2);
  // The pattern has to match standard error to its end, so nothing may follow this message.
  EXPECT_THAT(r.err, testing::MatchesRegex(".*script1\\.txt:2: unknown key name 'Warp'\n"));
  EXPECT_TRUE(r.Lines("object ").empty()) << "nothing runs before the whole script is checked";
}

TEST_F(HeadlessRun, OnlyAPlainScriptFileOfSaneSizeIsRead) {
  const std::string pipe = dir_ + "/pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(dir_ + "/folder.txt");
  const std::string tail = "at 0 print Runner\n";
  const std::size_t limit = engine::kLargestScriptBytes;
  // One byte too large: "#", then limit - tail - 1 times "x", a newline and the tail add up to
  // limit + 1. The file below has one "x" fewer and is exactly at the limit. The padding is a
  // comment line, so both scripts hold the same single command.
  testing_support::WriteFile(dir_ + "/big.txt", "#" + std::string(limit - tail.size() - 1, 'x') + "\n" + tail);
  testing_support::WriteFile(dir_ + "/full.txt", "#" + std::string(limit - tail.size() - 2, 'x') + "\n" + tail);

  struct Case {
    std::string file;
    // The text expected in brackets after the general message. The folder and the missing file
    // show the system's own wording, the others the runner's.
    std::string reason;
  };
  const Case cases[] = {
      {dir_ + "/folder.txt", "Is a directory"},
      {pipe, "not a regular file"},  // no writer: reading it would wait for ever
      {"/dev/zero", "not a regular file"},  // endless: reading it would fill memory
      {dir_ + "/none.txt", "No such file or directory"},
      {dir_ + "/big.txt", fmt::format("larger than {} bytes", limit)},
  };
  for (const Case& c : cases) {
    auto r = RunScriptFile(c.file);
    EXPECT_EQ(r.exitCode, 2) << c.file;
    // Compared as a whole, so standard error may hold nothing but this one message.
    EXPECT_EQ(r.err, c.file + ": the script cannot be read (" + c.reason + ")\n");
    EXPECT_TRUE(r.Lines("object ").empty()) << c.file;
  }

  // Without this counterpart a limit that was one byte too strict would go unnoticed.
  auto full = RunScriptFile(dir_ + "/full.txt");
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(full.Lines("object ").size(), 1u) << "a script of just the largest size runs";
}

TEST_F(HeadlessRun, AScriptTimeBeyondADayStopsBeforeTheRun) {
  // Without --seconds or --frames the run lasts until the last command: this one would never end.
  auto r = Run("Basics", "at 0 print Runner\nat 1e308 quit\n");
  EXPECT_EQ(r.exitCode, 2);
  // 1e308 is still a finite double, so it is the range that refuses it and not the reading of the
  // number. The start of the message is left open because it holds the temporary folder's path.
  EXPECT_THAT(r.err, testing::EndsWith("script1.txt:2: '1e308' is not a time in seconds (0 to 86400)\n"));
  EXPECT_TRUE(r.Lines("object ").empty());
}

TEST_F(HeadlessRun, ScriptsMayStartWithAByteOrderMarkAndShowNulBytesEscaped) {
  // The literal is split after the three bytes of the mark because a hex escape takes in every hex
  // digit that follows: joined up, the "a" of "at" would become part of "\xBF".
  auto marked = Run("Basics", "\xEF\xBB\xBF" "at 0 print Runner\n");
  ASSERT_EQ(marked.exitCode, 0) << marked.err;
  EXPECT_EQ(marked.Lines("object Runner ").size(), 1u);

  // Kept as an array because a string made from a plain literal would end at the NUL. sizeof
  // counts the terminating NUL too, so one is taken off and the inner one stays.
  const char kNul[] = "at 0 print Run\0ner\n";
  auto nul = Run("Basics", std::string(kNul, sizeof kNul - 1));
  EXPECT_EQ(nul.exitCode, 2);
  EXPECT_THAT(nul.err, testing::EndsWith("script2.txt:1: no object 'Run\\0ner' in scene 'Basics'\n"));

  const char kNulVerb[] = "at 0 pri\0nt Runner\n";
  auto verb = Run("Basics", std::string(kNulVerb, sizeof kNulVerb - 1));
  EXPECT_EQ(verb.exitCode, 2);
  // The NUL must not cut the verb down to "pri": the message shows all of it, with the NUL written
  // as a backslash and a zero.
  EXPECT_THAT(verb.err, HasSubstr("script3.txt:1: unknown command 'pri\\0nt' (commands: key,"));
  EXPECT_THAT(verb.err, testing::EndsWith("screenshot, usage, quit)\n"));
}

// These scripts are well formed, and the names in them are looked up only when a command is due.
// The lines before the failing one have therefore run, unlike with a malformed script.
TEST_F(HeadlessRun, MissingObjectsAndComponentsStopTheRunAtTheirLine) {
  auto missing = Run("Basics", "at 0 print Runner\nat 0.5 print Nobody\nat 1 print Runner\n");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("script1.txt:2: no object 'Nobody' in scene 'Basics'"));
  // Only the print at 0 s got through; the one at 1 s comes after the failed line and must not
  // run.
  EXPECT_EQ(missing.Lines("object ").size(), 1u);

  auto missingOther = Run("Basics", "at 0 set Runner position Nowhere\n");
  EXPECT_EQ(missingOther.exitCode, 2);
  EXPECT_THAT(missingOther.err, HasSubstr(":1: no object 'Nowhere' in scene 'Basics'"));

  // TimeControl does exist in this scene, but on Clock; the error is about the object asked and
  // not about an unknown type.
  auto wrongType = Run("Basics", "at 0 call Keys TimeControl.Quit\n");
  EXPECT_EQ(wrongType.exitCode, 2);
  EXPECT_THAT(wrongType.err, HasSubstr(":1: object 'Keys' has no TimeControl"));

  auto badArgument = Run("Basics", "at 0 call Clock TimeControl.SetTimeScale slow\n");
  EXPECT_EQ(badArgument.exitCode, 2);
  EXPECT_THAT(badArgument.err, HasSubstr(":1: TimeControl.SetTimeScale: expected a number"));
}

// A setting or an argument that would not be finite as a float stops the run at its line, before
// it reaches the simulation.
TEST_F(HeadlessRun, NumbersThatAreNotFiniteAsFloatsStopTheRunAtTheirLine) {
  for (const testing_support::NonFiniteNumber& value : testing_support::kNonFiniteNumbers) {
    SCOPED_TRACE(value.text);
    auto r = Run("Basics", std::string("at 0 print Runner\nat 0.5 set Runner TickCounter.interval ") +
                               value.text + "\nat 1 print Runner TickCounter.interval\n");
    EXPECT_EQ(r.exitCode, 2);
    // Each pass of the loop writes a script of its own, so the file name has to follow the
    // counter.
    EXPECT_THAT(r.err, HasSubstr(std::string("script") + std::to_string(scripts_) +
                                 ".txt:2: TickCounter.interval: " + value.reason));
    EXPECT_EQ(r.Lines("object ").size(), 1u);
    EXPECT_TRUE(r.Lines("field ").empty());
  }

  auto argument = Run("Basics", "at 0 call Clock TimeControl.SetTimeScale nan\n");
  EXPECT_EQ(argument.exitCode, 2);
  EXPECT_THAT(argument.err, HasSubstr(":1: TimeControl.SetTimeScale: expected a finite number, got nan"));

  // Coordinates are checked while the script is read, unlike the field value and the argument
  // above, so even the print at 0 s does not happen. The largest float is about 3.4e38, which 1e39
  // exceeds.
  auto position = Run("Basics", "at 0 print Runner\nat 1 set Runner position 1e39 0 0\n");
  EXPECT_EQ(position.exitCode, 2);
  EXPECT_THAT(position.err, HasSubstr(":2: position coordinate '1e39' is too large for a float"));
  EXPECT_TRUE(position.Lines("object ").empty()) << "nothing runs before the whole script is checked";
}

TEST_F(HeadlessRun, ARefusedSceneNamesFileLineAndProblem) {
  // No script and no run length are needed, as a refused scene never gets to its first frame.
  auto r = Run("Broken", "");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, testing::ContainsRegex("scenes/Broken\\.toml:6: object 'Runner', "
                                            "Mover\\.velocity: expected an array of 3 numbers"));
  auto unknown = Run("Atlantis", "");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_THAT(unknown.err, HasSubstr("no scene named 'Atlantis'"));
}

TEST_F(HeadlessRun, RunLengthComesFromFramesSecondsQuitOrTheScript) {
  // The frame rate is left at 60 per second throughout this test: 10 frames are 10 / 60 = 0.167 s.
  auto frames = Run("Basics", "", {"--frames", "10", "--stats"});
  EXPECT_THAT(frames.Lines("stats "), ElementsAre(testing::StartsWith("stats frames=10 sim_s=0.167 ")));
  auto seconds = Run("Basics", "at 2 print Runner FrameCounter.frames\n", {"--seconds", "2"});
  // A command due exactly at the end of the run is still carried out, after 2 * 60 = 120 frames.
  EXPECT_THAT(seconds.Lines("field "), ElementsAre("field Runner FrameCounter.frames = 120"));
  // Whichever end comes first counts: quit at 0.5 s stops the run after 30 frames although 10 s
  // were asked for.
  auto quit = Run("Basics", "at 0.5 quit\n", {"--seconds", "10", "--stats"});
  EXPECT_THAT(quit.Lines("stats "), ElementsAre(testing::StartsWith("stats frames=30 ")));
  // When the game itself asks to quit, one more frame runs than with the script's quit: 31 instead
  // of 30.
  auto gameQuit = Run("Basics", "at 0.5 call Clock TimeControl.Quit\n", {"--seconds", "10", "--stats"});
  EXPECT_THAT(gameQuit.Lines("stats "), ElementsAre(testing::StartsWith("stats frames=31 ")));
  // With no length given, the last command ends the run: 0.25 * 60 = 15 frames.
  auto scriptOnly = Run("Basics", "at 0.25 print Runner FrameCounter.frames\n", {"--stats"});
  EXPECT_THAT(scriptOnly.Lines("stats "), ElementsAre(testing::StartsWith("stats frames=15 ")));
  // Commands that come too late are counted in a message but are no error, so the exit code stays
  // 0.
  auto late = Run("Basics", "at 5 print Runner\n", {"--seconds", "1"});
  EXPECT_EQ(late.exitCode, 0);
  EXPECT_THAT(late.err, HasSubstr("1 command(s) after the end of the run did not run"));
}

TEST_F(HeadlessRun, StatsLineHasEveryFigure) {
  auto r = Run("Basics", "", {"--frames", "5", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto stats = r.Lines("stats ");
  ASSERT_EQ(stats.size(), 1u);
  // The simulated time follows from the frame count, 5 / 60 = 0.083 s, and is compared exactly.
  // The measured times vary from run to run, so only their form is checked.
  EXPECT_THAT(stats[0], testing::MatchesRegex("stats frames=5 sim_s=0\\.083 wall_s=[0-9.]+ "
                                              "frame_ms_p50=[0-9.]+ frame_ms_p99=[0-9.]+ "
                                              "frame_ms_max=[0-9.]+"));
}

TEST_F(HeadlessRun, CommandLineErrorsExitWithTwo) {
  // Asking for help is not an error: it exits with 0 and writes to standard output, while the
  // refusals below go to standard error.
  auto help = RunProgram(DRONE_FIXTURE_RUNNER, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("--headless"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A bad value, a number out of range and a repeat stand for the parser's refusals. What matters
  // here is that its message reaches the user and sets the exit code.
  const Case cases[] = {
      {{"--headless", "--fps", "-3"}, "option --fps: '-3'"},
      {{"--headless", "--seed", "-1"}, "option --seed: '-1' is not a whole number from 0 to 4294967295"},
      {{"--headless", "--frames", "1", "--frames", "2"}, "option --frames is given more than once"},
  };
  for (const Case& c : cases) {
    auto bad = RunProgram(DRONE_FIXTURE_RUNNER, c.args);
    EXPECT_EQ(bad.exitCode, 2) << c.message;
    EXPECT_THAT(bad.err, HasSubstr(c.message));
    EXPECT_TRUE(bad.Lines("log ").empty()) << "refused before anything runs";
  }
}

}  // namespace
