/*
 * Converts a ghost run to a line-based text and back, and moves that text to and from disk.
 * Reading splits the text into lines and the lines into words; the first word picks the field and
 * a LineReader checks the numbers. The first problem ends the parse with a message naming the
 * source and, where one line is to blame, its number, so a caller gets a complete run or none.
 * Checks that span several lines wait until the whole text is read.
 */
#include "game/gameplay/GhostRunFile.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SettingTraits.h"
#include "engine/core/TextFile.h"
#include "engine/prefs/PrefDisk.h"

namespace game {

using namespace engine;

namespace {

constexpr std::string_view kMagic = "drone-ghost";
// A five-minute run at the finest step is a few MiB of text.
constexpr std::size_t kMaxGhostFileBytes = 64u << 20;

// The words are views into the line, so the text behind it must outlive them. Counting '\r' as a
// blank lets files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    // Trailing blanks leave an empty span here, which is not a word.
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Reads one line's numbers; the message names the first that is not a finite number.
class LineReader {
 public:
  LineReader(std::string_view name, int line) : name_(name), line_(line) {}

  std::string Problem(std::string_view what) const { return fmt::format("{}:{}: {}", name_, line_, what); }

  bool Seconds(std::string_view word, std::string_view what, double& out, std::string& error) const {
    // The finite test is needed besides the parse, because NaN would slip past the comparison with
    // 0 below.
    if (!ParseNumber(word, out) || !std::isfinite(out)) {
      error = Problem(fmt::format("{} '{}' is not a finite number", what, word));
      return false;
    }
    if (out < 0.0) {
      error = Problem(fmt::format("{} {} is before the start", what, word));
      return false;
    }
    return true;
  }

  bool Float(std::string_view word, std::string_view what, float& out, std::string& error) const {
    // ParseFloat answers with a problem when it fails, so a true result is the failure and holds
    // the reason.
    if (ReflectResult r = ParseFloat(word, out)) {
      error = Problem(fmt::format("{}: {}", what, *r));
      return false;
    }
    return true;
  }

