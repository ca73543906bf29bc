#pragma once
// Where a windowed run's log goes: every line to a file in the player's state folder, and only
// warnings and errors to the terminal, so that chatty lines do not flood it during play.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// $XDG_STATE_HOME/<program>/log.txt (when XDG_STATE_HOME is absolute), else
// ~/.local/state/<program>/log.txt.
std::filesystem::path DefaultLogFile(std::string_view program);

class LogFile {
 public:
  // Starts the file afresh (creating its folder). When it cannot be written, says so on
  // `terminal` once and then passes only warnings and errors there.
  LogFile(const std::filesystem::path& file, std::FILE* terminal);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Write(std::string_view line);
  // A sink for the engine's log that writes here; the LogFile must outlive it.
  Log::Sink Sink();
  bool open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::FILE* terminal_;
};

}  // namespace engine
