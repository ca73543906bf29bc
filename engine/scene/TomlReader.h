#pragma once
// Reads a TOML document into a Value tree (tables, arrays, scalars), each value carrying the
// line it was written on. The only place that parses TOML for content files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine {

// Deeper nesting of tables and arrays (each part of a dotted key or header counts as a level,
// two for a header, whose parts may be arrays of tables) is refused, so that no file can exhaust
// the stack.
inline constexpr int kMaxTomlNesting = 256;

// On failure returns nothing and sets `error` to "FILE:LINE: problem".
std::optional<Value> ReadTomlFile(const std::filesystem::path& file, std::string& error);
std::optional<Value> ParseToml(std::string_view text, std::string_view sourceName,
                               std::string& error);

}  // namespace engine
