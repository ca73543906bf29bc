// Any bytes as a preference file: whatever is kept must save and read back to the same entries
// with no problems, or the file the game writes would not be the one it reads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefFile.h"

namespace {

bool SameEntries(const std::vector<engine::PrefStore::Entry>& a,
                 const std::vector<engine::PrefStore::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].intValue != b[i].intValue) return false;
    // Bit for bit: a float must come back exactly (NaN and -0 included).
    if (std::memcmp(&a[i].floatValue, &b[i].floatValue, sizeof(float)) != 0) return false;
  }
  return true;
}

[[noreturn]] void Fail(const char* what, const std::string& saved) {
  std::fprintf(stderr, "preference round trip: %s\nsaved text:\n%s\n", what, saved.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::PrefFileParseResult first = engine::ParsePrefFile(text, "fuzz.toml");
  if (!first.syntaxOk) return 0;
  const std::string saved = engine::SerialisePrefFile(first.entries);
  const engine::PrefFileParseResult again = engine::ParsePrefFile(saved, "saved.toml");
  if (!again.syntaxOk) Fail(("the saved file is not TOML: " + again.error).c_str(), saved);
  if (!again.problems.empty()) Fail(again.problems.front().message.c_str(), saved);
  if (!SameEntries(first.entries, again.entries)) Fail("the entries read back differ", saved);
  if (engine::SerialisePrefFile(again.entries) != saved) Fail("saving again changes the text", saved);
  return 0;
}
