// The runner on content that once brought it down: templates nested thousands deep and physics
// steps too short to keep up with, from a content folder written by each test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Gives each test a content folder of its own and removes it afterwards, so that templates or a
// project file written by one test cannot reach another. A test writes its content first and then
// calls Run, which starts the fixture program on that folder.
class DeepContentRun : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("deep-content");
    std::filesystem::create_directories(dir_ + "/content/scenes");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Templates "Chain/1" .. "Chain/<length>", each holding the next; the scene "Deep" holds the
  // first.
  void WriteChain(int length) {
    // No error when the folder exists already: one test writes two chains in turn, and the longer
    // one replaces the files of the shorter.
    std::filesystem::create_directories(dir_ + "/content/templates/Chain");
    for (int k = 1; k <= length; ++k) {
      std::string text = "[[object]]\nname = \"Link " + std::to_string(k) + "\"\n";
      // The last link gets no child, which ends the chain at exactly `length` templates.
      if (k < length) text += "  [[object.child]]\n  template = \"Chain/" + std::to_string(k + 1) + "\"\n";
      WriteFile(dir_ + "/content/templates/Chain/" + std::to_string(k) + ".toml", text);
    }
    WriteFile(dir_ + "/content/scenes/Deep.toml", "[[object]]\nname = \"Top\"\ntemplate = \"Chain/1\"\n");
  }

  ProgramResult Run(const std::string& scene, const std::string& script,
                    std::vector<std::string> extra = {}) {
    WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "--scene", scene, "--prefs", dir_ + "/prefs.toml",
                                     "--content", dir_ + "/content", "--script", dir_ + "/script.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(DRONE_FIXTURE_RUNNER, args);
  }

  std::string dir_;
};

// 64 levels is the deepest nesting accepted. "Link 64" is the innermost object, so finding it
// active shows that the whole chain was created, both for the start scene and for one loaded
// later.
TEST_F(DeepContentRun, TemplatesUpToTheLimitLoadAtTheStartAndByLoad) {
  WriteChain(64);
  auto start = Run("Deep", "at 0.1 print \"Link 64\"\n");
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_THAT(start.Lines("object "), ElementsAre(testing::StartsWith("object Link 64 active=1 ")));
  auto load = Run("Basics", "at 0.1 load Deep\nat 0.2 print \"Link 64\"\n");
  ASSERT_EQ(load.exitCode, 0) << load.err;
  EXPECT_THAT(load.Lines("object "), ElementsAre(testing::StartsWith("object Link 64 active=1 ")));
}

TEST_F(DeepContentRun, TemplatesTooDeepAreRefusedAtTheStartAndByLoad) {
  // 65 is the first length refused. 2500 lies far beyond it and has to end in the same message,
  // which leads up to the 65th template.
  for (const int length : {65, 2500}) {
    SCOPED_TRACE(length);
    WriteChain(length);
    const std::string tooDeep = "templates nest more than 64 levels deep: Chain/1 -> Chain/2 -> ";
    auto start = Run("Deep", "at 0.1 print Top\n");
    EXPECT_EQ(start.exitCode, 2);
    EXPECT_THAT(start.err, HasSubstr("scenes/Deep.toml:3: template 'Chain/1': "));
    EXPECT_THAT(start.err, HasSubstr(tooDeep));
    EXPECT_THAT(start.err, HasSubstr("Chain/63 -> Chain/64 -> Chain/65"));

    // Refused while a scene runs: that scene goes on until the run stops at the load's line.
    auto load = Run("Basics", "at 0.1 load Deep\n");
    EXPECT_EQ(load.exitCode, 2);
    // A load refused during a run puts the details on standard output and only the script line
    // that failed on standard error; at the start the details are on standard error.
    EXPECT_THAT(load.out, HasSubstr(tooDeep));
    EXPECT_THAT(load.out, HasSubstr("scene 'Deep' not loaded; 'Basics' keeps running"));
    EXPECT_THAT(load.err, HasSubstr(":1: scene 'Deep' could not be loaded"));
  }
}

TEST_F(DeepContentRun, PhysicsStepOutsideItsRangeStopsTheRunNamingFileAndKey) {
  WriteFile(dir_ + "/content/project.toml", "startScene = \"Basics\"\n[time]\nphysicsStep = 1e-9\n");
  auto r = Run("Basics", "at 0.1 print Runner Mover.steps\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("content/project.toml:3: 'time.physicsStep' is 1e-09; it must lie "
                               "between 0.001 and 0.1 seconds"));
  EXPECT_TRUE(r.Lines("field ").empty());
}

// A frame runs at most 100 physics steps: a second-long frame of millisecond steps runs 100,
// not 1000; frames with fewer steps due run them all.
TEST_F(DeepContentRun, ALongFrameRunsAtMostAHundredPhysicsSteps) {
  // 0.001 s is the shortest step the range allows, so a second of game time is due 1000 steps.
  WriteFile(dir_ + "/content/project.toml",
            "startScene = \"Basics\"\n[time]\nphysicsStep = 0.001\nmaxFrameTime = 1\n");
  struct Case {
    const char* fps;
    const char* script;
    const char* steps;
  };
  // At 1 frame per second the first frame is due 1000 steps and runs 100. At 20 frames per second
  // a frame of 0.05 s is due 50, below the limit, so 20 frames reach 1000 within the first second.
  const Case cases[] = {
      {"1", "at 1 print Runner Mover.steps\nat 2 print Runner Mover.steps\n", "100"},
      {"20", "at 1 print Runner Mover.steps\nat 2 print Runner Mover.steps\n", "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    auto r = Run("Basics", c.script, {"--fps", c.fps});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = r.Lines("field ");
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // Only the count at 1 s is compared; the one at 2 s just has to be printed.
    EXPECT_EQ(lines[0], std::string("field Runner Mover.steps = ") + c.steps);
  }
}

}  // namespace