 private:
  // Only a view: the reader must not outlive the name it was given.
  std::string_view name_;
  int line_;
};

GhostFileResult Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::string GhostRunText(const GhostRun& run) {
  // fmt writes the shortest digits that read back to the same value, so numbers survive the trip
  // through text unchanged.
  std::string text = fmt::format("{} {}\nlevel {}\ndrone {}\nstep {}\ntime {}\n", kMagic, kGhostFileVersion, run.level,
                                 run.drone, run.step, run.finalTime);
  for (double goal : run.goalTimes) text += fmt::format("goal {}\n", goal);
  for (const GhostPose& p : run.poses) {
    // The rotation is written with w first; the parser takes its fields in this same order.
    text += fmt::format("pose {} {} {} {} {} {} {} {}\n", p.position.x, p.position.y, p.position.z, p.rotation.w,
                        p.rotation.x, p.rotation.y, p.rotation.z, p.rotorSpeed);
  }
  return text;
}

GhostFileResult ParseGhostRun(std::string_view text, std::string_view name) {
  GhostRun run;
  bool sawHeader = false, sawLevel = false, sawDrone = false, sawStep = false, sawTime = false;
  int lineNo = 0;
  std::size_t at = 0;
  // The <= lets an empty text through for one pass, which finds no words and ends in the "empty"
  // message after the loop.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    // A '#' starts a comment anywhere in a line, so a line with nothing before it counts as blank.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const LineReader reader(name, lineNo);
    std::string error;
    // The header must be the first line with words; the lines after it may come in any order. A
    // repeated level, drone, step or time replaces the earlier one, while goals and poses add up.
    if (!sawHeader) {
      if (w[0] != kMagic || w.size() != 2) return Refuse(reader.Problem("not a ghost file (it must begin with \"drone-ghost 1\")"));
      std::int64_t version = 0;
      if (!ParseInteger(w[1], version) || version < 1) return Refuse(reader.Problem(fmt::format("version '{}' is not a version number", w[1])));
      if (version > kGhostFileVersion) {
        return Refuse(reader.Problem(fmt::format("version {} is newer than this game reads ({})", version, kGhostFileVersion)));
      }
      sawHeader = true;
      continue;
    }
    const std::string_view key = w[0];
    // Counts the words after the key and has to run before w[1] and later words are read, which is
    // why it stands first in the conditions below. A pose with 7 numbers gives "'pose' takes 8
    // values, not 7".
    auto expect = [&](std::size_t values) {
      if (w.size() == values + 1) return true;
      error = reader.Problem(fmt::format("'{}' takes {} value{}, not {}", key, values, values == 1 ? "" : "s", w.size() - 1));
      return false;
    };
    if (key == "level") {
      if (!expect(1)) return Refuse(error);
      run.level = std::string(w[1]);
      sawLevel = true;
    } else if (key == "drone") {
      if (!expect(1)) return Refuse(error);
      std::int64_t drone = -1;
      if (!ParseInteger(w[1], drone) || drone < 0 || drone > 7) {
        return Refuse(reader.Problem(fmt::format("drone '{}' is not a drone model (0 to 7)", w[1])));
      }
      run.drone = static_cast<std::int32_t>(drone);
      sawDrone = true;
    } else if (key == "step") {
      if (!expect(1) || !reader.Seconds(w[1], "step", run.step, error)) return Refuse(error);
      // Seconds lets 0 through, so the lower bound here is what keeps the step above zero.
      if (run.step < 0.001 || run.step > 1.0) return Refuse(reader.Problem(fmt::format("step {} is outside 0.001 to 1 s", w[1])));
      sawStep = true;
    } else if (key == "time") {
      if (!expect(1) || !reader.Seconds(w[1], "time", run.finalTime, error)) return Refuse(error);
      sawTime = true;
    } else if (key == "goal") {
      double goal = 0.0;
      if (!expect(1) || !reader.Seconds(w[1], "goal", goal, error)) return Refuse(error);
      // Equal times pass; only a step back in time is refused. The check after the loop relies on
      // this order.
      if (!run.goalTimes.empty() && goal < run.goalTimes.back()) {
        return Refuse(reader.Problem(fmt::format("goal {} comes before the goal above it", w[1])));
      }
      run.goalTimes.push_back(goal);
    } else if (key == "pose") {
      if (!expect(8)) return Refuse(error);
      // Tested before the pose is parsed, so the list never grows past the limit.
      if (run.poses.size() >= kMaxGhostPoses) return Refuse(reader.Problem(fmt::format("more than {} poses", kMaxGhostPoses)));
      GhostPose pose;
      float q[4];
      const char* names[] = {"x", "y", "z", "qw", "qx", "qy", "qz"};
      // Pointers in file order let one loop fill the position and the rotation, with names[i]
      // naming the field in a message.
      float* fields[] = {&pose.position.x, &pose.position.y, &pose.position.z, &q[0], &q[1], &q[2], &q[3]};
      for (std::size_t i = 0; i < 7; ++i) {
        if (!reader.Float(w[i + 1], fmt::format("pose {}", names[i]), *fields[i], error)) return Refuse(error);
      }
      if (!reader.Float(w[8], "pose rotor speed", pose.rotorSpeed, error)) return Refuse(error);
      const Quat rotation(q[0], q[1], q[2], q[3]);
      const float length = std::sqrt(rotation.w * rotation.w + rotation.x * rotation.x + rotation.y * rotation.y +
                                     rotation.z * rotation.z);
      // A length of 0.995 is accepted and scaled to 1 below; 0.98 is refused.
      if (std::fabs(length - 1.0f) > 0.01f) {
        return Refuse(reader.Problem(fmt::format("pose rotation has length {} (a rotation has length 1)", length)));
      }
      // Written by us it is unit to the last bit; only a hand-made file needs it made so.
      pose.rotation = std::fabs(length - 1.0f) > 1e-6f ? rotation / length : rotation;
      run.poses.push_back(pose);
    } else {
      return Refuse(reader.Problem(fmt::format("unknown line '{}'", key)));
    }
    if (end == text.size()) break;
  }
  if (!sawHeader) return Refuse(fmt::format("{}: empty (not a ghost file)", name));
  // Names the first line that is absent, in the order the writer puts them. Goals are not
  // required, but at least one pose is.
  const char* missing = !sawLevel ? "level" : !sawDrone ? "drone" : !sawStep ? "step" : !sawTime ? "time" : nullptr;
  if (missing) return Refuse(fmt::format("{}: no '{}' line", name, missing));
  if (run.poses.empty()) return Refuse(fmt::format("{}: no 'pose' lines", name));
  // Checked only now because the time line may stand below the goals. The goals never decrease, so
  // comparing the last one covers them all.
  if (!run.goalTimes.empty() && run.goalTimes.back() > run.finalTime) {
    return Refuse(fmt::format("{}: a goal comes after the final time {}", name, run.finalTime));
  }
  return {std::move(run), {}};
}

GhostFileResult LoadGhostRun(const std::filesystem::path& file) {
  // The size limit goes to the reader, and a larger file is refused with the reason it gives.
  TextFileResult read = ReadTextFile(file, kMaxGhostFileBytes);
  switch (read.status) {
    case TextFileResult::Status::Loaded:
      return ParseGhostRun(read.text, file.string());
    case TextFileResult::Status::Missing:
      return Refuse(fmt::format("{}: no such ghost file", file.string()));
    case TextFileResult::Status::Unreadable:
    case TextFileResult::Status::TooLarge:
      break;
  }
  return Refuse(fmt::format("{}: {}", file.string(), read.reason));
}

bool SaveGhostRun(const std::filesystem::path& file, const GhostRun& run, std::string& error) {
  std::string reason;
  // On success error is left as it was; only a failed write sets it.
  if (WritePrefFileAtomically(file, GhostRunText(run), reason)) return true;
  error = fmt::format("{}: cannot write the ghost file: {}", file.string(), reason);
  return false;
}

}  // namespace game
