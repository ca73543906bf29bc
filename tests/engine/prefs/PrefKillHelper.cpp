// Helper for the kill-safety test: saves forever until it is killed. Each frame sets "A" and
// "B" to the same counter plus a batch of long filler keys, so a torn write would show as a
// file that does not parse or whose values disagree. It carries on from the value in the file.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/prefs/PrefStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <prefs file>\n", argv[0]);
    return 2;
  }
  engine::PrefStore store(
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  store.Open(argv[1]);
  const std::string filler(80, 'f');
  for (std::int32_t i = store.GetInt("A") + 1;; ++i) {
    store.SetInt("A", i);
    store.SetInt("B", i);
    for (int k = 0; k < 64; ++k) store.SetInt(filler + std::to_string(k), i);
    store.EndFrame();
  }
}
