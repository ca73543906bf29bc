// Kills a process that saves preferences as fast as it can, at random moments, and checks that
// the file on disk is always one whole save.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/PrefDisk.h"
#include "engine/prefs/PrefFile.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/PrefTestSupport.h"

// Runs the helper program again and again on one file and ends each run with SIGKILL, which no
// process can catch, so there is no chance to tidy up. After each kill the file must parse, hold
// the same counter in each entry and not lie behind the round before, since a new helper carries
// on from the value it finds. A store opened at the end must then clear away leftover temporary
// files.
extern char** environ;

namespace engine {
namespace {

using test::ReadText;
using test::ScratchFolder;

pid_t StartHelper(const std::filesystem::path& file) {
  // posix_spawn wants writable char pointers, so the strings are local copies that outlive the
  // call.
  std::string program = DRONE_PREFS_KILL_HELPER;
  std::string argument = file.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  return error == 0 ? pid : -1;
}

// Until the helper has saved once, a kill after a few milliseconds can land before it is even
// running on a busy machine, and the test would prove nothing: the first kill waits for a file.
bool WaitForFirstSave(const std::filesystem::path& file) {
  for (int waited = 0; waited < 60000; ++waited) {
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(PrefKillSafety, FileIsAlwaysOneWholeSave) {
  ScratchFolder folder;
  const std::filesystem::path file = folder / "prefs.toml";
  std::mt19937 random(7919);
  std::uniform_int_distribution<int> delayMs(5, 60);

  std::int64_t lastA = -1;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t pid = StartHelper(file);
    ASSERT_GT(pid, 0);
    if (lastA == -1) {
      ASSERT_TRUE(WaitForFirstSave(file)) << "the helper saved nothing within a minute";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "helper stopped on its own, status " << status;

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(lastA, -1) << "the file vanished after it had been written";
      continue;
    }
    const PrefFileParseResult parsed = ParsePrefFile(ReadText(file), file.string());
    ASSERT_TRUE(parsed.syntaxOk) << "line " << parsed.errorLine << ": " << parsed.error;
    ASSERT_TRUE(parsed.problems.empty());
    ASSERT_EQ(parsed.entries.size(), 66u);
    for (const PrefStore::Entry& entry : parsed.entries) {
      ASSERT_EQ(entry.intValue, parsed.entries.front().intValue) << entry.key;
    }
    const std::int64_t a = parsed.entries.front().intValue;
    ASSERT_GE(a, lastA) << "went backwards";
    lastA = a;
  }
  EXPECT_GT(lastA, 0) << "no save was read back; the test proved nothing";

  // Whatever temporary files the kills left are gone once a store opens the file again.
  PrefStore store;
  store.Open(file);
  EXPECT_EQ(store.GetInt("A"), lastA);
  EXPECT_TRUE(
      test::NamesStartingWith(folder.path(), "prefs.toml" + std::string(PrefTempMarker())).empty());
}

}  // namespace
}  // namespace engine
