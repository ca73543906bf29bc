#pragma once
// Reads a whole file that the user names (a script, a settings file) without trusting what the
// name points at: only a regular file is read, never more than a limit, and a FIFO, device or
// folder in its place is refused at once instead of blocking, growing without end or reading as
// empty.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct TextFileResult {
  enum class Status { Loaded, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;    // when Loaded
  std::string reason;  // when not Loaded, e.g. "Is a directory" or "larger than 1024 bytes"
};

TextFileResult ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
