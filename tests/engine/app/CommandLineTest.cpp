/*
 * Checks ParseCommandLine and CommandLineHelp by handing them argument lists directly, with no
 * program name in front. A parse gives either filled options or, with `options` unset, an error
 * text, so most tests look at `options` first and print `error` when it is missing. Accepted
 * values come first, then repeats, bad values and combinations that do not go together, above all
 * the options tied to --headless and --replay. A program can add options of its own as a list of
 * ExtraOption; the same list goes to the parser and to the help text. The tests share no state and
 * can run in any order.
 */
#include "engine/app/CommandLine.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// --stats and --script are refused without --headless, so the long list carries it; the window
// options are read in a second parse that leaves it out.
TEST(CommandLine, ReadsEveryOption) {
  auto r = ParseCommandLine({"--headless", "--scene", "Main Menu", "--seconds", "2.5", "--fps",
                             "30", "--script", "s.txt", "--prefs", "p.toml", "--seed", "42",
                             "--stats", "--content", "a", "--content", "b"});
  // An ASSERT, because the next line dereferences the options, which are unset when parsing is
  // refused.
  ASSERT_TRUE(r.options) << r.error;
  const CommandLine& o = *r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.stats);
  EXPECT_EQ(o.scene, "Main Menu");
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  // --seconds and --frames exclude each other, so with seconds read, frames has to stay unset.
  EXPECT_FALSE(o.frames);
  EXPECT_DOUBLE_EQ(o.fps, 30.0);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.prefs, "p.toml");
  EXPECT_EQ(*o.seed, 42u);
  // --content may be repeated; its folders are collected in the order given.
  ASSERT_EQ(o.contentDirs.size(), 2u);
  EXPECT_EQ(o.contentDirs[1], "b");
  // Neither was on the command line: these two are the defaults, and the window mode has one even
  // in a headless run.
  EXPECT_FALSE(o.render);
  EXPECT_EQ(o.windowMode, "windowed");

  auto windowed = ParseCommandLine({"--window", "borderless", "--vsync", "adaptive"});
  ASSERT_TRUE(windowed.options) << windowed.error;
  EXPECT_EQ(windowed.options->windowMode, "borderless");
  EXPECT_EQ(windowed.options->vsync, "adaptive");
  EXPECT_TRUE(ParseCommandLine({"--headless", "--render"}).options->render);
  EXPECT_TRUE(ParseCommandLine({"--version"}).options->version);
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options->version);
}

// The range is that of an unsigned 32-bit number: 4294967295 is 2^32 - 1, and one more must be
// refused rather than wrap round to 0.
TEST(CommandLine, SeedsAreDecimalFromZeroTo32BitMaximum) {
  EXPECT_EQ(*ParseCommandLine({"--seed", "0"}).options->seed, 0u);
  EXPECT_EQ(*ParseCommandLine({"--seed", "4294967295"}).options->seed, 4294967295u);
  // Texts a more lenient number reader could accept: -4294967295 would wrap to 1, "0x10" would be
  // 16, and "7 " would pass if trailing characters were ignored.
  for (const char* bad : {"-1", "-4294967295", "4294967296", "0x10", "1e3", "", "7 "}) {
    auto r = ParseCommandLine({"--seed", bad});
    EXPECT_FALSE(r.options) << bad;
    EXPECT_EQ(r.error, fmt::format("option --seed: '{}' is not a whole number from 0 to 4294967295", bad));
  }
}

// Both limits are inclusive: 86400 s is 24 * 3600, and one more second or one more frame than here
// is refused in the table of refusals below.
TEST(CommandLine, ARunMayLastUpToADayOfSimulatedTime) {
  EXPECT_DOUBLE_EQ(*ParseCommandLine({"--headless", "--seconds", "86400"}).options->seconds, 86400.0);
  EXPECT_EQ(*ParseCommandLine({"--headless", "--frames", "86400000"}).options->frames, 86400000);
}

