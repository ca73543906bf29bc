#pragma once
// Runs a program to completion and captures what it printed, for end-to-end tests.

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  // Lines of `out` that begin with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);
// The same with NAME=VALUE entries that take the place of NAME in the child's environment.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment);
// Runs the program against an X server of its own (Xvfb with the given screen), stopped after.
ProgramResult RunUnderXvfb(const std::string& program, const std::vector<std::string>& args,
                           const std::string& screen = "1280x720x24");
// The same with NAME=VALUE entries in the child's environment, as for RunProgram.
ProgramResult RunUnderXvfb(const std::string& program, const std::vector<std::string>& args,
                           const std::string& screen, const std::vector<std::string>& environment);

// A fresh, empty folder under the system's temporary folder (removed by the caller).
std::string MakeTempDir(const std::string& label);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace testing_support
