// Replay files: every kind of event, time step and start value comes back as it went in; a file
// that is not a replay, is cut short anywhere, damaged, or from a newer format is refused with
// a message naming the file; a write that fails leaves the old file whole.
#include "engine/app/ReplayFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/support/RunProgram.h"

namespace engine {
namespace {

using testing::HasSubstr;

// Builds the one recording that the tests below encode, damage or spoil. They rely on its layout:
// there are 8 frames, events[3] is an analog value, events[6] a touch position, and the last event
// and last check sit on the highest frame each may have. Reordering or adding entries means
// changing those tests too.
InputJournal SampleJournal() {
  InputJournal j;
  j.tags = {{"scene", "Park"}, {"mode", "circuit"}, {"version", "1.2.3"}};
  // Above 2147483647, so a seed passed through a signed 32-bit integer would not come back the
  // same.
  j.start.seed = 4000000000u;
  j.start.windowSize = Vec2(1920.0f, 1080.0f);
  j.start.realWallClock = true;
  j.start.timeScale = 0.5f;
  j.start.time = 12.345678901234;
  j.start.unscaledTime = 20.25;
  j.start.physicsAccumulator = 0.0133;
  j.start.wallClock = 21.5;
  j.start.frameCount = 1234;
  // One preference of each kind: the flag says whether the float or the integer is the value that
  // counts, here 62.5 for the first kind and -7 for the second.
  j.start.prefs = {{"Credits", false, -7, 0.0f}, {"FOV", true, 0, 62.5f}};
  j.start.input.held = {Key::Space, Key::JoystickButton(0)};
  j.start.input.axes = {{"Vertical", 0.25f, 0.5f, 1.0f, true, -0.75f}};
  Touch touch;
  touch.fingerId = 4;
  touch.position = Vec2(10.0f, 20.0f);
  touch.deltaPosition = Vec2(-1.0f, 2.0f);
  touch.phase = TouchPhase::Moved;
  j.start.input.touches = {touch};
  j.start.input.mousePosition = Vec2(300.5f, 7.0f);
  j.start.input.mousePresent = true;
  j.start.input.pads = {0, 3};
  j.start.input.pending = {InputEvent::KeyDown(Key::H), InputEvent::Hold("Right Trigger", 0.5f)};
  // Steps as they come: equal runs, whole microseconds, values that are neither, and 0.
  j.frameSteps = {1.0 / 60.0, 1.0 / 60.0, 0.016667, 0.033334, 0.1 + 1e-13, 0.0, 0.0, 1.0 / 60.0};
  // The values lean to the awkward side: a negative finger id, a large coordinate, a fraction with
  // no exact binary form, both states of a pad connection, and an analog value of zero, which must
  // not be dropped as if nothing had happened.
  const std::vector<InputEvent> events = {
      InputEvent::KeyDown(Key::Space),     InputEvent::KeyDown(Key::W, true),
      InputEvent::KeyUp(Key::Mouse0 + 2),  InputEvent::Analog("Horizontal", -0.123456f),
      InputEvent::Hold("Vertical", 1.0f),  InputEvent::Release("Vertical"),
      InputEvent::TouchDown(3, {1.5f, 2.5f}), InputEvent::TouchMove(3, {-4.0f, 1e6f}),
      InputEvent::TouchUp(-2, {0.0f, 0.0f}), InputEvent::FocusChange(false),
      InputEvent::MouseMove({640.25f, 1.0f}), InputEvent::Scroll({0.0f, -3.0f}),
      InputEvent::PadConnection(7, true),  InputEvent::PadConnection(7, false),
      InputEvent::Resize({800.0f, 600.0f}), InputEvent::Analog("Horizontal", 0.0f)};
  std::int64_t frame = 0;
  for (const InputEvent& e : events) {
    j.events.push_back({frame, e});
    // From 0 this gives frames 1, 3, 5 and 7; the next step would be 9 and is held at 7. So frames
    // 2, 4 and 6 stay empty, and the fifth event and all later ones in the list share frame 7.
    frame += 1 + (frame % 2);  // some frames with several events, some with none
    if (frame > 7) frame = 7;
  }
  j.events.push_back({8, InputEvent::KeyUp(Key::Space)});  // queued after the last frame
  // The values need all 64 bits, and frame 7 is the last one a check may name, since a check has
  // no place after the final frame as an event has.
  j.checks = {{0, 0xffffffffffffffffull}, {5, 1}, {7, 0x0123456789abcdefull}};
  return j;
}

// Compares all these fields whatever the event type, so a field that the type does not use must
// also come back with the value it had. Floats are compared exactly, with no tolerance.
void ExpectSameEvent(const InputEvent& a, const InputEvent& b) {
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.repeat, b.repeat);
  EXPECT_EQ(a.axis, b.axis);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.fingerId, b.fingerId);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.focused, b.focused);
  EXPECT_EQ(a.pad, b.pad);
}

