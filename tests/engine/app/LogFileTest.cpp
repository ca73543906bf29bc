/*
 * Writes lines through a LogFile and compares what reached the file with what reached a temporary
 * stream that stands in for the terminal. The fixture makes a fresh folder and stream for each
 * test, and the two Contents overloads read them back while the log may still be open. The last
 * test uses no fixture: it changes XDG_STATE_HOME for the whole process and puts it back.
 */
#include "engine/app/LogFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunProgram.h"

namespace engine {
namespace {

// Reading to EOF leaves the position at the end again, so what is logged later is appended and not
// written over earlier lines.
std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

// Opens the file separately, so it sees only what the writer has already flushed; a file that
// cannot be opened gives an empty string.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("logfile");
    terminal_ = std::tmpfile();
    ASSERT_NE(terminal_, nullptr);
  }
  void TearDown() override {
    std::fclose(terminal_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::FILE* terminal_ = nullptr;
};

TEST_F(LogFileTest, EveryLineGoesToTheFileAndOnlyProblemsToTheTerminal) {
  const auto file = dir_ / "state" / "drone-game" / "log.txt";
  {
    LogFile logFile(file, terminal_);
    ASSERT_TRUE(logFile.open());
    Log log;
    log.SetSink(logFile.Sink());
    for (int frame = 0; frame < 3; ++frame) log.Write("here");
    log.Warning("no label");
    log.Error("no scene");
    log.Write("a warning: in the middle is no warning");
    EXPECT_EQ(Contents(file), "here\nhere\nhere\nwarning: no label\nerror: no scene\n"
                              "a warning: in the middle is no warning\n")
        << "written as it goes, not only at the end";
  }
  EXPECT_EQ(Contents(terminal_), "warning: no label\nerror: no scene\n");
  LogFile again(file, terminal_);
  // There is no open() call before this, so writing must not depend on the caller having made one.
  again.Write("second run");
  EXPECT_EQ(Contents(file), "second run\n") << "each run starts the file afresh";
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsSaidOnceAndProblemsStillShow) {
  std::filesystem::create_directories(dir_ / "taken");
  LogFile logFile(dir_ / "taken", terminal_);  // a folder, not a file
  EXPECT_FALSE(logFile.open());
  logFile.Write("chatter");
  logFile.Write("warning: still seen");
  const std::string shown = Contents(terminal_);
  EXPECT_NE(shown.find("cannot write the log file"), std::string::npos) << shown;
  EXPECT_NE(shown.find((dir_ / "taken").string()), std::string::npos) << shown;
  EXPECT_EQ(shown.find("chatter"), std::string::npos);
  EXPECT_NE(shown.find("warning: still seen\n"), std::string::npos);
}

TEST(LogFilePlace, IsInTheStateFolderOrItsDefault) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer only
  // tells unset from set.
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", "/srv/state", 1);
  EXPECT_EQ(DefaultLogFile("drone-game"), std::filesystem::path("/srv/state/drone-game/log.txt"));
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
  const std::string fallback = DefaultLogFile("drone-game").string();
  EXPECT_NE(fallback.find("/.local/state/drone-game/log.txt"), std::string::npos) << fallback;
  if (saved) ::setenv("XDG_STATE_HOME", restore.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace engine
