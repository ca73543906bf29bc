/*
 * Warning and Error prefix their text and pass it to Write, which uses the sink or, without one,
 * standard error.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(std::string_view line) const {
  if (sink_) {
    sink_(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Warning(std::string_view line) const { Write(fmt::format("warning: {}", line)); }

void Log::Error(std::string_view line) const { Write(fmt::format("error: {}", line)); }

}  // namespace engine
