// Exits after placing a block of dynamic TLS 16 bytes into a page, where the sanitizer runtime
// used to mistake it for an old glibc header and crash its own leak check at exit. Run by CTest
// in the sanitizer build: the exit code must be 0 and the leak check must run to its end.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// Reachable to the end (no destructor runs before the leak check), so nothing is reported leaked.
constexpr int kMaxBlocks = 1 << 17;
void* kept[kMaxBlocks];
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW);
  if (!module) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto touch = reinterpret_cast<void* (*)()>(dlsym(module, "TouchDynamicTls"));
  if (!touch) {
    std::fprintf(stderr, "%s has no TouchDynamicTls\n", argv[1]);
    return 2;
  }
  // Blocks of the TLS block's size come one after another, 32 bytes apart: stop when the next
  // one starts a page (its user part then lies 16 bytes in).
  bool placed = false;
  for (int i = 0; i < kMaxBlocks && !placed; ++i) {
    void* p = kept[i] = std::malloc(24);
    placed = (reinterpret_cast<std::uintptr_t>(p) & 4095u) == 4096u - 32u;
  }
  const auto block = reinterpret_cast<std::uintptr_t>(touch());
  if (!placed || (block & 4095u) != 16u) {
    // The fixture did not produce the case it exists for; say so instead of passing vacuously.
    std::fprintf(stderr, "the TLS block landed at page offset 0x%lx, not 0x10\n",
                 static_cast<unsigned long>(block & 4095u));
    return 3;
  }
  std::printf("dynamic TLS block at page offset 0x10\n");
  std::fflush(stdout);
  return 0;
}
