// The streamed Hills, through the game binary and its runner: a seed fixes the ring of tiles
// round the drone (their names and places, which are towns, and where the trees and houses stand
// once settled) and another seed gives other ground; a flight across fifty tile boundaries at
// the fastest drone's top speed keeps the ring whole (its frame times are printed for the
// record, not judged); and pictures from the chase camera by day and in the evening show trees
// and a hill town.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/DroneInfo.h"
#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::HasSubstr;
using testing::SizeIs;
using testing_support::ProgramResult;
using testing_support::RunProgram;

constexpr const char* kManager = "Terrain Manager";

// The value after " = " of the one line "field OBJECT TYPE.FIELD = VALUE" the run printed.
std::optional<std::string> FieldValue(const ProgramResult& r, const std::string& object, const std::string& field) {
  const std::string prefix = "field " + object + " " + field + " = ";
  const auto lines = r.Lines(prefix);
  if (lines.size() != 1) return std::nullopt;
  return lines.front().substr(prefix.size());
}

// The value of `key=` in the runner's stats line ("stats frames=.. frame_ms_p50=.."), or -1.
double Stat(const std::string& statsLine, const std::string& key) {
  const std::size_t at = statsLine.find(" " + key + "=");
  if (at == std::string::npos) return -1.0;
  return std::strtod(statsLine.c_str() + at + key.size() + 2, nullptr);
}

// The top speed of the fastest drone in the catalogue.
float TopSpeed() {
  float fastest = 0.0f;
  for (int drone = static_cast<int>(game::Drone::Micro_CX); drone <= static_cast<int>(game::Drone::Spectre); ++drone) {
    fastest = std::max(fastest, game::DroneInfo::GetDroneInfo(drone).Speed);
  }
  return fastest;
}

// The ring as the level sets it up: tiles on each side of the centre and their spacing.
struct Ring {
  int buffer = 0;
  float spacing = 0.0f;
  int Count() const { return 2 * buffer + 1; }
};

std::string TileName(int x, int z) { return fmt::format("Plane {},{}", x, z); }
std::string TilePath(int x, int z) { return fmt::format("\"{}/{}\"", kManager, TileName(x, z)); }

// "(r,g,b,a)" as printed for a colour field, as "#RRGGBB" for the runner's set command.
std::string HexColour(const std::string& described) {
  std::array<float, 3> c{};
  const char* at = described.c_str() + described.find('(') + 1;
  for (float& channel : c) {
    char* next = nullptr;
    channel = std::strtof(at, &next);
    at = next + 1;
  }
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(c[0]), byte(c[1]), byte(c[2]));
}

// What a picture of the hills is made of, counted pixel by pixel.
struct PictureCounts {
  int roofs = 0;     // the red clay roofs of the stone houses (nothing else in the hills is red)
  int conifers = 0;  // pine crowns: a dark blue-green, bluer and darker than any grass
  double redOverBlue = 0.0;  // the mean of red minus blue: the sky's (and the fog's) warmth
};

PictureCounts Count(const testing_support::PngPicture& picture) {
  PictureCounts counts;
  double warmth = 0.0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto c = picture.At(x, y);
      if (c[0] > c[1] + 45 && c[0] > c[2] + 55) ++counts.roofs;
      if (c[1] > c[0] + 12 && c[1] > c[2] + 8 && c[1] < 75 && c[2] > c[0]) ++counts.conifers;
      warmth += c[0] - c[2];
    }
  }
  counts.redOverBlue = warmth / (static_cast<double>(picture.width) * picture.height);
  return counts;
}

