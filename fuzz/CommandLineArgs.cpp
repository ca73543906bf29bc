// Any bytes as a command line, one argument per line (the program name left out), with one
// extra option of the game's kind beside the engine's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<engine::ExtraOption> extra = {
      {"--mode", "MODE", "how the scene is played", {"circuit", "free"}},
      {"--pilot", "NAME", "who flies", {}}};
  engine::ParseCommandLine(args, extra);
  return 0;
}
