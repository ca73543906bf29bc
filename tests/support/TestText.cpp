/*
 * Finds a marker's line by counting newlines before it, and joins messages into one text.
 */
#include "tests/support/TestText.h"

#include <algorithm>

namespace engine::test {

int LineOf(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace engine::test
