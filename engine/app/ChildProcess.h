#pragma once
// A program run beside this one without waiting for it: started from an argument vector (no
// shell), asked each frame whether it has ended, and its exit code read. Where a platform has no
// processes (the WebAssembly build) nothing starts and the caller hears "cannot run".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // a child still running is stopped and reaped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False on this platform when no child can ever run.
  static bool Supported();
  // This program's own executable (empty when it cannot be told).
  static std::filesystem::path OwnProgram();

  // Starts `program` with `args` (not counting the program), its output discarded. False with
  // `error` naming the program and the problem when it cannot start.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& args, std::string& error);
  bool running() const { return pid_ > 0 && !exitCode_; }
  // Never blocks: the exit code once the child ended (a child killed by a signal reads as
  // 128 + the signal), nothing while it runs or when none was started.
  std::optional<int> Poll();

 private:
  int pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace engine
