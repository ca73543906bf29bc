#pragma once
// Replay files: an input journal (InputJournal.h) with its tags and checks, in a small versioned
// binary file.
//
//   8 bytes   "DRNREPLY"
//   4 bytes   format version (little-endian)
//   4 bytes   size of the payload unpacked
//   4 bytes   CRC-32 of the payload unpacked
//   4 bytes   size of the packed payload that follows
//   ...       the payload, zlib-packed: varints, zigzag integers, IEEE floats as they are
//
// Reading refuses what is not a replay, a version newer than this program reads, a truncated or
// damaged file and values no recording could hold, with a message naming the file and what is
// wrong; it never crashes on any input. Writing replaces the file atomically, as the
// preference store does: at any moment the old or the new file is there whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputJournal.h"

namespace engine {

inline constexpr std::uint32_t kReplayFormatVersion = 1;
// Far above a day's recording of every device at once, and small enough to read whole.
inline constexpr std::size_t kLargestReplayBytes = 64u << 20;

std::string EncodeReplay(const InputJournal& journal);
// `error` says what is wrong, without a file name.
std::optional<InputJournal> DecodeReplay(std::string_view bytes, std::string& error);

// `error` is "FILE: problem".
std::optional<InputJournal> ReadReplayFile(const std::filesystem::path& file, std::string& error);
bool WriteReplayFile(const std::filesystem::path& file, const InputJournal& journal, std::string& error);

}  // namespace engine
