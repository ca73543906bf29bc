// The only file that includes toml++: it is slow to compile.
#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/prefs/PrefFile.h"

namespace engine {
namespace {

// The returned views point at string literals, so they stay valid for as long as a message needs
// them.
std::string_view Describe(toml::node_type type) {
  switch (type) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// Always quoted in messages, so a key with blanks or an empty key is still visible.
std::string Quoted(std::string_view key) {
  // FormatPrefKey escapes control characters, so a key holding a newline still gives a one-line
  // message. Quotes are added only when it came back bare: volume gains them here, while a key
  // with a blank in it arrives quoted already.
  std::string formatted = FormatPrefKey(key);
  if (formatted.empty() || formatted.front() != '"') formatted = "\"" + formatted + "\"";
  return formatted;
}

int LineOf(const toml::key& key, const toml::node& node) {
  // toml++ counts lines from 1, so 0 means the key carries no position and the value's own line is
  // used instead.
  const auto line =
      key.source().begin.line != 0 ? key.source().begin.line : node.source().begin.line;
  return static_cast<int>(line);
}

// NaN, the infinities and numbers beyond the float range (which would become infinite) are no
// use as a setting: halfway past the largest float already rounds up to infinity.
bool FitsFloat(double number) { return std::isfinite(number) && std::abs(number) < 0x1.ffffffp127; }

// Splits values into accepted entries, held in one map shared by both tables, and problems,
// written straight to the result. It keeps only a reference, so the result must outlive it, and
// accepted entries reach the result only through Finish.
class Reader {
 public:
  explicit Reader(PrefFileParseResult& result) : result_(result) {}

  void ReadInts(const toml::table& table) {
    for (auto&& [key, node] : table) {
      if (!node.is_integer()) {
        Reject(key, node,
               fmt::format("ignoring {} under [int]: expected an integer, found {}",
                           Quoted(key.str()), Describe(node.type())));
        continue;
      }
      const std::int64_t value = node.as_integer()->get();
      // TOML integers are 64-bit, so the range is checked before the cast, which would otherwise
      // change the value: 2147483647 is kept, 2147483648 is dropped with a problem.
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        Reject(key, node,
               fmt::format("ignoring {} under [int]: {} does not fit in 32 bits", Quoted(key.str()),
                           value));
        continue;
      }
      Add(key, node, "[int]",
          PrefStore::Entry{std::string(key.str()), PrefStore::Type::Int,
                           static_cast<std::int32_t>(value), 0.0f});
    }
  }

  void ReadFloats(const toml::table& table) {
    for (auto&& [key, node] : table) {
      float value = 0.0f;
      if (node.is_floating_point()) {
        const double number = node.as_floating_point()->get();
        if (!FitsFloat(number)) {
          Reject(key, node,
                 fmt::format("ignoring {} under [float]: {} is not a finite float (0 is used)",
                             Quoted(key.str()), number));
          continue;
        }
        // Only the upper end is guarded: 1e39 was rejected above, while a number too small for a
        // float, such as 1e-50, quietly becomes 0.
        value = static_cast<float>(number);
      } else if (node.is_integer()) {
        // No range check is needed, as even the largest 64-bit integer is far below the float
        // limit. Precision can be lost, though: 16777217 becomes 16777216.
        value = static_cast<float>(node.as_integer()->get());  // "volume = 1" is meant as 1.0
      } else {
        Reject(key, node,
               fmt::format("ignoring {} under [float]: expected a float, found {}",
                           Quoted(key.str()), Describe(node.type())));
        continue;
      }
      Add(key, node, "[float]",
          PrefStore::Entry{std::string(key.str()), PrefStore::Type::Float, 0, value});
    }
  }

  void Reject(const toml::key& key, const toml::node& node, std::string message) {
    result_.problems.push_back(PrefFileProblem{LineOf(key, node), std::move(message)});
  }

  // Call this once, after both tables are read, since it moves the entries out of the map. Map
  // order gives the sorted keys. Problems were gathered table by table, so they are put into file
  // order here, and those on the same line keep the order they were found in.
  void Finish() {
    for (auto& [key, entry] : entries_) result_.entries.push_back(std::move(entry));
    std::stable_sort(
        result_.problems.begin(), result_.problems.end(),
        [](const PrefFileProblem& a, const PrefFileProblem& b) { return a.line < b.line; });
  }

 private:
  void Add(const toml::key& key, const toml::node& node, std::string_view tableName,
           PrefStore::Entry entry) {
    // TOML forbids repeating a key inside one table, so a clash can only come from the other one.
    // With lives = 3 under [int] and lives = 3.5 under [float], the 3 stays and the second becomes
    // a problem. A key rejected under [int] was never added, so its [float] value is still
    // accepted.
    if (entries_.count(entry.key) != 0) {
      Reject(key, node,
             fmt::format("ignoring {} under {}: the key is already under [int]", Quoted(key.str()),
                         tableName));
      return;
    }
    std::string name = entry.key;
    entries_.emplace(std::move(name), std::move(entry));
  }

  PrefFileParseResult& result_;
  std::map<std::string, PrefStore::Entry> entries_;
};

}  // namespace

// Fails as a whole only on a syntax error; a wrong type or an unknown key costs just that entry.
// Empty text is valid TOML and gives no entries and no problems.
PrefFileParseResult ParsePrefFile(std::string_view text, std::string_view sourceName) {
  PrefFileParseResult result;
  toml::table root;
  try {
    root = toml::parse(text, sourceName);
  } catch (const toml::parse_error& error) {
    result.syntaxOk = false;
    result.errorLine = static_cast<int>(error.source().begin.line);
    result.error = std::string(error.description());
    // The log takes single lines.
    std::replace_if(
        result.error.begin(), result.error.end(), [](char c) { return c == '\n' || c == '\r'; },
        ' ');
    return result;
  }

  Reader reader(result);
  // [int] first, so a key found in both tables keeps its integer.
  if (const toml::table* ints = root["int"].as_table()) reader.ReadInts(*ints);
  // A missing table is fine and yields null here, as does a "float" that is not a table; the loop
  // below reports the latter.
  if (const toml::table* floats = root["float"].as_table()) reader.ReadFloats(*floats);
  for (auto&& [key, node] : root) {
    const bool known = key.str() == "int" || key.str() == "float";
    if (known && node.is_table()) continue;
    if (known) {
      reader.Reject(key, node,
                    fmt::format("ignoring {}: expected a table, found {}", Quoted(key.str()),
                                Describe(node.type())));
    } else if (node.is_table()) {
      reader.Reject(key, node,
                    fmt::format("ignoring unknown table [{}]", FormatPrefKey(key.str())));
    } else {
      reader.Reject(
          key, node,
          fmt::format("ignoring {} outside the [int] and [float] tables", Quoted(key.str())));
    }
  }
  reader.Finish();
  return result;
}

}  // namespace engine
