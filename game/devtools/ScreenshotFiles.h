#pragma once
// Where the developer screenshots go and what they are called: a folder of the game's own in
// the player's pictures folder, "Screenshot N.png" for the random names and "screenshotN.png"
// for the numbered ones.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Log;
class Renderer;
}  // namespace engine

namespace game {

// The pictures folder's drone-game folder. The pictures folder is $XDG_PICTURES_DIR when that is
// an absolute path, else the one the desktop's user-dirs.dirs names, else ~/Pictures.
std::filesystem::path ScreenshotFolder();

std::string RandomScreenshotName(std::int32_t number);
std::string NumberedScreenshotName(std::int32_t number);

// Whether anything at all sits at that path, a dangling symbolic link included: writing there
// would replace it or write through it.
bool NameTaken(const std::filesystem::path& file);

// Asks the renderer for the next frame as `file` and logs the name. A renderer that draws
// nothing (a headless run without --render) writes no file, and the line says so.
void CaptureScreenshot(engine::Renderer& renderer, const engine::Log& log, const std::filesystem::path& file);

}  // namespace game
