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

// A fresh, empty folder under the system's temporary folder (removed by the caller).
std::string MakeTempDir(const std::string& label);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace testing_support