// Goes through memory only, with no file involved. The size assertions come before any indexing,
// so a list that comes back short ends the test instead of being read past its end.
TEST(ReplayFile, EverythingRecordedComesBackExactly) {
  const InputJournal in = SampleJournal();
  std::string error;
  const std::optional<InputJournal> out = DecodeReplay(EncodeReplay(in), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->tags, in.tags);
  EXPECT_EQ(out->start.seed, in.start.seed);
  EXPECT_EQ(out->start.windowSize, in.start.windowSize);
  EXPECT_EQ(out->start.realWallClock, in.start.realWallClock);
  EXPECT_EQ(out->start.timeScale, in.start.timeScale);
  EXPECT_EQ(out->start.time, in.start.time);
  EXPECT_EQ(out->start.unscaledTime, in.start.unscaledTime);
  EXPECT_EQ(out->start.physicsAccumulator, in.start.physicsAccumulator);
  EXPECT_EQ(out->start.wallClock, in.start.wallClock);
  EXPECT_EQ(out->start.frameCount, in.start.frameCount);
  ASSERT_EQ(out->start.prefs.size(), 2u);
  EXPECT_EQ(out->start.prefs[0].intValue, -7);
  EXPECT_TRUE(out->start.prefs[1].isFloat);
  EXPECT_EQ(out->start.prefs[1].floatValue, 62.5f);
  const Input::State& held = out->start.input;
  EXPECT_EQ(held.held, in.start.input.held);
  ASSERT_EQ(held.axes.size(), 1u);
  EXPECT_EQ(held.axes[0].name, "Vertical");
  EXPECT_EQ(held.axes[0].analog, 0.25f);
  EXPECT_EQ(held.axes[0].digitalSmoothed, 0.5f);
  EXPECT_EQ(held.axes[0].digitalRaw, 1.0f);
  EXPECT_TRUE(held.axes[0].held);
  EXPECT_EQ(held.axes[0].heldValue, -0.75f);
  ASSERT_EQ(held.touches.size(), 1u);
  EXPECT_EQ(held.touches[0].fingerId, 4);
  EXPECT_EQ(held.touches[0].deltaPosition, Vec2(-1.0f, 2.0f));
  EXPECT_EQ(held.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(held.mousePosition, Vec2(300.5f, 7.0f));
  EXPECT_TRUE(held.mousePresent);
  EXPECT_EQ(held.pads, (std::vector<int>{0, 3}));
  ASSERT_EQ(held.pending.size(), 2u);
  ExpectSameEvent(held.pending[1], in.start.input.pending[1]);
  ASSERT_EQ(out->frameSteps.size(), in.frameSteps.size());
  for (std::size_t i = 0; i < in.frameSteps.size(); ++i) {
    // Bit for bit: a step a microsecond off would move the physics steps.
    EXPECT_EQ(out->frameSteps[i], in.frameSteps[i]) << "frame " << i;
  }
  ASSERT_EQ(out->events.size(), in.events.size());
  for (std::size_t i = 0; i < in.events.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(out->events[i].frame, in.events[i].frame);
    ExpectSameEvent(out->events[i].event, in.events[i].event);
  }
  ASSERT_EQ(out->checks.size(), in.checks.size());
  for (std::size_t i = 0; i < in.checks.size(); ++i) {
    EXPECT_EQ(out->checks[i].frame, in.checks[i].frame);
    EXPECT_EQ(out->checks[i].value, in.checks[i].value);
  }
}

TEST(ReplayFile, AFileCutShortAnywhereIsRefusedAsTruncated) {
  const std::string bytes = EncodeReplay(SampleJournal());
  // The magic takes the first 8 bytes, so from that length on the data is recognisable as a replay
  // and the message must be about truncation. The full length is left out because it decodes.
  for (std::size_t length = 8; length < bytes.size(); ++length) {
    std::string error;
    EXPECT_FALSE(DecodeReplay(bytes.substr(0, length), error)) << length;
    EXPECT_THAT(error, HasSubstr("truncated")) << length;
  }
}

TEST(ReplayFile, ADamagedFileIsRefusedWhereverTheDamageIs) {
  const std::string bytes = EncodeReplay(SampleJournal());
  // Past the magic and the version: a flipped bit in the sizes, checksum or payload.
  int refused = 0;
  for (std::size_t at = 12; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip, so exactly one bit differs from the good bytes at a time.
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      std::string error;
      const std::optional<InputJournal> read = DecodeReplay(damaged, error);
      if (!read) {
        EXPECT_FALSE(error.empty());
        ++refused;
        continue;
      }
      // Only a bit nobody reads (the packed stream's padding) may flip unseen: the replay is the same.
      EXPECT_EQ(EncodeReplay(*read), bytes) << "byte " << at << " bit " << bit;
    }
  }
  // Each byte after the first 12 gives 8 flips, and at most 8 flips in all may go unnoticed. For
  // 112 bytes that is 800 flips, of which at least 792 must be refused.
  EXPECT_GE(refused, static_cast<int>(bytes.size() - 12) * 8 - 8) << "at most the last byte's padding";
}

