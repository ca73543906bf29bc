/*
 * Converts window modes and sizes to and from text, picks an opening size that fits the display,
 * and keeps the last size and mode in a TOML file. RunWindowed gets the path from UserConfigFile,
 * reads the settings before opening the window and writes them back to the same path after its
 * loop ends. The functions share no state; a failure comes back as an empty result, or as false
 * with a message in `problem`.
 */
#include "engine/app/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "engine/core/SettingTraits.h"
#include "engine/prefs/PrefDisk.h"

namespace engine {

std::optional<WindowMode> WindowModeFromName(std::string_view name) {
  if (name == "windowed") return WindowMode::Windowed;
  if (name == "borderless") return WindowMode::Borderless;
  if (name == "fullscreen") return WindowMode::Fullscreen;
  return std::nullopt;
}

// These names must match WindowModeFromName: WriteWindowSettings stores them and
// ReadWindowSettings rejects any other.
std::string_view WindowModeName(WindowMode mode) {
  switch (mode) {
    case WindowMode::Windowed: return "windowed";
    case WindowMode::Borderless: return "borderless";
    case WindowMode::Fullscreen: return "fullscreen";
  }
  return "windowed";
}

namespace {

// `size` shrunk, keeping its shape, until it fits in `room` (never grown).
WindowSize FitInside(WindowSize size, WindowSize room) {
  if (size.width <= room.width && size.height <= room.height) return size;
  const std::int64_t w = size.width, h = size.height;
  // Compares the two shapes by cross-multiplying in 64 bits, so no ratio is rounded. For 1280x720
  // in 1229x691, 884480 is not above 884880, so the height limits and the width becomes 884480 /
  // 720 = 1228.
  if (w * room.height > h * room.width) {  // the width limits
    // Division rounds down and could reach 0 for a very long, thin size, hence the floor of 1.
    return {room.width, std::max(1, static_cast<int>(h * room.width / w))};
  }
  return {std::max(1, static_cast<int>(w * room.height / h)), room.height};
}

}  // namespace

WindowSize ChooseWindowSize(WindowSize usable, std::optional<WindowSize> remembered) {
  // An unknown display returns the remembered size before any minimum is applied, so a size
  // without area has to be dropped first.
  if (remembered && (remembered->width <= 0 || remembered->height <= 0)) remembered.reset();
  if (usable.width <= 0 || usable.height <= 0) return remembered.value_or(kDefaultWindowSize);
  const WindowSize room{std::max(1, usable.width * 9 / 10), std::max(1, usable.height * 9 / 10)};
  WindowSize wanted;
  if (remembered) {
    // Each side is raised separately, so 1000x300 becomes 1000x360 and its shape changes.
    wanted = {std::max(remembered->width, kSmallestWindowSize.width),
              std::max(remembered->height, kSmallestWindowSize.height)};
  } else {
    // A 2560x1440 area gives height 960 and 1706x960, inside its 2304x1296 room. At 1366x768 the
    // 720 floor wins and FitInside shrinks the result.
    const int height = std::max(kDefaultWindowSize.height, usable.height * 2 / 3);
    wanted = {height * 16 / 9, height};
  }
  return FitInside(wanted, room);
}

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  std::int64_t w = 0, h = 0;
  if (!ParseInteger(text.substr(0, x), w) || !ParseInteger(text.substr(x + 1), h)) return std::nullopt;
  // Checked while still 64-bit, so the casts below cannot cut off a large value.
  if (w < 1 || h < 1 || w > kLargestWindowSide || h > kLargestWindowSide) return std::nullopt;
  return WindowSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<WindowSettings> ReadWindowSettings(const std::filesystem::path& file, std::string& problem) {
  // Cleared so that an empty result with an empty `problem` means a missing file, which
  // RunWindowed passes over silently.
  problem.clear();
  const PrefReadResult read = ReadPrefFile(file);
  if (read.status == PrefReadResult::Status::Missing) return std::nullopt;
  if (read.status != PrefReadResult::Status::Loaded) {
    problem = fmt::format("{}: cannot be read ({})", file.string(), read.reason);
    return std::nullopt;
  }
  toml::table root;
  try {
    root = toml::parse(read.text, file.string());
  } catch (const toml::parse_error& error) {
    problem = fmt::format("{}:{}: {}", file.string(), error.source().begin.line, error.description());
    return std::nullopt;
  }
  WindowSettings settings;
  for (const char* key : {"width", "height"}) {
    // An absent key also gives an empty value, so both sides are required.
    const std::optional<std::int64_t> value = root[key].value<std::int64_t>();
    if (!value || *value < 1 || *value > kLargestWindowSide) {
      problem = fmt::format("{}: '{}' must be a whole number of pixels from 1 to {}", file.string(), key,
                            kLargestWindowSide);
      return std::nullopt;
    }
    (std::string_view(key) == "width" ? settings.size.width : settings.size.height) = static_cast<int>(*value);
  }
  const std::optional<std::string> mode = root["mode"].value<std::string>();
  const std::optional<WindowMode> parsed = mode ? WindowModeFromName(*mode) : std::nullopt;
  if (!parsed) {
    problem = fmt::format("{}: 'mode' must be \"windowed\", \"borderless\" or \"fullscreen\"", file.string());
    return std::nullopt;
  }
  settings.mode = *parsed;
  return settings;
}

bool WriteWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                         std::string& problem) {
  std::error_code ec;
  // The error_code overload reports a failure in `ec` instead of throwing; the result depends on
  // the write below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string text = fmt::format(
      "# The game window as it was last left: its windowed size in pixels and its mode.\n"
      "width = {}\nheight = {}\nmode = \"{}\"\n",
      settings.size.width, settings.size.height, WindowModeName(settings.mode));
  std::string reason;
  if (!WritePrefFileAtomically(file, text, reason)) {
    problem = fmt::format("{}: cannot be written ({})", file.string(), reason);
    return false;
  }
  return true;
}

std::filesystem::path UserConfigFile(std::string_view program, std::string_view name) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is ignored and HOME is tried instead.
  if (config && *config && std::filesystem::path(config).is_absolute()) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  // Both names must be relative, because `/` with an absolute right side discards the base.
  return base / std::filesystem::path(program) / std::filesystem::path(name);
}

}  // namespace engine
