#pragma once
// File-system steps of the preference store, in plain POSIX so each step's failure is visible:
// reading, the atomic replace, moving a damaged file aside, and clearing leftovers of a write
// that was cut short.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The game keeps a few hundred keys, a few KiB. A store bigger than this is refused unread:
// parsing one of many megabytes stalls the start for seconds and takes gigabytes of memory.
inline constexpr std::uintmax_t kPrefFileMaxBytes = 4u * 1024 * 1024;

struct PrefReadResult {
  enum class Status { Loaded, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;       // when Loaded
  std::string reason;     // when Unreadable, e.g. "Permission denied"
  std::uintmax_t size = 0;  // when TooLarge: the size seen, over kPrefFileMaxBytes
};
PrefReadResult ReadPrefFile(const std::filesystem::path& file);

// Where the store's file really is. A symbolic link is followed to the file it names, so that
// the atomic replace renames over that file (in its own folder) and the link stays a link.
struct PrefFileLocation {
  enum class Status { Plain, Link, Dangling, Loop, Unresolvable };
  Status status = Status::Plain;
  std::filesystem::path file;  // Plain: the path as given; Link: the final target, absolute;
                               // Dangling: what the link names
  std::string reason;          // Unresolvable: why, e.g. "Permission denied"
};
// A missing path or one that is not a link is Plain: reading it reports what else is wrong.
PrefFileLocation LocatePrefFile(const std::filesystem::path& file);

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
