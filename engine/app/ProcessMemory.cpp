/*
 * Finds how much memory the process has resident by reading /proc/self/status and picking one line
 * out of it. ResidentKilobytes only fetches the text; ParseResidentKilobytes does all the parsing,
 * so it works on any text of that form.
 */
#include "engine/app/ProcessMemory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {

std::optional<long long> ParseResidentKilobytes(std::string_view text) {
  constexpr std::string_view kKey = "VmRSS:";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After a last line with no newline this is one past the text's size, which still ends the
    // loop.
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    long long kb = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
    // A number too large for long long comes back as an error, and from_chars accepts a minus
    // sign, so both cases are refused here.
    if (error != std::errc() || rest == line.data() || kb < 0) return std::nullopt;
    std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) unit.remove_prefix(1);
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r')) unit.remove_suffix(1);
    if (unit != "kB") return std::nullopt;  // the kernel always writes kB; anything else is not it
    return kb;
  }
  return std::nullopt;
}

std::optional<long long> ResidentKilobytes() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseResidentKilobytes(text.str());
}

}  // namespace engine
