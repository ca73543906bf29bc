/*
 * Turns the argument list into a CommandLine, or into one message about the first fault found.
 * ParseCommandLine walks the arguments with a Cursor, which fetches an option's value and steps
 * past it. Rules about combinations are checked after the walk, so the order of the options does
 * not matter to them. Names the engine does not know are looked up in the caller's extra list;
 * CommandLineHelp prints the same kind of list, so both calls should be given the same one.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "engine/core/SettingTraits.h"

namespace engine {

std::string CommandLineHelp(const std::string& program, const std::vector<ExtraOption>& extra) {
  // This is a format string: a literal brace added to the text must be doubled.
  std::string text = fmt::format(
      "Usage: {0} [options]\n"
      "\n"
      "A drone-flying game. Without options it opens a window and starts at the splash screen.\n"
      "\n"
      "Options:\n"
      "  --help              show this help and exit\n"
      "  --version           show the program's name and version and exit\n"
      "  --scene NAME        start in the scene NAME instead of the first scene\n"
      "  --prefs FILE        keep the saved state in FILE instead of the user's data folder\n"
      "  --seed N            seed every random source with N (0 to 4294967295): a run with\n"
      "                      the same seed and script plays out the same\n"
      "  --content DIR       also look for scenes and templates in DIR (searched first;\n"
      "                      may be given more than once)\n"
      "  --headless          run without window or sound, at a fixed frame time, printing\n"
      "                      the log as 'log TEXT' lines (needs --scene or the start scene)\n"
      "  --seconds S         headless: stop after S seconds of simulated time (at most 86400)\n"
      "  --frames N          headless: stop after N frames (at most 86400000)\n"
      "  --fps F             headless: frames per simulated second (default 60)\n"
      "  --script FILE       headless: play the timed commands in FILE\n"
      "  --record FILE       headless: record the run's input to the replay FILE\n"
      "  --replay FILE       headless: play the replay FILE (its level, mode, drone and saved\n"
      "                      state), printing its state checks as 'hash FRAME HEX'; exits 3\n"
      "                      at the first frame that differs from the recording\n"
      "  --watch FILE        watch the replay FILE in the viewer once the first scene loaded\n"
      "                      (headless: the script's input reaches the viewer until it is left)\n"
      "  --render            headless: draw every frame with the real renderer (in a hidden\n"
      "                      window; with no display, through the offscreen driver) so that\n"
      "                      scripts can take screenshots and --stats counts draw calls\n"
      "  --window MODE       windowed, borderless or fullscreen (F11 or Alt+Enter cycles);\n"
      "                      without it, the mode the window was last left in\n"
      "  --size WxH          the window's size in pixels (headless: the picture's size);\n"
      "                      without it, the last size, fitted to the display\n"
      "  --vsync MODE        on, off or adaptive\n"
      "  --stats             headless: print frame statistics at exit\n",
      program);
  for (const ExtraOption& option : extra) {
    const std::string head = option.name + " " + option.valueName;
    // Two spaces, a 19-wide column and one more space put the help at the same column as in the
    // fixed text above. A longer head is not cut; it pushes its help to the right.
    text += fmt::format("  {:<19} {}\n", head, option.help);
  }
  return text;
}

namespace {

// A headless run ends within a day of simulated time, as a script's times do, or within as many
// frames as a day at 1000 frames a second: a typo cannot start a run that never ends.
constexpr double kLongestRunSeconds = 86400.0;
constexpr std::int64_t kMostRunFrames = 86'400'000;

// Joins the choices for a message: "a", "a or b", "a, b or c". An empty list gives an empty
// string.
std::string ChoiceList(const std::vector<std::string>& choices) {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " or " : ", ";
    list += choices[i];
  }
  return list;
}

}  // namespace

namespace {

// The position is shared between the parsing loop and Value. The arguments are held by reference
// and must outlive the cursor.
struct Cursor {
  const std::vector<std::string>& args;
  std::size_t i = 0;
  std::string error;

  // On success i rests on the value, so the loop's own increment moves on to the next option. On
  // failure i and out are left untouched.
  bool Value(const std::string& option, std::string& out) {
    // An argument that begins with "--" and has more after it is taken for the next option, so
    // "--scene --headless" reports a missing value. "-5" and a bare "--" pass as values, and so
    // does an empty string, which is why some options test for that themselves.
    if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) {
      error = fmt::format("option {} needs a value", option);
      return false;
    }
    out = args[++i];
    return true;
  }
};

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, const std::vector<ExtraOption>& extra) {
  CommandLine options;
  Cursor cursor{args, 0, {}};
  // A failed result has no options at all, so a caller cannot use a half-filled set by mistake.
  auto fail = [](std::string message) { return CommandLineResult{std::nullopt, std::move(message)}; };
  // Option names seen so far, with -h stored as --help so that giving both counts as a repeat.
  // Values do not get in here, because the cursor has stepped past them.
  std::set<std::string> given;
  for (cursor.i = 0; cursor.i < args.size(); ++cursor.i) {
    // Refers to the argument itself, not to the cursor's position, so it still names the option
    // after Value has moved on.
    const std::string& arg = args[cursor.i];
    std::string value;
    // A second value would silently replace the first; only --content adds up.
    if (arg != "--content" && !given.insert(arg == "-h" ? "--help" : arg).second) {
      return fail(fmt::format("option {} is given more than once", arg));
    }
    if (arg == "--help" || arg == "-h") {
      // Only sets a flag. The remaining arguments are still checked, so a bad option next to
      // --help is an error.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--render") {
      options.render = true;
    } else if (arg == "--window") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      if (value != "windowed" && value != "borderless" && value != "fullscreen") {
        return fail(fmt::format("option --window: '{}' is not windowed, borderless or fullscreen", value));
      }
      options.windowMode = value;
      // Tells an explicit "--window windowed" from the default, which is the same string.
      options.windowModeGiven = true;
    } else if (arg == "--size") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      const std::optional<WindowSize> size = ParseWindowSize(value);
      if (!size) {
        return fail(fmt::format("option --size: '{}' is not WIDTHxHEIGHT in pixels (each 1 to {})", value,
                                kLargestWindowSide));
      }
      options.windowSize = size;
    } else if (arg == "--vsync") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      if (value != "on" && value != "off" && value != "adaptive") {
        return fail(fmt::format("option --vsync: '{}' is not on, off or adaptive", value));
      }
      options.vsync = value;
    } else if (arg == "--scene") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      // An empty scene in CommandLine stands for the start scene, so an empty name would pass as
      // if the option had not been given.
      if (value.empty()) return fail("option --scene needs a scene name");
      options.scene = value;
    } else if (arg == "--seconds") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      double s = 0.0;
      // NaN would slip through both range comparisons, so the finite test is needed. Zero is
      // allowed.
      if (!ParseNumber(value, s) || !std::isfinite(s) || s < 0.0 || s > kLongestRunSeconds) {
        return fail(fmt::format("option --seconds: '{}' is not a number of seconds from 0 to {:g}", value,
                                kLongestRunSeconds));
      }
      options.seconds = s;
    } else if (arg == "--frames") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      std::int64_t n = 0;
      if (!ParseInteger(value, n) || n < 0 || n > kMostRunFrames) {
        return fail(fmt::format("option --frames: '{}' is not a whole number of frames from 0 to {}", value,
                                kMostRunFrames));
      }
      options.frames = n;
    } else if (arg == "--fps") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      double f = 0.0;
      // The lower limit keeps a simulated frame to one second at most and rules out a division by
      // zero; the upper one makes it at least 0.1 ms.
      if (!ParseNumber(value, f) || !std::isfinite(f) || f < 1.0 || f > 10000.0) {
        return fail(fmt::format("option --fps: '{}' is not a frame rate from 1 to 10000", value));
      }
      options.fps = f;
    } else if (arg == "--script") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      options.script = value;
    } else if (arg == "--watch") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      if (value.empty()) return fail("option --watch needs a file name");
      options.watch = value;
    } else if (arg == "--record" || arg == "--replay") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      // The checks after the loop read an empty path as "not given", so an empty name must be
      // stopped here or it would escape them.
      if (value.empty()) return fail(fmt::format("option {} needs a file name", arg));
      (arg == "--record" ? options.record : options.replay) = value;
    } else if (arg == "--prefs") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      if (value.empty()) return fail("option --prefs needs a file name");
      options.prefs = value;
    } else if (arg == "--seed") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      std::int64_t n = 0;
      // Read as 64 bits so that 4294967296 is seen to be too large; narrowed first, it would wrap
      // to 0.
      if (!ParseInteger(value, n) || n < 0 || n > std::numeric_limits<std::uint32_t>::max()) {
        return fail(fmt::format("option --seed: '{}' is not a whole number from 0 to {}", value,
                                std::numeric_limits<std::uint32_t>::max()));
      }
      options.seed = static_cast<std::uint32_t>(n);
    } else if (arg == "--content") {
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      // Each use appends, keeping the directories in the order given.
      options.contentDirs.emplace_back(value);
    } else {
      // Reached only when no engine option matched, so an extra option with an engine option's
      // name would never be seen. If two extras share a name, the later one is used.
      const ExtraOption* option = nullptr;
      for (const ExtraOption& candidate : extra) {
        if (candidate.name == arg) option = &candidate;
      }
      if (!option) return fail(fmt::format("unknown option '{}' (see --help)", arg));
      if (!cursor.Value(arg, value)) return fail(cursor.error);
      // An empty choice list accepts any value; otherwise the match is exact, including case.
      if (!option->choices.empty() &&
          std::find(option->choices.begin(), option->choices.end(), value) == option->choices.end()) {
        return fail(fmt::format("option {}: '{}' is not {}", arg, value, ChoiceList(option->choices)));
      }
      options.extra.emplace_back(arg, value);
    }
  }
  // What counts is that both were given, not their values: "--seconds 0 --frames 0" is refused
  // too.
  if (options.seconds && options.frames) return fail("give --seconds or --frames, not both");
  if (!options.headless) {
    // Seconds and frames are optionals, so "--frames 0" counts as given and is refused without
    // --headless.
    if (options.seconds || options.frames || !options.script.empty() || options.render ||
        options.stats || !options.record.empty() || !options.replay.empty()) {
      return fail("--seconds, --frames, --script, --record, --replay, --render and --stats belong to --headless runs");
    }
  }
  if (!options.replay.empty()) {
    // A replay brings its own scene, input, time steps, seed and saved state.
    const bool gameOptions = std::any_of(options.extra.begin(), options.extra.end(), [&](const auto& option) {
      // A given extra option conflicts with the replay unless its entry in the list has withReplay
      // set. One such option without it is enough to make gameOptions true.
      return std::none_of(extra.begin(), extra.end(),
                          [&](const ExtraOption& o) { return o.name == option.first && o.withReplay; });
    });
    // A replay without --headless has already been refused above, so this concerns headless runs
    // only. The seed is tested for presence, so "--seed 0" conflicts as well.
    if (!options.script.empty() || !options.record.empty() || !options.scene.empty() || options.seed || !options.watch.empty() ||
        options.seconds || options.frames || gameOptions || options.render) {
      return fail("--replay plays the replay's own scene, input, seed and options: give it without --script, "
                  "--record, --scene, --seed, --watch, --seconds, --frames, --render or game options");
    }
  }
  return CommandLineResult{options, {}};
}

}  // namespace engine