class HillsStreaming : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("hills"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A headless free flight in Hills with `script`, seeded with `seed`.
  ProgramResult Play(const std::string& script, int seed, std::vector<std::string> extra = {}) {
    const std::string file = fmt::format("{}/script{}.txt", dir_, runs_++);
    testing_support::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--scene", "Hills", "--mode", "free", "--script", file,
                                     "--prefs", dir_ + "/prefs.toml", "--seed", std::to_string(seed)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(DRONE_GAME_BINARY, args);
  }

  // The same under a virtual display with the real renderer, for pictures.
  ProgramResult PlayRendered(const std::string& script, int seed, std::vector<std::string> extra = {}) {
    const std::string file = fmt::format("{}/script{}.txt", dir_, runs_++);
    testing_support::WriteFile(file, script);
    std::vector<std::string> args = {"--headless",
                                     "--render", "--scene", "Hills", "--mode", "free", "--script", file,
                                     "--prefs", dir_ + "/prefs.toml", "--seed", std::to_string(seed)};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args);
  }

  // The ring's shape, read from the running level's streamer.
  Ring ReadRing() {
    const std::string m = fmt::format("\"{}\"", kManager);
    auto r = Play("at 0.1 print " + m + " TerrainGenerator.buffer\nat 0.1 print " + m +
                      " TerrainGenerator.planeSize\nat 0.1 print " + m + " TerrainGenerator.ScaleFactor\nat 0.1 quit\n",
                  1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Ring ring;
    ring.buffer = std::atoi(FieldValue(r, kManager, "TerrainGenerator.buffer").value_or("0").c_str());
    const float planeSize = std::strtof(FieldValue(r, kManager, "TerrainGenerator.planeSize").value_or("0").c_str(), nullptr);
    const int scale = std::atoi(FieldValue(r, kManager, "TerrainGenerator.ScaleFactor").value_or("0").c_str());
    ring.spacing = planeSize * static_cast<float>(scale);
    return ring;
  }

  // What a run sees of the ring round the start a second in: the streamer's seed, every tile
  // (its place and its biome) and the first tree and houses of each kind, settled on the ground.
  ProgramResult Snapshot(const Ring& ring, int seed) {
    std::ostringstream script;
    script << "at 1 print \"" << kManager << "\" TerrainGenerator.Seed\n";
    for (int x = -ring.buffer; x <= ring.buffer; ++x) {
      for (int z = -ring.buffer; z <= ring.buffer; ++z) {
        script << "at 1 print " << TilePath(x, z) << "\n";
        script << "at 1 print " << TilePath(x, z) << " TerrainChunk.biome\n";
      }
    }
    for (const char* placed : {"Pine", "Oak", "Birch", "Cottage", "\"Stone House\""}) script << "at 1 print " << placed << "\n";
    script << "at 1 quit\n";
    return Play(script.str(), seed);
  }

  std::string dir_;
  int runs_ = 0;
};

TEST_F(HillsStreaming, ASeedFixesTheRingItsTownsAndWhatStandsOnIt) {
  const Ring ring = ReadRing();
  ASSERT_GE(ring.buffer, 3);
  ASSERT_GT(ring.spacing, 0.0f);

  const ProgramResult first = Snapshot(ring, 11), again = Snapshot(ring, 11), other = Snapshot(ring, 12);
  for (const ProgramResult* r : {&first, &again, &other}) ASSERT_EQ(r->exitCode, 0) << r->err;

  // Every tile of the ring is there, named after its indices and placed at them.
  const auto tiles = first.Lines("object Plane ");
  ASSERT_THAT(tiles, SizeIs(ring.Count() * ring.Count()));
  EXPECT_THAT(tiles, testing::Contains(HasSubstr(fmt::format("object {} active=1 pos=({:.3f},0.000,{:.3f})",
                                                             TileName(ring.buffer, -ring.buffer),
                                                             ring.spacing * static_cast<float>(ring.buffer),
                                                             -ring.spacing * static_cast<float>(ring.buffer)))));
  // Towns and wooded tiles both occur in a ring this size.
  const auto biomes = first.Lines("field Plane ");
  ASSERT_THAT(biomes, SizeIs(tiles.size()));
  EXPECT_THAT(biomes, testing::Contains(HasSubstr("= Town")));
  EXPECT_THAT(biomes, testing::Contains(HasSubstr("= Trees")));

  // The same seed: the same lines, line for line.
  EXPECT_EQ(first.Lines("object "), again.Lines("object "));
  EXPECT_EQ(first.Lines("field "), again.Lines("field "));

  // Another seed: another terrain seed, and trees and houses elsewhere or at other heights.
  EXPECT_NE(FieldValue(first, kManager, "TerrainGenerator.Seed"), FieldValue(other, kManager, "TerrainGenerator.Seed"));
  auto placed = [](const ProgramResult& r) {
    std::vector<std::string> lines;
    for (const std::string& line : r.Lines("object ")) {
      if (line.rfind("object Plane ", 0) != 0) lines.push_back(line);
    }
    return lines;
  };
  ASSERT_THAT(placed(first), SizeIs(5));
  const auto a = placed(first), b = placed(other);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]) << "the same placement under two seeds";
  // Whatever the seed, what stands on the ground stands below the height it was dropped from.
  for (const std::string& line : a) {
    const std::size_t pos = line.find("pos=(");
    ASSERT_NE(pos, std::string::npos) << line;
    const std::size_t comma = line.find(',', pos);
    EXPECT_LT(std::strtod(line.c_str() + comma + 1, nullptr), 50.0) << "not settled: " << line;
  }
}

