#pragma once
// File-system steps of the preference store, in plain POSIX so each step's failure is visible:
// reading, the atomic replace, moving a damaged file aside, and clearing leftovers of a write
// that was cut short.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PrefReadResult {
  enum class Status { Loaded, Missing, Unreadable };
  Status status = Status::Missing;
  std::string text;    // when Loaded
  std::string reason;  // when Unreadable, e.g. "Permission denied"
};
PrefReadResult ReadPrefFile(const std::filesystem::path& file);

// Replaces `file` with `content` so that at any moment the file is either the old or the new
// one, whole: temporary file in the same folder, written, fsync'ed, renamed over `file`, then the
// folder fsync'ed. On failure the temporary file is removed, `file` is untouched, `reason` says
// why and the result is false.
bool WritePrefFileAtomically(const std::filesystem::path& file, std::string_view content,
                             std::string& reason);

// Temporary files are named "<file name><PrefTempMarker()><pid>-<n>".
std::string_view PrefTempMarker();

// Removes temporary files of `file` left by writes that never finished. Files of a process that
// is still running (another copy of the game) are left alone. Returns how many were removed.
int RemoveStalePrefTempFiles(const std::filesystem::path& file);

// Renames `file` to "<file>.corrupt-YYYYMMDD-HHMMSS" (local time), adding "-2", "-3", ... when
// that name is taken; an existing file is never replaced. Returns the new path, or nothing with
// `reason` set.
std::optional<std::filesystem::path> MovePrefFileAside(const std::filesystem::path& file,
                                                       std::string& reason);

}  // namespace engine
