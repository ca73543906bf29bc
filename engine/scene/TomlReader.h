#pragma once
// Reads a TOML document into a Value tree (tables, arrays, scalars), each value carrying the
// line it was written on. The only place that parses TOML for content files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine {

// On failure returns nothing and sets `error` to "FILE:LINE: problem".
std::optional<Value> ReadTomlFile(const std::filesystem::path& file, std::string& error);
std::optional<Value> ParseToml(std::string_view text, std::string_view sourceName,
                               std::string& error);

}  // namespace engine