TEST_F(HillsStreaming, AFlightAcrossFiftyTileBoundariesAtTopSpeedKeepsTheRingWhole) {
  const Ring ring = ReadRing();
  ASSERT_GT(ring.spacing, 0.0f);
  const float speed = TopSpeed();
  ASSERT_GT(speed, 0.0f);
  constexpr int kFps = 60, kBoundaries = 50;
  // East at top speed, one frame at a time, high above any ground: the first boundary is half a
  // tile out, then one every tile.
  const double distance = ring.spacing * (kBoundaries - 0.5) + ring.spacing * 0.25;
  const int frames = static_cast<int>(std::ceil(distance / (speed / kFps)));
  std::ostringstream script;
  for (int k = 0; k <= frames; ++k) {
    script << fmt::format("at {:.6f} set Drone position {:.3f} 180 0\n", 1.0 + (k + 0.5) / kFps,
                          static_cast<double>(speed) * k / kFps);
  }
  const double end = 1.0 + (frames + 2.0) / kFps;
  const int centre = kBoundaries;
  script << fmt::format("at {:.6f} print \"{}\" TerrainGenerator.tileX\n", end, kManager);
  script << fmt::format("at {:.6f} print \"{}\" TerrainGenerator.planeCount\n", end, kManager);
  script << fmt::format("at {:.6f} print {}\n", end, TilePath(centre + ring.buffer, ring.buffer));
  script << fmt::format("at {:.6f} print {}\n", end, TilePath(centre - ring.buffer, -ring.buffer));
  script << fmt::format("at {:.6f} quit\n", end);
  auto r = Play(script.str(), 5, {"--fps", std::to_string(kFps), "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // One shift per boundary, each logged with the new and the old centre; the ring ends centred
  // on the last tile, whole, its far columns freshly made.
  const auto moves = r.Lines("log MOVE: ");
  ASSERT_THAT(moves, SizeIs(kBoundaries));
  EXPECT_EQ(moves.front(), "log MOVE: 1 0");
  EXPECT_EQ(moves.back(), fmt::format("log MOVE: {} {}", centre, centre - 1));
  EXPECT_EQ(FieldValue(r, kManager, "TerrainGenerator.tileX"), std::to_string(centre));
  EXPECT_EQ(FieldValue(r, kManager, "TerrainGenerator.planeCount"), std::to_string(ring.Count()));
  EXPECT_THAT(r.Lines("object Plane "), SizeIs(2));
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr("rror"))));

  // For the record: how long the frames took (wall clock), boundary frames among them.
  const auto stats = r.Lines("stats ");
  ASSERT_THAT(stats, SizeIs(1));
  std::cout << "Hills flight, " << kBoundaries << " boundaries at " << speed << " units/s: " << stats.front() << "\n";
  RecordProperty("frame_ms_p50", fmt::format("{:.3f}", Stat(stats.front(), "frame_ms_p50")));
  RecordProperty("frame_ms_p99", fmt::format("{:.3f}", Stat(stats.front(), "frame_ms_p99")));
  RecordProperty("frame_ms_max", fmt::format("{:.3f}", Stat(stats.front(), "frame_ms_max")));
}