TEST(ReplayFile, RefusalsSayWhatIsWrong) {
  const std::string good = EncodeReplay(SampleJournal());
  std::string future = good;
  // Changing only the low byte turns version 1 into 2 and leaves the rest as it was, so the
  // refusal has to come from the version itself.
  future[8] = 2;  // the format version, little-endian
  std::string zero = good;
  zero[8] = 0;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"a text file", "at 0.5 key down Space\n", "not a replay file"},
      {"the magic only", good.substr(0, 8), "truncated"},
      {"a newer format", future, "format 2, and this game reads format 1 at most"},
      {"format 0", zero, "format 0"},
      {"bytes after the end", good + "x", "after its end"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The message matters as much as the refusal: each case must fail for its own reason, not
    // through some other check that happens to reject the bytes first.
    EXPECT_FALSE(DecodeReplay(c.bytes, error)) << c.name;
    EXPECT_THAT(error, HasSubstr(c.says)) << c.name;
  }
}

// The encoder writes these bad values without complaint, so the bytes are well formed and their
// checksum fits. That leaves the decoder's checks on the values themselves to refuse them, which
// damaged bytes would not reach.
TEST(ReplayFile, ValuesNoRecordingHoldsAreRefused) {
  struct Case {
    const char* name;
    // Changes one thing in a fresh sample. The frame cases sit right at the limit: with 8 frames,
    // an event may be on frame 8 but not 9, and a check on frame 7 but not 8.
    std::function<void(InputJournal&)> spoil;
    const char* says;
  } cases[] = {
      {"a non-finite axis value", [](InputJournal& j) { j.events[3].event.value = std::nanf(""); },
       "axis value is not a finite number"},
      {"an infinite position",
       [](InputJournal& j) { j.events[6].event.position.x = std::numeric_limits<float>::infinity(); },
       "position is not a finite number"},
      {"an event beyond the frames", [](InputJournal& j) { j.events.back().frame = 9; }, "after its 8 frames"},
      {"a check beyond the frames", [](InputJournal& j) { j.checks.back().frame = 8; }, "after its 8 frames"},
      {"a negative step", [](InputJournal& j) { j.frameSteps[3] = -0.5; }, "negative time step"},
      {"a NaN step", [](InputJournal& j) { j.frameSteps[3] = std::nan(""); }, "time step of frame 3"},
      {"no window", [](InputJournal& j) { j.start.windowSize = Vec2(0.0f, 720.0f); }, "window size"},
      {"a negative clock", [](InputJournal& j) { j.start.time = -1.0; }, "negative"},
  };
  for (const Case& c : cases) {
    InputJournal j = SampleJournal();
    c.spoil(j);
    std::string error;
    EXPECT_FALSE(DecodeReplay(EncodeReplay(j), error)) << c.name;
    EXPECT_THAT(error, HasSubstr(c.says)) << c.name;
  }
}