// A repeat is refused even when both values agree, as with --seconds 1 twice, and for flags
// without a value. Options that need --headless have it in their row, so the repeat is the one
// thing left to refuse.
TEST(CommandLine, AnOptionGivenTwiceIsRefusedByName) {
  struct Case {
    std::vector<std::string> args;
    std::string repeated;
  };
  // `repeated` is the spelling the message must use. In the last row --help and -h count as one
  // option, and the message names the second spelling, the one that came too late.
  const Case cases[] = {
      {{"--headless", "--frames", "1", "--frames", "2"}, "--frames"},
      {{"--headless", "--seconds", "1", "--seconds", "1"}, "--seconds"},
      {{"--headless", "--fps", "30", "--fps", "60"}, "--fps"},
      {{"--headless", "--script", "a.txt", "--script", "b.txt"}, "--script"},
      {{"--headless", "--stats", "--stats"}, "--stats"},
      {{"--headless", "--render", "--render"}, "--render"},
      {{"--headless", "--headless"}, "--headless"},
      {{"--scene", "Park", "--scene", "Hills"}, "--scene"},
      {{"--prefs", "a.toml", "--prefs", "b.toml"}, "--prefs"},
      {{"--seed", "1", "--seed", "1"}, "--seed"},
      {{"--window", "borderless", "--window", "fullscreen"}, "--window"},
      {{"--size", "800x600", "--size", "800x600"}, "--size"},
      {{"--vsync", "on", "--vsync", "off"}, "--vsync"},
      {{"--help", "-h"}, "-h"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.options) << c.repeated;
    EXPECT_EQ(r.error, fmt::format("option {} is given more than once", c.repeated));
  }
  // --content is exempt from the rule: "a" given twice is kept twice, not merged, which makes
  // three entries.
  auto content = ParseCommandLine({"--content", "a", "--content", "b", "--content", "a"});
  ASSERT_TRUE(content.options) << content.error;
  EXPECT_EQ(content.options->contentDirs.size(), 3u);
}

