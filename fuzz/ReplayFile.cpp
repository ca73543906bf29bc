// Any bytes as a replay file: reading refuses or accepts without crashing, and whatever it
// accepts writes back to a file that reads as the same replay (so what the game keeps is what it
// plays).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<engine::InputJournal> journal = engine::DecodeReplay(bytes, error);
  if (!journal) {
    if (error.empty()) {
      std::fprintf(stderr, "replay refused without a message\n");
      std::abort();
    }
    return 0;
  }
  const std::string written = engine::EncodeReplay(*journal);
  const std::optional<engine::InputJournal> again = engine::DecodeReplay(written, error);
  if (!again || engine::EncodeReplay(*again) != written) {
    std::fprintf(stderr, "replay round trip: %s\n", again ? "a different replay came back" : error.c_str());
    std::abort();
  }
  return 0;
}