// Gives each test an empty folder of its own, which lets a test count the files in it to find
// leftovers.
class ReplayFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("replay-file"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ReplayFileOnDisk, ReadingNamesTheFileAndTheProblem) {
  std::string error;
  EXPECT_FALSE(ReadReplayFile(dir_ / "none.replay", error));
  EXPECT_EQ(error, (dir_ / "none.replay").string() + ": no such file");
  // Shorter than the 8-byte magic, yet reported as no replay at all and not as a truncated one.
  testing_support::WriteFile((dir_ / "notes.replay").string(), "hello");
  EXPECT_FALSE(ReadReplayFile(dir_ / "notes.replay", error));
  EXPECT_EQ(error, (dir_ / "notes.replay").string() + ": not a replay file");
  // A folder exists but has no bytes to read, so it needs a message different from the one for a
  // missing file.
  EXPECT_FALSE(ReadReplayFile(dir_, error));
  EXPECT_THAT(error, HasSubstr(dir_.string() + ": cannot be read"));
}

TEST_F(ReplayFileOnDisk, AWriteThatFailsLeavesTheOldFileWholeAndNoLeftovers) {
  const std::filesystem::path file = dir_ / "game.replay";
  InputJournal old = SampleJournal();
  std::string error;
  ASSERT_TRUE(WriteReplayFile(file, old, error)) << error;
  // The limit below is derived from this size, so it follows the sample if that grows.
  const auto oldSize = std::filesystem::file_size(file);

  // A far bigger recording, written under a file-size limit it cannot fit in: the disk is full.
  InputJournal bigger = old;
  // Every name is different, so each call adds a tag and the encoded size grows far past the
  // limit.
  for (int i = 0; i < 20000; ++i) bigger.SetTag("note" + std::to_string(i), std::to_string(i * 7919));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the code under test can handle.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again without
  // special rights. The 64 spare bytes let a file of the old size fit while the bigger one cannot.
  small.rlim_cur = oldSize + 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the handler are restored. A fatal
  // assertion in between would return early and leave both in force for later tests, and the test
  // program's own output could hit the limit too.
  const bool written = WriteReplayFile(file, bigger, error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_THAT(error, HasSubstr(file.string() + ": the replay could not be written"));
  // Reading through the decoder shows that the old file is still complete, which its mere presence
  // would not.
  std::optional<InputJournal> back = ReadReplayFile(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->tags, old.tags);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1) << "the temporary file is gone";

  // Without the limit the new one replaces it whole.
  ASSERT_TRUE(WriteReplayFile(file, bigger, error)) << error;
  back = ReadReplayFile(file, error);
  ASSERT_TRUE(back) << error;
  // The count is enough to tell the two recordings apart: the old one has 3 tags, the new one
  // 20003.
  EXPECT_EQ(back->tags.size(), bigger.tags.size());
}

}  // namespace
}  // namespace engine