TEST(CommandLine, RefusesWithAMessageNamingTheOptionAndValue) {
  struct Case {
    std::vector<std::string> args;
    // A piece of text the error must contain: the option, the refused value, the limit or part of
    // the reason, whichever the row is about. The rest of the wording is free to change.
    std::string mentions;
  };
  // Rows starting with --headless isolate one bad value or combination. Several rows without it
  // expect the message to name --headless, the option that was missing. In the row `--scene
  // --stats`, the second option must not be swallowed as the scene's name.
  const Case cases[] = {
      {{"--flying"}, "--flying"},
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--fps", "fast"}, "fast"},
      {{"--headless", "--seconds", "-1"}, "--seconds"},
      {{"--headless", "--frames", "1.5"}, "1.5"},
      // A run that would not end within a day of simulated time.
      {{"--headless", "--seconds", "86401"}, "86400"},
      {{"--headless", "--seconds", "1e308"}, "1e308"},
      {{"--headless", "--frames", "86400001"}, "86400000"},
      {{"--headless", "--frames", "9223372036854775807"}, "--frames"},
      {{"--headless", "--seed", "x"}, "--seed"},
      {{"--headless", "--scene"}, "--scene"},
      {{"--headless", "--scene", "--stats"}, "--scene"},
      {{"--headless", "--frames", "3", "--seconds", "1"}, "not both"},
      {{"--frames", "3"}, "--headless"},
      {{"--script", "x.txt"}, "--headless"},
      {{"--render"}, "--headless"},
      {{"--stats"}, "--stats"},
      {{"--window", "fullscreen", "--stats"}, "--headless"},
      {{"--window", "tiny"}, "tiny"},
      {{"--vsync", "sometimes"}, "sometimes"},
      {{"--record", "r.replay"}, "--headless"},
      {{"--replay", "r.replay"}, "--headless"},
      {{"--headless", "--record"}, "--record"},
      {{"--headless", "--replay", ""}, "--replay needs a file name"},
      // A replay brings its scene, input, seed and options along.
      {{"--headless", "--replay", "r.replay", "--script", "s.txt"}, "--replay plays the replay's own"},
      {{"--headless", "--replay", "r.replay", "--scene", "Park"}, "--replay plays the replay's own"},
      {{"--headless", "--replay", "r.replay", "--seed", "1"}, "--replay plays the replay's own"},
      {{"--headless", "--replay", "r.replay", "--record", "b.replay"}, "--replay plays the replay's own"},
      {{"--headless", "--replay", "r.replay", "--frames", "10"}, "--replay plays the replay's own"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.options) << c.args.front();
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// A recording may be combined with a chosen scene and script. A replay accepts --stats, unlike
// --scene, --script, --seed, --record and --frames, which the table above shows refused beside it.
TEST(CommandLine, RecordAndReplayNameTheirFiles) {
  auto r = ParseCommandLine({"--headless", "--scene", "Park", "--script", "s.txt", "--record", "out.replay"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->record, "out.replay");
  EXPECT_TRUE(r.options->replay.empty());
  r = ParseCommandLine({"--headless", "--replay", "in.replay", "--stats"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->replay, "in.replay");
}

// `withReplay` decides whether a program's option may stand beside --replay. It is left at its
// default for --mode, which is then refused with the same message as the built-in options, and set
// for --ghost-out, which passes.
TEST(CommandLine, AReplayTakesOnlyTheProgramOptionsThatChangeNothingItPlays) {
  std::vector<ExtraOption> extra(2);
  extra[0].name = "--mode";
  extra[0].valueName = "MODE";
  extra[1].name = "--ghost-out";
  extra[1].valueName = "FILE";
  extra[1].withReplay = true;
  auto r = ParseCommandLine({"--headless", "--replay", "in.replay", "--ghost-out", "g.ghost"}, extra);
  ASSERT_TRUE(r.options) << r.error;
  ASSERT_EQ(r.options->extra.size(), 1u);
  EXPECT_EQ(r.options->extra[0].second, "g.ghost");
  // The second list puts the permitted option before the refused one: finding one that is allowed
  // must not end the check.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--replay", "in.replay", "--mode", "circuit"},
        std::vector<std::string>{"--headless", "--replay", "in.replay", "--ghost-out", "g", "--mode", "circuit"}}) {
    r = ParseCommandLine(args, extra);
    EXPECT_FALSE(r.options) << args.back();
    EXPECT_NE(r.error.find("--replay plays the replay's own"), std::string::npos) << r.error;
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = CommandLineHelp("drone-game");
  for (const char* option : {"--help", "--scene", "--prefs", "--seed", "--content", "--headless",
                             "--seconds", "--frames", "--fps", "--script", "--stats", "--render",
                             "--window", "--vsync", "--record", "--replay"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The list of extra options belongs to each call: --mode is known to the parser only when the list
// is passed along, as the last refusal here shows.
TEST(CommandLine, ProgramOptionsAreTakenInOrderAndCheckedAgainstTheirChoices) {
  // Each entry gives the name, the placeholder shown in the help, the description and the
  // permitted values. An empty list of values, as for --tag, takes any text.
  const std::vector<ExtraOption> extra = {{"--mode", "MODE", "the game mode", {"free", "circuit", "random"}},
                                          {"--tag", "TEXT", "any text", {}}};
  auto r = ParseCommandLine({"--tag", "x y", "--mode", "circuit"}, extra);
  ASSERT_TRUE(r.options) << r.error;
  // Kept as pairs of name and value in command line order: --tag comes first here although `extra`
  // lists --mode first.
  EXPECT_EQ(r.options->extra, (std::vector<std::pair<std::string, std::string>>{
                                  {"--tag", "x y"}, {"--mode", "circuit"}}));

  // The repeat must be noticed although another option stands between the two.
  auto twice = ParseCommandLine({"--mode", "circuit", "--tag", "x y", "--mode", "free"}, extra);
  EXPECT_FALSE(twice.options);
  EXPECT_EQ(twice.error, "option --mode is given more than once");

  auto bad = ParseCommandLine({"--mode", "race"}, extra);
  EXPECT_FALSE(bad.options);
  EXPECT_EQ(bad.error, "option --mode: 'race' is not free, circuit or random");
  EXPECT_FALSE(ParseCommandLine({"--mode"}, extra).options) << "needs a value";
  EXPECT_FALSE(ParseCommandLine({"--mode", "free"}).options) << "unknown without the program's options";

  const std::string help = CommandLineHelp("drone-game", extra);
  EXPECT_NE(help.find("--mode MODE"), std::string::npos) << help;
  EXPECT_NE(help.find("the game mode"), std::string::npos);
}

}  // namespace
}  // namespace engine
