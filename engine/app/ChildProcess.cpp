/*
 * Runs one child program through POSIX spawn and follows it by pid_ and exitCode_. Start sets
 * pid_, Poll stores exitCode_ once the child has ended, and the destructor kills and reaps a child
 * whose end Poll has not seen. Without process support Start fails with a message.
 */
#include "engine/app/ChildProcess.h"

#include <cerrno>
#include <cstring>

#if !defined(__EMSCRIPTEN__) && defined(__unix__)
#define DRONE_HAS_PROCESSES 1
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#else
#define DRONE_HAS_PROCESSES 0
#endif

namespace engine {

bool ChildProcess::Supported() { return DRONE_HAS_PROCESSES != 0; }

std::filesystem::path ChildProcess::OwnProgram() {
#if DRONE_HAS_PROCESSES
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self;
#endif
  return {};
}

ChildProcess::~ChildProcess() {
#if DRONE_HAS_PROCESSES
  // A child already reaped must not be signalled, since the system may have given its pid to
  // another process.
  if (pid_ > 0 && !exitCode_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
#endif
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         std::string& error) {
  // pid_ is not reset when the child ends, so an object runs one child at most; after a failed
  // start it may try again.
  if (pid_ > 0) {
    error = program.string() + ": a child is already started";
    return false;
  }
#if DRONE_HAS_PROCESSES
  std::vector<std::string> owned;
  owned.push_back(program.string());
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into owned, which must not change until the spawn is done.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child's output goes nowhere: it must never fill a pipe nobody reads.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, owned[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (failed != 0) {
    error = program.string() + ": cannot start: " + std::strerror(failed);
    return false;
  }
  pid_ = pid;
  return true;
#else
  (void)args;
  error = program.string() + ": cannot run other programs on this platform";
  return false;
#endif
}

std::optional<int> ChildProcess::Poll() {
  if (exitCode_ || pid_ <= 0) return exitCode_;
#if DRONE_HAS_PROCESSES
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    // Exit code 3 reads as 3; a child ended by SIGKILL (9) reads as 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  } else if (done < 0 && errno != EINTR) {
    exitCode_ = 127;  // reaped elsewhere or never ours: it cannot be told what it did
  }
#endif
  return exitCode_;
}

}  // namespace engine
