#pragma once
// Where the game window opens and how big: a size chosen for the display it opens on, and the
// size and mode the player last left it in, kept in a small file in the player's config folder.
// Pure apart from the file, so it is tested without a display.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class WindowMode { Windowed, Borderless, Fullscreen };

std::optional<WindowMode> WindowModeFromName(std::string_view name);
std::string_view WindowModeName(WindowMode mode);

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size the window opens at when nothing is given or remembered.
inline constexpr WindowSize kDefaultWindowSize{1280, 720};
// The smallest window the game opens (a smaller display gets what fits).
inline constexpr WindowSize kSmallestWindowSize{640, 360};
// The longest side a window may have, in pixels.
inline constexpr int kLargestWindowSide = 16384;

// The windowed size for a display whose usable area (without panels and docks) is `usable`.
// The window keeps a tenth of the area free for its frame and the desktop; without a remembered
// size it is 16:9, 1280 x 720 or two thirds of the display's height if that is more, shrunk to
// fit. A remembered size is kept when it fits and shrunk (keeping its shape) when it does not.
// An unknown display (0 or less) gets the remembered or the default size.
WindowSize ChooseWindowSize(WindowSize usable, std::optional<WindowSize> remembered = std::nullopt);

// "WxH" (e.g. "1280x720") with both sides whole numbers from 1 to kLargestWindowSide; nothing
// when the text is not such a pair.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

struct WindowSettings {
  WindowSize size = kDefaultWindowSize;  // the windowed size, also kept while full screen
  WindowMode mode = WindowMode::Windowed;
};

// Reads the settings file. Nothing when it is missing; nothing with `problem` set ("FILE: ...")
// when it cannot be read or holds a bad value.
std::optional<WindowSettings> ReadWindowSettings(const std::filesystem::path& file, std::string& problem);
// Replaces the file atomically, making its folder when needed. False with `problem` set.
bool WriteWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                         std::string& problem);

// A file of the program's own in the player's config folder ($XDG_CONFIG_HOME, or ~/.config):
// "<config>/<program>/<name>". Empty when neither is known.
std::filesystem::path UserConfigFile(std::string_view program, std::string_view name);

}  // namespace engine
