#pragma once
// The text of the preference file: TOML with an [int] and a [float] table.
//
// Reading goes through toml++ (PrefFileParse.cpp, the only place that includes it, because it is
// slow to compile); writing is done by hand (PrefFileSerialise.cpp) so the layout stays exactly
// ours: a comment line, sorted keys, bare keys where TOML allows them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine {

struct PrefFileProblem {
  int line = 0;
  std::string message;  // e.g. "ignoring \"Foo\" under [int]: expected an integer, found a string"
};

struct PrefFileParseResult {
  // False when the text is not TOML at all; `errorLine` / `error` then say where and why and
  // nothing else is filled in.
  bool syntaxOk = true;
  int errorLine = 0;
  std::string error;
  // Valid entries, sorted by key, and every entry that had to be dropped.
  std::vector<PrefStore::Entry> entries;
  std::vector<PrefFileProblem> problems;
};

PrefFileParseResult ParsePrefFile(std::string_view text, std::string_view sourceName);

std::string SerialisePrefFile(const std::vector<PrefStore::Entry>& entries);

// Pieces of the serialiser, exposed for tests.
std::string FormatPrefKey(std::string_view key);
std::string FormatPrefFloat(float value);

// True when `text` is well-formed UTF-8 (TOML files must be).
bool IsValidUtf8(std::string_view text);

}  // namespace engine
