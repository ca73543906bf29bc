#include <fmt/format.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/prefs/PrefFile.h"

namespace engine {
namespace {

constexpr std::string_view kHeader =
    "# saved preferences: written by the program, safe to edit while it is not running\n";

// Length of the well-formed UTF-8 sequence starting at `pos`, or 0 when there is none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char minSecond = 0x80, maxSecond = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) minSecond = 0xA0;  // overlong
    if (lead == 0xED) maxSecond = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) minSecond = 0x90;  // overlong
    if (lead == 0xF4) maxSecond = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  if (byte(1) < minSecond || byte(1) > maxSecond) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsBareKey(std::string_view key) {
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// strtod in the "C" locale whatever the game set, since TOML always uses '.'.
double ParseDoubleC(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string FormatPrefKey(std::string_view key) {
  if (IsBareKey(key)) return std::string(key);
  std::string out = "\"";
  for (std::size_t pos = 0; pos < key.size();) {
    const char c = key[pos];
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      const std::size_t length = Utf8SequenceLength(key, pos);
      if (length == 0) {
        // The store refuses such keys; should one reach here anyway, the file must still parse.
        out += "\xEF\xBF\xBD";
        ++pos;
      } else {
        out.append(key.substr(pos, length));
        pos += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (code < 0x20 || code == 0x7F) {
          out += fmt::format("\\u{:04X}", code);
        } else {
          out += c;
        }
    }
    ++pos;
  }
  out += '"';
  return out;
}

std::string FormatPrefFloat(float value) {
  std::string text = fmt::format("{}", value);
  // The reader goes through double. For a handful of floats the shortest text rounds to a
  // double that then rounds to the neighbouring float; those get the double's digits, which
  // always come back exactly.
  if (std::isfinite(value) && !SameBits(static_cast<float>(ParseDoubleC(text)), value)) {
    text = fmt::format("{}", static_cast<double>(value));
  }
  const bool looksLikeFloat = text.find_first_of(".e") != std::string::npos ||
                              text.find("inf") != std::string::npos ||
                              text.find("nan") != std::string::npos;
  if (!looksLikeFloat) text += ".0";  // "-0", "3": TOML would read an integer
  return text;
}

std::string SerialisePrefFile(const std::vector<PrefStore::Entry>& entries) {
  std::vector<const PrefStore::Entry*> sorted;
  sorted.reserve(entries.size());
  for (const PrefStore::Entry& entry : entries) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const PrefStore::Entry* a, const PrefStore::Entry* b) { return a->key < b->key; });

  std::string out(kHeader);
  out += "[int]\n";
  for (const PrefStore::Entry* entry : sorted) {
    if (entry->type != PrefStore::Type::Int) continue;
    out += fmt::format("{} = {}\n", FormatPrefKey(entry->key), entry->intValue);
  }
  out += "[float]\n";
  for (const PrefStore::Entry* entry : sorted) {
    if (entry->type != PrefStore::Type::Float) continue;
    out += fmt::format("{} = {}\n", FormatPrefKey(entry->key), FormatPrefFloat(entry->floatValue));
  }
  return out;
}

}  // namespace engine
