/*
 * Turns an input journal into the bytes of a replay file and back. EncodeReplay writes the journal
 * through a Packer into one payload, compresses it and puts a header with sizes and a checksum in
 * front. DecodeReplay checks the header, unpacks the payload and reads it through an Unpacker,
 * which remembers the first problem and makes later reads return zeros. Each Pack function has an
 * Unpack twin that must read the same fields in the same order, since the payload carries no field
 * names. ReadReplayFile and WriteReplayFile add the disk access and put the file's name in the
 * error.
 */
#include "engine/app/ReplayFile.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <map>

#include <fmt/format.h>

#include "engine/core/TextFile.h"
#include "engine/prefs/PrefDisk.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'D', 'R', 'N', 'R', 'E', 'P', 'L', 'Y'};
// 24 bytes: the 8 of the magic, then four 32-bit numbers at offsets 8, 12, 16 and 20, where
// DecodeReplay reads them.
constexpr std::size_t kHeaderBytes = 8 + 4 * 4;
// Frame steps: the same as the frame before, whole microseconds, or a double as it is.
enum StepCode : std::uint8_t { kSameStep = 0, kMicroseconds = 1, kRawStep = 2 };
// The reader refuses any type above this one, so a type added to the enum after Resize needs this
// constant moved along with it.
constexpr std::uint8_t kLastEventType = static_cast<std::uint8_t>(InputEvent::Type::Resize);
constexpr std::uint64_t kMaxStringBytes = 4096;

// Must name exactly the types for which PackEvent calls axis(): EncodeReplay numbers only the
// names of these events, and the lookup of a name without a number throws.
bool UsesAxis(InputEvent::Type type) {
  return type == InputEvent::Type::AxisAnalog || type == InputEvent::Type::AxisHold ||
         type == InputEvent::Type::AxisRelease;
}

// --- Writing ------------------------------------------------------------------------------------
class Packer {
 public:
  // Seven bits a byte, lowest first, with the top bit set on every byte but the last. 300 becomes
  // 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 is 2.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<char>((v & 0x7f) | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<char>(v));
  }
  void Signed(std::int64_t v) {
    // Zigzag: v >> 63 is all ones for a negative number, so small numbers of either sign stay
    // short. 0, -1, 1, -2 and 2 become 0, 1, 2, 3 and 4; a plain cast would make -1 a ten-byte
    // varint.
    Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
  template <class T>
  void Raw(T v) {
    char bytes[sizeof(T)];
    // Copies the value's bytes just as memory holds them, so a float or double comes back bit for
    // bit.
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
  }
  void String(std::string_view s) {
    Varint(s.size());
    out.append(s);
  }
  std::string out;
};

using AxisNumbers = std::map<std::string, std::uint64_t, std::less<>>;
// Declared early because PackStart writes the pending events with it.
void PackEvent(Packer& p, const InputEvent& e, const AxisNumbers* axes);

