/*
 * Checks a slash-separated name first by its characters, then part by part, and refuses it at the
 * first breach.
 */
#include "engine/scene/ResourceNames.h"

namespace engine {

bool IsSafeResourceName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    // 'Drones/HX4' passes as two parts; 'a//b' fails on its empty middle part and '../b' on its
    // first.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace engine
