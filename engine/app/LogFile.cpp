/*
 * Writes log lines to a file, flushing each, and repeats problem lines on the terminal. If the
 * file cannot be opened, the terminal gets one warning and other lines are dropped.
 */
#include "engine/app/LogFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/prefs/PrefStore.h"

namespace engine {

namespace fs = std::filesystem;

fs::path DefaultLogFile(std::string_view program) {
  return XdgBaseFolder("XDG_STATE_HOME", fs::path(".local") / "state") / fs::path(program) / "log.txt";
}

LogFile::LogFile(const fs::path& file, std::FILE* terminal) : terminal_(terminal) {
  std::error_code error;
  // A bare file name has no folder to create, so it goes straight to the open.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (!error) file_ = std::fopen(file.c_str(), "w");
  if (!file_ && terminal_) {
    // A folder failure is reported through error; otherwise errno still holds the reason fopen
    // failed.
    const std::string reason = error ? error.message() : std::strerror(errno);
    std::fprintf(terminal_, "warning: cannot write the log file %s (%s); only warnings and errors are shown\n",
                 file.c_str(), reason.c_str());
  }
}

LogFile::~LogFile() {
  if (file_) std::fclose(file_);
}

void LogFile::Write(std::string_view line) {
  // The view need not end in a null, so printf is given its length, which it takes as an int.
  const int size = static_cast<int>(line.size());
  if (file_) {
    std::fprintf(file_, "%.*s\n", size, line.data());
    // Flushed per line: the file is what is left to read after a crash.
    std::fflush(file_);
  }
  if (terminal_ && Log::IsProblem(line)) std::fprintf(terminal_, "%.*s\n", size, line.data());
}

Log::Sink LogFile::Sink() {
  return [this](std::string_view line) { Write(line); };
}

}  // namespace engine