// The order of these writes is the format. A field added, dropped or moved here needs the same
// change in UnpackStart, and files already written would no longer read the same way.
void PackStart(Packer& p, const JournalStart& s) {
  p.Varint(s.seed);
  p.Raw(s.windowSize.x);
  p.Raw(s.windowSize.y);
  p.Byte(s.realWallClock ? 1 : 0);
  p.Raw(s.timeScale);
  p.Raw(s.time);
  p.Raw(s.unscaledTime);
  p.Raw(s.physicsAccumulator);
  p.Raw(s.wallClock);
  p.Signed(s.frameCount);
  p.Varint(s.prefs.size());
  for (const JournalPref& pref : s.prefs) {
    p.String(pref.key);
    // The flag goes ahead of the value because the reader needs it to know whether four raw bytes
    // or a signed varint follow.
    p.Byte(pref.isFloat ? 1 : 0);
    if (pref.isFloat) {
      p.Raw(pref.floatValue);
    } else {
      p.Signed(pref.intValue);
    }
  }
  const Input::State& in = s.input;
  p.Varint(in.held.size());
  for (KeyCodeValue key : in.held) p.Signed(key);
  p.Varint(in.axes.size());
  for (const AxisSet::State& a : in.axes) {
    p.String(a.name);
    p.Raw(a.analog);
    p.Raw(a.digitalSmoothed);
    p.Raw(a.digitalRaw);
    p.Byte(a.held ? 1 : 0);
    p.Raw(a.heldValue);
  }
  p.Varint(in.touches.size());
  for (const Touch& t : in.touches) {
    p.Signed(t.fingerId);
    p.Raw(t.position.x);
    p.Raw(t.position.y);
    p.Raw(t.deltaPosition.x);
    p.Raw(t.deltaPosition.y);
    p.Byte(static_cast<std::uint8_t>(t.phase));
  }
  p.Raw(in.mousePosition.x);
  p.Raw(in.mousePosition.y);
  p.Byte(in.mousePresent ? 1 : 0);
  p.Varint(in.pads.size());
  for (int pad : in.pads) p.Signed(pad);
  p.Varint(in.pending.size());
  // The axis table comes later in the payload than the start, so these events carry their axis
  // names as text.
  for (const InputEvent& e : in.pending) PackEvent(p, e, nullptr);
}

// Each frame is one code byte and whatever that code needs. A step of 0.016667 s is the code and
// 16667 as a three-byte varint, 4 bytes instead of the 9 of a raw double; the same step again on
// the next frame is 1 byte.
void PackSteps(Packer& p, const std::vector<double>& steps) {
  p.Varint(steps.size());
  // Not a step a valid recording has, so the first frame is not written as a repeat, which the
  // reader would refuse.
  double previous = -1.0;
  for (double step : steps) {
    // Whole microseconds are used only when dividing them by 1e6 gives the very same double. A
    // step of 1/60 s rounds to 16667, but 0.016667 is not 1/60, so it is stored raw; otherwise
    // playback would drift from the recorded clock.
    const double micros = std::round(step * 1e6);
    if (step == previous && std::signbit(step) == std::signbit(previous)) {
      p.Byte(kSameStep);
    } else if (micros >= 0.0 && micros < 1e12 && static_cast<double>(static_cast<std::int64_t>(micros)) / 1e6 == step) {
      // Windowed play measures frames in whole microseconds, so this is the usual case there.
      p.Byte(kMicroseconds);
      p.Varint(static_cast<std::uint64_t>(micros));
    } else {
      p.Byte(kRawStep);
      p.Raw(step);
    }
    previous = step;
  }
}

// Axis names go by number into the table, or (no table: the start's pending events) as text.
void PackEvent(Packer& p, const InputEvent& e, const AxisNumbers* axes) {
  using T = InputEvent::Type;
  p.Byte(static_cast<std::uint8_t>(e.type));
  const auto axis = [&] {
    if (axes) {
      // Throws when the name is not in the table, so the table has to be built from the same
      // events first.
      p.Varint(axes->at(e.axis));
    } else {
      p.String(e.axis);
    }
  };
  const auto position = [&] {
    p.Raw(e.position.x);
    p.Raw(e.position.y);
  };
  // Only the fields its type uses are written, and the reader leaves the others at their defaults.
  // A new event type needs a case both here and in UnpackEvent.
  switch (e.type) {
    case T::KeyDown: p.Signed(e.key); p.Byte(e.repeat ? 1 : 0); break;
    case T::KeyUp: p.Signed(e.key); break;
    case T::AxisAnalog:
    case T::AxisHold: axis(); p.Raw(e.value); break;
    case T::AxisRelease: axis(); break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp: p.Signed(e.fingerId); position(); break;
    case T::Focus: p.Byte(e.focused ? 1 : 0); break;
    case T::MouseMove:
    case T::Scroll:
    case T::Resize: position(); break;
    case T::PadConnected:
    case T::PadDisconnected: p.Signed(e.pad); break;
  }
}

