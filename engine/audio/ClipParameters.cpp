/*
 * Reads typed, range-checked values out of one table while keeping two pieces of state: the keys
 * asked for and the first error. Each reader goes through Find, which records the key. On a bad
 * value it calls Fail and returns a fallback or an empty string, so a caller can read on and check
 * once at the end. Finish comes last, because it takes keys not yet read for unknown ones.
 */
#include "engine/audio/ClipParameters.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {

std::string Show(double value) { return fmt::format("{:g}", value); }

}  // namespace

// Keeps a reference to `table`, which must therefore outlive this object; `source` is copied.
ClipParameters::ClipParameters(const Value& table, std::string_view source)
    : table_(table), source_(source) {
  if (table_.kind != Value::Kind::Table) {
    error_ = fmt::format("{}:{}: a sound file is a table of parameters", source_,
                         std::max(table_.line, 1));
  }
}

const Value* ClipParameters::Find(std::string_view key) {
  // Recorded even when the key is absent, so that Finish can list optional keys among the known
  // ones.
  read_.emplace(key);
  return table_.kind == Value::Kind::Table ? table_.Find(key) : nullptr;
}

// Looks the key up without Find, so asking for a line does not mark the key as read.
int ClipParameters::LineOf(std::string_view key) const {
  const Value* v = table_.kind == Value::Kind::Table ? table_.Find(key) : nullptr;
  return std::max(v && v->line > 0 ? v->line : table_.line, 1);
}

void ClipParameters::Fail(std::string_view key, std::string_view problem) {
  if (error_.empty()) error_ = fmt::format("{}:{}: {}", source_, LineOf(key), problem);
}

double ClipParameters::Number(std::string_view key, double fallback, double min, double max) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (!v->IsNumber()) {
    Fail(key, fmt::format("'{}' must be a number, not {}", key, v->KindName()));
    return fallback;
  }
  const double d = v->AsNumber();
  // NaN compares false with both bounds, so only the isfinite test stops it.
  if (!std::isfinite(d) || d < min || d > max) {
    Fail(key, fmt::format("'{}' must be between {} and {} (is {})", key, Show(min), Show(max),
                          Show(d)));
    return fallback;
  }
  return d;
}

int ClipParameters::Integer(std::string_view key, int fallback, int min, int max) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (v->kind != Value::Kind::Int) {
    Fail(key, fmt::format("'{}' must be a whole number, not {}", key, v->KindName()));
    return fallback;
  }
  // Checked before the cast, so a value too large for int is refused rather than narrowed.
  if (v->integer < min || v->integer > max) {
    Fail(key, fmt::format("'{}' must be between {} and {} (is {})", key, min, max, v->integer));
    return fallback;
  }
  return static_cast<int>(v->integer);
}

// One bad entry discards the whole list: the caller gets either all entries or the complete
// fallback, which is not itself checked.
std::vector<double> ClipParameters::Numbers(std::string_view key, std::vector<double> fallback,
                                            double min, double max, std::size_t minCount,
                                            std::size_t maxCount) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (v->kind != Value::Kind::Array) {
    Fail(key, fmt::format("'{}' must be an array of numbers, not {}", key, v->KindName()));
    return fallback;
  }
  if (v->items.size() < minCount || v->items.size() > maxCount) {
    Fail(key, fmt::format("'{}' must have {} to {} entries (has {})", key, minCount, maxCount,
                          v->items.size()));
    return fallback;
  }
  std::vector<double> out;
  for (std::size_t i = 0; i < v->items.size(); ++i) {
    const Value& item = v->items[i];
    const double d = item.IsNumber() ? item.AsNumber() : NAN;
    if (!item.IsNumber() || !std::isfinite(d) || d < min || d > max) {
      Fail(key, fmt::format("'{}' entry {} must be a number between {} and {}", key, i + 1,
                            Show(min), Show(max)));
      return fallback;
    }
    out.push_back(d);
  }
  return out;
}

std::string ClipParameters::Text(std::string_view key) {
  const Value* v = Find(key);
  if (!v) return {};
  if (v->kind != Value::Kind::String) {
    Fail(key, fmt::format("'{}' must be a string, not {}", key, v->KindName()));
    return {};
  }
  return v->text;
}

// Unknown keys are looked for only when nothing failed earlier, since a read that stopped early
// leaves keys unasked. With `generator` and `peak` read, a stray `peek` gives "'peek' is not a
// parameter here (known: generator, peak)".
bool ClipParameters::Finish(std::string& error) {
  if (error_.empty() && table_.kind == Value::Kind::Table) {
    std::string known;
    for (const std::string& k : read_) known += (known.empty() ? "" : ", ") + k;
    for (const auto& [key, value] : table_.entries) {
      if (read_.count(key) == 0) {
        error_ = fmt::format("{}:{}: '{}' is not a parameter here (known: {})", source_,
                             std::max(value.line, 1), key, known);
        break;
      }
    }
  }
  error = error_;
  return error_.empty();
}

}  // namespace engine
