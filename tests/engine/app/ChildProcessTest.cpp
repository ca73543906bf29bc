// A child program run without waiting: its exit code is read by polling, a program that does not
// exist is refused with its name, and the poll never blocks while the child runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/ChildProcess.h"

namespace {

using engine::ChildProcess;

// Polls until the child ends, at most ~60 s: the bound only stops a test that went wrong.
std::optional<int> WaitFor(ChildProcess& child) {
  for (int i = 0; i < 60'000; ++i) {
    if (auto code = child.Poll()) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

TEST(ChildProcess, TheExitCodeIsReadByPolling) {
  ASSERT_TRUE(ChildProcess::Supported());
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {{{"-c", "exit 0"}, 0}, {{"-c", "exit 3"}, 3}, {{"-c", "exit 2"}, 2}, {{"-c", "kill -9 $$"}, 137}};
  for (const Case& c : cases) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start("/bin/sh", c.args, error)) << error;
    EXPECT_EQ(WaitFor(child), c.code) << c.args[1];
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.Poll(), c.code) << "the code stays once read";
  }
}

TEST(ChildProcess, APollWhileTheChildRunsAnswersNothingAtOnce) {
  ChildProcess child;
  std::string error;
  // The child waits for a file the test makes: it cannot end before the test lets it.
  const std::string gate = testing::TempDir() + "child-process-gate";
  std::remove(gate.c_str());
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "while [ ! -e '" + gate + "' ]; do sleep 0.01; done; exit 5"}, error));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(child.Poll(), std::nullopt);
  EXPECT_TRUE(child.running());
  std::FILE* f = std::fopen(gate.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(WaitFor(child), 5);
  std::remove(gate.c_str());
}

TEST(ChildProcess, AProgramThatDoesNotExistIsRefusedWithItsName) {
  ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start("/nonexistent/drone-helper", {}, error));
  EXPECT_THAT(error, testing::HasSubstr("/nonexistent/drone-helper: cannot start"));
  EXPECT_EQ(child.Poll(), std::nullopt);
}

TEST(ChildProcess, ThisProgramKnowsItsOwnPath) {
  const std::filesystem::path self = ChildProcess::OwnProgram();
  EXPECT_EQ(self.filename(), "engine_app_tests");
}

}  // namespace
