// drone-game-icons: writes the game's icons into a folder at build time, for installing:
// drone-game.png (256 px, drawn by our code) and drone-game.svg (the same shapes).
// Usage: drone-game-icons FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb/stb_image_write.h>

#include "game/desktop/GameIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  constexpr int kSize = 256;
  const auto pixels = game::DrawGameIcon(kSize);
  const std::string png = (folder / "drone-game.png").string();
  if (!stbi_write_png(png.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], png.c_str());
    return 1;
  }
  std::ofstream svg(folder / "drone-game.svg", std::ios::trunc);
  svg << game::GameIconSvg();
  if (!svg.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / "drone-game.svg").string().c_str());
    return 1;
  }
  return 0;
}