// --- Reading --------------------------------------------------------------------------------------
class Unpacker {
 public:
  // Keeps a view, not a copy: the text must outlive the Unpacker.
  explicit Unpacker(std::string_view in) : in_(in) {}
  // Once this is true every read returns zero or an empty text and moves no further. Callers can
  // therefore read many fields in a row and test once, but loops should test it each round so that
  // they stop early.
  bool failed() const { return !error.empty(); }
  std::string error;

  std::uint64_t Varint() {
    std::uint64_t v = 0;
    // Ten groups of seven bits are enough for 64 bits, so a tenth byte that still says more follow
    // is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Need(1)) return 0;
      const auto b = static_cast<std::uint8_t>(in_[at_++]);
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a number is longer than any the format writes");
    return 0;
  }
  std::int64_t Signed() {
    const std::uint64_t v = Varint();
    // Undoes the zigzag: 5 gives 2 ^ -1, which is -3, and 4 gives 2 ^ 0, which is 2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::int32_t Int32(const char* what) {
    const std::int64_t v = Signed();
    // The cast below still runs on a refused number, but the failure recorded here makes
    // DecodeReplay drop the whole journal.
    if (v < INT32_MIN || v > INT32_MAX) Fail(fmt::format("{} {} is out of range", what, v));
    return static_cast<std::int32_t>(v);
  }
  std::uint8_t Byte() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  template <class T>
  T Raw() {
    T v{};
    if (!Need(sizeof(T))) return v;
    std::memcpy(&v, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  template <class T>
  T Finite(const char* what) {
    const T v = Raw<T>();
    if (!failed() && !std::isfinite(v)) Fail(fmt::format("{} is not a finite number", what));
    return v;
  }
  std::string String() {
    const std::uint64_t n = Varint();
    // Checked before anything is allocated, so a damaged length cannot ask for a huge string.
    if (n > kMaxStringBytes) {
      Fail(fmt::format("a text of {} bytes is longer than any the format writes", n));
      return {};
    }
    if (!Need(n)) return {};
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A count of items that take at least `minBytes` each: never more than the bytes left hold.
  std::size_t Count(const char* what, std::size_t minBytes) {
    const std::uint64_t n = Varint();
    // Divides the bytes left rather than multiplying the count, which could overflow. With 40
    // bytes left and 18 an item, a count of 2 passes and 3 is refused. Callers can then reserve by
    // the result, as it is bounded by the payload's size.
    if (!failed() && n > (in_.size() - at_) / std::max<std::size_t>(minBytes, 1)) {
      Fail(fmt::format("it claims {} {}, more than the file holds", n, what));
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
  void Fail(std::string message) {
    // Keeps the first problem only, since later ones mostly follow from it.
    if (error.empty()) error = std::move(message);
  }
  bool atEnd() const { return at_ == in_.size(); }

 private:
  bool Need(std::size_t n) {
    if (failed()) return false;
    // at_ never passes the end, so the subtraction cannot wrap, while at_ + n could for a huge n.
    if (in_.size() - at_ < n) {
      Fail("it ends early (truncated)");
      return false;
    }
    return true;
  }
  std::string_view in_;
  std::size_t at_ = 0;
};

// Declared early because UnpackStart reads the pending events with it.
void UnpackEvent(Unpacker& u, InputEvent& e, const std::vector<std::string>* axes, std::size_t index);

// Reads what PackStart wrote, in the same order, and refuses values outside the ranges tested
// here. It returns nothing: the caller has to look at u.failed().
void UnpackStart(Unpacker& u, JournalStart& s) {
  const std::uint64_t seed = u.Varint();
  if (seed > UINT32_MAX) u.Fail(fmt::format("the seed {} is out of range", seed));
  s.seed = static_cast<std::uint32_t>(seed);
  s.windowSize.x = u.Finite<float>("the window width");
  s.windowSize.y = u.Finite<float>("the window height");
  if (!u.failed() && !(s.windowSize.x >= 1.0f && s.windowSize.y >= 1.0f && s.windowSize.x <= 65536.0f &&
                       s.windowSize.y <= 65536.0f)) {
    u.Fail(fmt::format("the window size {}x{} is out of range", s.windowSize.x, s.windowSize.y));
  }
  s.realWallClock = u.Byte() != 0;
  s.timeScale = u.Finite<float>("the time scale");
  s.time = u.Finite<double>("the game time");
  s.unscaledTime = u.Finite<double>("the unscaled time");
  s.physicsAccumulator = u.Finite<double>("the physics time");
  s.wallClock = u.Finite<double>("the wall clock");
  s.frameCount = u.Signed();
  if (!u.failed() && (s.timeScale < 0.0f || s.time < 0.0 || s.unscaledTime < 0.0 || s.physicsAccumulator < 0.0 ||
                      s.wallClock < 0.0 || s.frameCount < 0)) {
    u.Fail("the clock it starts from is negative");
  }
  // A saved value takes at least 3 bytes: the length of an empty key, the flag and a one-byte
  // integer.
  const std::size_t prefs = u.Count("saved values", 3);
  for (std::size_t i = 0; i < prefs && !u.failed(); ++i) {
    JournalPref p;
    p.key = u.String();
    p.isFloat = u.Byte() != 0;
    if (p.isFloat) {
      p.floatValue = u.Finite<float>("a saved value");
    } else {
      p.intValue = u.Int32("a saved value");
    }
    s.prefs.push_back(std::move(p));
  }
  Input::State& in = s.input;
  const std::size_t held = u.Count("held keys", 1);
  for (std::size_t i = 0; i < held && !u.failed(); ++i) in.held.push_back(u.Int32("a held key"));
  // At least 18 bytes each: the length of an empty name, four floats and the held flag.
  const std::size_t axes = u.Count("axis states", 18);
  for (std::size_t i = 0; i < axes && !u.failed(); ++i) {
    AxisSet::State a;
    a.name = u.String();
    a.analog = u.Finite<float>("an axis value");
    a.digitalSmoothed = u.Finite<float>("an axis value");
    a.digitalRaw = u.Finite<float>("an axis value");
    a.held = u.Byte() != 0;
    a.heldValue = u.Finite<float>("an axis value");
    in.axes.push_back(std::move(a));
  }
  // At least 18 bytes each: a one-byte finger id, four floats and the phase.
  const std::size_t touches = u.Count("touches", 18);
  for (std::size_t i = 0; i < touches && !u.failed(); ++i) {
    Touch t;
    t.fingerId = u.Int32("a finger id");
    t.position.x = u.Finite<float>("a touch's position");
    t.position.y = u.Finite<float>("a touch's position");
    t.deltaPosition.x = u.Finite<float>("a touch's position");
    t.deltaPosition.y = u.Finite<float>("a touch's position");
    const std::uint8_t phase = u.Byte();
    // Counts on Cancelled being the last phase of the enum.
    if (!u.failed() && phase > static_cast<std::uint8_t>(TouchPhase::Cancelled)) u.Fail("a touch has an unknown phase");
    t.phase = static_cast<TouchPhase>(phase);
    in.touches.push_back(t);
  }
  in.mousePosition.x = u.Finite<float>("the pointer's position");
  in.mousePosition.y = u.Finite<float>("the pointer's position");
  in.mousePresent = u.Byte() != 0;
  const std::size_t pads = u.Count("pads", 1);
  for (std::size_t i = 0; i < pads && !u.failed(); ++i) in.pads.push_back(u.Int32("a gamepad id"));
  const std::size_t pending = u.Count("pending events", 1);
  for (std::size_t i = 0; i < pending && !u.failed(); ++i) {
    InputEvent e;
    UnpackEvent(u, e, nullptr, i);
    in.pending.push_back(std::move(e));
  }
}

void UnpackSteps(Unpacker& u, std::vector<double>& steps) {
  // Each frame has at least its code byte, which bounds the memory reserved below.
  const std::size_t n = u.Count("frames", 1);
  steps.reserve(n);
  double previous = 0.0;
  for (std::size_t i = 0; i < n && !u.failed(); ++i) {
    double step = 0.0;
    switch (u.Byte()) {
      case kSameStep:
        if (i == 0) u.Fail("its first frame repeats a frame before it");
        step = previous;
        break;
      case kMicroseconds:
        // Keeping 52 bits makes the number non-negative and exact as a double whatever the file
        // says. It changes nothing the writer produces, which stays below 1e12, about 2^40.
        step = static_cast<double>(static_cast<std::int64_t>(u.Varint() & ((std::uint64_t{1} << 52) - 1))) / 1e6;
        break;
      case kRawStep:
        step = u.Finite<double>(fmt::format("the time step of frame {}", i).c_str());
        break;
      default:
        u.Fail(fmt::format("frame {} has an unknown time-step code", i));
    }
    if (!u.failed() && step < 0.0) u.Fail(fmt::format("frame {} has a negative time step", i));
    steps.push_back(step);
    previous = step;
  }
}

void UnpackEvent(Unpacker& u, InputEvent& e, const std::vector<std::string>* axes, std::size_t index) {
  using T = InputEvent::Type;
  const std::uint8_t type = u.Byte();
  // A failed read gives 0, which must not be taken for an event of type 0.
  if (u.failed()) return;
  if (type > kLastEventType) {
    u.Fail(fmt::format("event {} has an unknown type {}", index, type));
    return;
  }
  e.type = static_cast<T>(type);
  const auto axis = [&] {
    if (!axes) {
      e.axis = u.String();
      return;
    }
    const std::uint64_t a = u.Varint();
    // Valid numbers run from 0 to size - 1; the test comes before the index is used below.
    if (a >= axes->size()) {
      u.Fail(fmt::format("event {} names axis {} of {}", index, a, axes->size()));
      return;
    }
    e.axis = (*axes)[a];
  };
  const auto position = [&] {
    e.position.x = u.Finite<float>("an event's position");
    e.position.y = u.Finite<float>("an event's position");
  };
  switch (e.type) {
    case T::KeyDown: e.key = u.Int32("a key code"); e.repeat = u.Byte() != 0; break;
    case T::KeyUp: e.key = u.Int32("a key code"); break;
    case T::AxisAnalog:
    case T::AxisHold: axis(); e.value = u.Finite<float>("an axis value"); break;
    case T::AxisRelease: axis(); break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp: e.fingerId = u.Int32("a finger id"); position(); break;
    case T::Focus: e.focused = u.Byte() != 0; break;
    case T::MouseMove:
    case T::Scroll:
    case T::Resize: position(); break;
    case T::PadConnected:
    case T::PadDisconnected: e.pad = u.Int32("a gamepad id"); break;
  }
}

// Builds the number from its last byte down, so the result does not depend on the machine's byte
// order: 01 02 00 00 gives 2 << 8 | 1, which is 513. The cast to an unsigned byte stops bytes of
// 0x80 and up from spreading their sign. The caller must have checked that four bytes are there.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

void AppendU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

// The payload's order is tags, start, axis names, frame steps, events, checks. The names and steps
// have to come before the events, since the reader needs both to check them.
std::string EncodeReplay(const InputJournal& journal) {
  Packer p;
  p.Varint(journal.tags.size());
  for (const auto& [key, value] : journal.tags) {
    p.String(key);
    p.String(value);
  }
  PackStart(p, journal.start);
  // Axis names once, events by number: a held stick is mostly axis events.
  std::map<std::string, std::uint64_t, std::less<>> axes;
  // Views of the names inside the journal's own events, in the order they were numbered; the map
  // itself sorts by name and would lose that order.
  std::vector<std::string_view> axisOrder;
  for (const JournalEvent& e : journal.events) {
    // The size before the insertion is the new name's number, and second is true only for a name
    // not seen yet. Events on axes "X", "Y", "X" give "X" 0 and "Y" 1, and the third adds nothing.
    if (UsesAxis(e.event.type) && axes.emplace(e.event.axis, axes.size()).second) axisOrder.push_back(e.event.axis);
  }
  p.Varint(axisOrder.size());
  for (std::string_view name : axisOrder) p.String(name);
  PackSteps(p, journal.frameSteps);
  p.Varint(journal.events.size());
  std::int64_t frame = 0;
  for (const JournalEvent& e : journal.events) {
    // Stored as the distance from the event before: frames 10, 10 and 13 become 10, 0 and 3.
    // Events must be in frame order, as a step back would turn into a huge unsigned number.
    p.Varint(static_cast<std::uint64_t>(e.frame - frame));
    frame = e.frame;
    PackEvent(p, e.event, &axes);
  }
  p.Varint(journal.checks.size());
  // The checks count their distances from frame 0 again, not from the last event.
  frame = 0;
  for (const JournalCheck& c : journal.checks) {
    p.Varint(static_cast<std::uint64_t>(c.frame - frame));
    frame = c.frame;
    p.Raw(c.value);
  }

  // The largest size the packed data can take; compress2 replaces it with the size really used, to
  // which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(p.out.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(p.out.data()),
            static_cast<uLong>(p.out.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  std::string file(kMagic, sizeof(kMagic));
  AppendU32(file, kReplayFormatVersion);
  AppendU32(file, static_cast<std::uint32_t>(p.out.size()));
  // Taken over the unpacked bytes, so the reader can test it only after unpacking.
  AppendU32(file, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(p.out.data()),
                                                   static_cast<uInt>(p.out.size()))));
  AppendU32(file, static_cast<std::uint32_t>(packed.size()));
  return file + packed;
}

// Each test guards the steps after it: the length before the header is read, the claimed sizes
// before memory is allocated, the checksum before the payload is parsed. On failure the caller
// gets nullopt and never a half-read journal.
std::optional<InputJournal> DecodeReplay(std::string_view bytes, std::string& error) {
  if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
    error = "not a replay file";
    return std::nullopt;
  }
  if (bytes.size() < kHeaderBytes) {
    error = "it ends early (truncated) in its header";
    return std::nullopt;
  }
  const std::uint32_t version = ReadU32(bytes, 8);
  if (version > kReplayFormatVersion || version == 0) {
    error = fmt::format("it is replay format {}, and this game reads format {} at most (a newer version of the game made it)",
                        version, kReplayFormatVersion);
    return std::nullopt;
  }
  const std::uint32_t rawSize = ReadU32(bytes, 12);
  const std::uint32_t crc = ReadU32(bytes, 16);
  const std::uint32_t packedSize = ReadU32(bytes, 20);
  // The size is only the file's claim, so it is limited before a buffer of that size is made.
  if (rawSize > kLargestReplayBytes) {
    error = fmt::format("it claims {} bytes unpacked, more than any replay holds", rawSize);
    return std::nullopt;
  }
  // The header's length was checked above, so this subtraction cannot wrap.
  if (bytes.size() - kHeaderBytes < packedSize) {
    error = fmt::format("it ends early (truncated): {} of {} packed bytes", bytes.size() - kHeaderBytes, packedSize);
    return std::nullopt;
  }
  if (bytes.size() - kHeaderBytes > packedSize) {
    error = "it has bytes after its end";
    return std::nullopt;
  }
  std::string raw(rawSize, '\0');
  // Goes in as the room in the buffer and comes out as the bytes written; fewer than the header
  // promised also counts as damage.
  uLongf unpacked = rawSize;
  const int status = uncompress(reinterpret_cast<Bytef*>(raw.data()), &unpacked,
                                reinterpret_cast<const Bytef*>(bytes.data() + kHeaderBytes), packedSize);
  if (status != Z_OK || unpacked != rawSize) {
    error = "it is damaged (its packed payload does not unpack)";
    return std::nullopt;
  }
  if (crc32(0, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size())) != crc) {
    error = "it is damaged (checksum mismatch)";
    return std::nullopt;
  }

  Unpacker u(raw);
  InputJournal journal;
  // A tag is two texts, so at least their two length bytes.
  const std::size_t tags = u.Count("tags", 2);
  for (std::size_t i = 0; i < tags && !u.failed(); ++i) {
    std::string key = u.String();
    std::string value = u.String();
    journal.tags.emplace_back(std::move(key), std::move(value));
  }
  UnpackStart(u, journal.start);
  // A name takes at least its length byte, which bounds this vector. After a failure the remaining
  // names are just empty.
  std::vector<std::string> axes(u.Count("axis names", 1));
  for (std::string& name : axes) name = u.String();
  UnpackSteps(u, journal.frameSteps);
  // At least the distance in frames and the type byte.
  const std::size_t events = u.Count("events", 2);
  journal.events.reserve(events);
  std::int64_t frame = 0;
  // Asked for only now that the steps are read, as it is the limit for the events and checks
  // below.
  const std::int64_t frames = journal.frameCount();
  for (std::size_t i = 0; i < events && !u.failed(); ++i) {
    JournalEvent e;
    // Cut to 40 bits so that the sum cannot overflow: the loop stops as soon as the frame passes
    // the last one.
    frame += static_cast<std::int64_t>(u.Varint() & 0xffffffffffull);
    e.frame = frame;
    // An event queued after the last frame was never applied; one further on cannot be.
    if (!u.failed() && frame > frames) u.Fail(fmt::format("event {} is at frame {}, after its {} frames", i, frame, frames));
    UnpackEvent(u, e.event, &axes, i);
    journal.events.push_back(std::move(e));
  }
  // At least 9 bytes each: the distance in frames and the 64-bit value.
  const std::size_t checks = u.Count("checks", 9);
  frame = 0;
  for (std::size_t i = 0; i < checks && !u.failed(); ++i) {
    JournalCheck c;
    const std::uint64_t step = u.Varint();
    // There is one check a frame at most, so only the first may have a distance of 0, meaning
    // frame 0.
    if (!u.failed() && i > 0 && step == 0) u.Fail(fmt::format("check {} repeats the frame before it", i));
    frame += static_cast<std::int64_t>(step & 0xffffffffffull);
    c.frame = frame;
    // Stricter than for events, as a check belongs to a frame that was played: with 100 frames an
    // event may be at 100, but a check at 99 at the latest.
    if (!u.failed() && frame >= frames) u.Fail(fmt::format("check {} is at frame {}, after its {} frames", i, frame, frames));
    c.value = u.Raw<std::uint64_t>();
    journal.checks.push_back(c);
  }
  // Bytes left over mean the payload was not laid out as this code reads it, even if each value
  // looked right.
  if (!u.failed() && !u.atEnd()) u.Fail("its payload has bytes after its end");
  // The one place where failures of all the reads above are reported.
  if (u.failed()) {
    error = u.error;
    return std::nullopt;
  }
  return journal;
}

// In every case but Loaded the journal stays empty, so the file's name is put before the problem
// in one place. `error` is left alone on success.
std::optional<InputJournal> ReadReplayFile(const std::filesystem::path& file, std::string& error) {
  const TextFileResult read = ReadTextFile(file, kLargestReplayBytes);
  std::string problem;
  std::optional<InputJournal> journal;
  switch (read.status) {
    case TextFileResult::Status::Missing: problem = "no such file"; break;
    case TextFileResult::Status::Unreadable:
    case TextFileResult::Status::TooLarge: problem = "cannot be read (" + read.reason + ")"; break;
    case TextFileResult::Status::Loaded: journal = DecodeReplay(read.text, problem); break;
  }
  if (!journal) error = fmt::format("{}: {}", file.string(), problem);
  return journal;
}

// The whole file is encoded in memory before the disk is touched. `error` is set only when false
// is returned.
bool WriteReplayFile(const std::filesystem::path& file, const InputJournal& journal, std::string& error) {
  std::string reason;
  if (WritePrefFileAtomically(file, EncodeReplay(journal), reason)) return true;
  error = fmt::format("{}: the replay could not be written ({})", file.string(), reason);
  return false;
}

}  // namespace engine
