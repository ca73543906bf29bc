/*
 * Hands each line to the sink or, without one, to standard error; Warning and Error prepend the
 * same constants that IsProblem compares against, so changing a prefix keeps writer and test in
 * step.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(std::string_view line) const {
  if (sink_) {
    sink_(line);
    return;
  }
  // A string_view need not end in a null, so its length bounds the print.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

namespace {
constexpr std::string_view kWarning = "warning: ";
constexpr std::string_view kError = "error: ";
}  // namespace

void Log::Warning(std::string_view line) const { Write(fmt::format("{}{}", kWarning, line)); }

void Log::Error(std::string_view line) const { Write(fmt::format("{}{}", kError, line)); }

bool Log::IsProblem(std::string_view line) {
  return line.substr(0, kWarning.size()) == kWarning || line.substr(0, kError.size()) == kError;
}

}  // namespace engine