TEST_F(HillsStreaming, PicturesFromTheChaseCameraShowTreesAndATownByDayAndInTheEvening) {
  constexpr int kSeed = 7;
  const Ring ring = ReadRing();
  ASSERT_GT(ring.spacing, 0.0f);

  // First, without pictures: the sky's colours and which tiles of the ring are towns.
  std::ostringstream look;
  look << "at 0.5 print \"Sky Manager\" SkyManager.DayColour\nat 0.5 print \"Sky Manager\" SkyManager.EveningColour\n";
  for (int x = -ring.buffer; x <= ring.buffer; ++x) {
    for (int z = -ring.buffer; z <= ring.buffer; ++z) look << "at 0.5 print " << TilePath(x, z) << " TerrainChunk.biome\n";
  }
  look << "at 0.5 quit\n";
  const auto first = Play(look.str(), kSeed);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto day = FieldValue(first, "Sky Manager", "SkyManager.DayColour");
  const auto evening = FieldValue(first, "Sky Manager", "SkyManager.EveningColour");
  ASSERT_TRUE(day && evening) << first.out;
  std::optional<std::array<int, 2>> town;
  for (int reach = 0; reach <= ring.buffer && !town; ++reach) {
    for (int x = -reach; x <= reach && !town; ++x) {
      for (int z = -reach; z <= reach && !town; ++z) {
        if (std::max(std::abs(x), std::abs(z)) != reach) continue;
        if (FieldValue(first, TileName(x, z), "TerrainChunk.biome") == "Town") town = std::array<int, 2>{x, z};
      }
    }
  }
  ASSERT_TRUE(town) << "no town in the ring for seed " << kSeed;

  // Then the pictures: the drone held still 40 up over the town tile, facing north over it, the
  // interface hidden (F12); the ring follows one frame and at most one tile at a time, so the
  // tiles already made, the town among them, stay as they are.
  constexpr int kFps = 20;
  const float targetX = ring.spacing * (static_cast<float>((*town)[0]) + 0.45f);
  const float targetZ = ring.spacing * (static_cast<float>((*town)[1]) + 0.3f);
  std::ostringstream script;
  script << "at 0.2 call Drone Rigidbody.SetKinematic true\nat 0.2 key down F12\nat 0.3 key up F12\n";
  double t = 0.3 + 0.5 / kFps;
  float x = 0.0f, z = 0.0f;
  const float step = ring.spacing * 0.75f;
  auto moveTo = [&](float nx, float nz) {
    script << fmt::format("at {:.4f} set Drone position {:.2f} 40 {:.2f}\n", t, nx, nz);
    t += 1.0 / kFps;
  };
  while (x != targetX) moveTo(x = std::abs(targetX - x) <= step ? targetX : x + std::copysign(step, targetX - x), z);
  while (z != targetZ) moveTo(x, z = std::abs(targetZ - z) <= step ? targetZ : z + std::copysign(step, targetZ - z));
  script << fmt::format("at {:.4f} set Drone rotation 0 0 0\nat {:.4f} call \"Chase Camera\" ChaseCam.JumpToPosition\n", t, t);
  // The sky's own blend starts 5 s in; from then on the phase, its colour and the fog can be set.
  const std::string shots[] = {dir_ + "/hills-day.png", dir_ + "/hills-evening.png"};
  const std::string phases[] = {"Day", "Evening"};
  const std::string colours[] = {HexColour(*day), HexColour(*evening)};
  for (int i = 0; i < 2; ++i) {
    const double at = 5.5 + i;
    for (const char* field : {"currentColour", "targetColour"}) {
      script << fmt::format("at {:.2f} set \"Sky Manager\" SkyManager.{} \"{}\"\n", at, field, colours[i]);
    }
    script << fmt::format("at {:.2f} set \"Sky Manager\" SkyManager.TimeOfDay {}\n", at, phases[i]);
    script << fmt::format("at {:.2f} screenshot {}\n", at + 0.3, shots[i]);
  }
  script << "at 6.9 quit\n";
  const auto r = PlayRendered(script.str(), kSeed, {"--fps", std::to_string(kFps)});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  PictureCounts counts[2];
  for (int i = 0; i < 2; ++i) {
    const auto picture = testing_support::LoadPng(shots[i]);
    ASSERT_TRUE(picture.pixels) << r.out;
    ASSERT_EQ(picture.width, 1280);
    counts[i] = Count(picture);
    if (const char* keep = std::getenv("DRONE_KEEP_PICTURES")) {
      std::filesystem::copy_file(shots[i], std::string(keep) + "/" + std::filesystem::path(shots[i]).filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_GT(counts[i].roofs, 300) << phases[i] << ": no town in view";
    EXPECT_GT(counts[i].conifers, 300) << phases[i] << ": no pines in view";
  }
  // The evening's warm sky and fog show across the picture.
  EXPECT_GT(counts[1].redOverBlue, counts[0].redOverBlue + 5.0)
      << "day " << counts[0].redOverBlue << ", evening " << counts[1].redOverBlue;
}

}  // namespace
