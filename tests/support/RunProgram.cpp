/*
 * Starts child processes with posix_spawn and collects their output through pipes, with helpers
 * for temporary folders and files. The shorter overloads forward with an empty environment list,
 * and the Xvfb variant wraps the plain run: it starts a server, waits for its display number, runs
 * the program with DISPLAY set, then stops the server. Calls block until the child has closed its
 * output and exited. Failure to create a pipe or start a process is thrown, while a program's own
 * failure shows in the exit code.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

std::vector<std::string> ProgramResult::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line; an empty prefix
    // accepts every line.
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return RunProgram(program, args, {});
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment) {
  // The child's environment: ours, with each NAME=VALUE of `environment` in place of NAME.
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string variable = *e;
    // The name keeps its '=', so an override of PATH=/x replaces PATH= but leaves PATHEXT= alone.
    const std::string name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : environment) replaced = replaced || own.rfind(name, 0) == 0;
    if (!replaced) variables.push_back(variable);
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, since a later push_back could move the
  // strings and leave envp dangling.
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr become the write ends; its copies of the read ends are then
  // closed, as only the parent reads.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The path is used as given, without a PATH search. The error comes back as the return value,
  // not in errno.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or read would never report end of file and the loop below
  // would not finish.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
  }

  ProgramResult result;
  // Both pipes are drained together: reading one to its end first could deadlock with a child
  // blocked on the other, full one.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts as well, because a closed pipe may report it without POLLIN, and the read
      // is what detects the end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe stays in the array without waking
        // the loop again.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal is reported the way a shell does: signal 11 gives 128 + 11 = 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProgramResult RunUnderXvfb(const std::string& program, const std::vector<std::string>& args,
                           const std::string& screen) {
  return RunUnderXvfb(program, args, screen, {});
}

ProgramResult RunUnderXvfb(const std::string& program, const std::vector<std::string>& args,
                           const std::string& screen, const std::vector<std::string>& environment) {
  // The server picks a free display itself and writes its number to the pipe, so servers started
  // side by side never race for one display (as `xvfb-run -a` does when tests run in parallel).
  int displayPipe[2];
  if (pipe(displayPipe) != 0) throw std::runtime_error("pipe failed");
  const std::string fd = std::to_string(displayPipe[1]);
  // The server inherits the pipe's write end under the same number, so that number can be passed
  // as text; only the read end is closed in the child.
  std::vector<std::string> serverArgs = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                         "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : serverArgs) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, displayPipe[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t server = 0;
  const int spawned = posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy closed, the server holds the write end, so its exit ends the read loop below
  // instead of leaving it waiting.
  close(displayPipe[1]);
  if (spawned != 0) {
    close(displayPipe[0]);
    throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(spawned));
  }
  // The number arrives once the server accepts clients; a server that dies closes the pipe.
  std::string display;
  char c = 0;
  while (read(displayPipe[0], &c, 1) == 1 && c != '\n') display += c;
  close(displayPipe[0]);
  ProgramResult result;
  // No number means no server to run against; the program is not started and exitCode keeps its
  // initial -1.
  if (display.empty()) {
    result.err = "Xvfb did not start";
  } else {
    std::vector<std::string> variables = environment;
    // Passed as an override, so it displaces a DISPLAY inherited from our own environment.
    variables.push_back("DISPLAY=:" + display);
    result = RunProgram(program, args, variables);
  }
  kill(server, SIGTERM);
  int status = 0;
  // Reaps the server so that it does not linger as a zombie.
  waitpid(server, &status, 0);
  return result;
}

std::string MakeTempDir(const std::string& label) {
  // mkdtemp replaces the six X characters in place, so the same string then holds the folder's
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / ("drone-" + label + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the text is written out before
  // returning; an existing file is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support
