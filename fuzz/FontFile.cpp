// Any bytes as the TrueType file a font data file names: checked, then baked at a small and a
// large size step. A file that is not a font is refused; nothing may crash on the way.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> ttf(data, data + size);
  if (!engine::IsTrueTypeFont(ttf)) return 0;
  for (int pixelSize : {12, 48}) {
    std::string error;
    const std::unique_ptr<engine::FontFace> face = engine::BakeTrueTypeFace(ttf, pixelSize, error);
    if (!face && error.empty()) {
      std::fprintf(stderr, "a refused font gave no message\n");
      std::abort();
    }
  }
  return 0;
}
