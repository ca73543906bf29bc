/*
 * Turns the parsed table of an animation data file into a checked AnimationClip, or into one error
 * text with file and line. Read goes from the top down: it passes array items to ReadTrack and
 * ReadEvent, sorts the events and settles the length last, because the length is checked against
 * the times already read. The helpers return a plain value or throw Problem, so none hands back a
 * half-read result. ReadAnimationClip catches Problem and adds the file name, and the registration
 * at the end makes it the loader of the "animation" asset kind.
 */
#include "engine/animation/AnimationClipFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/animation/PlainValues.h"
#include "engine/core/SettingTraits.h"

namespace engine {

namespace {

// A problem in the file: the first one found ends the reading.
struct Problem {
  int line;
  std::string text;
};

struct TransformProperty {
  const char* name;
  TrackProperty kind;
  int size;
};

// ReadTrack matches these names exactly; a name that is not here must have the "Type.field" form.
// The size is the count of numbers a key must hold.
constexpr TransformProperty kTransformProperties[] = {
    {"localPosition", TrackProperty::LocalPosition, 3},
    {"localEulerAngles", TrackProperty::LocalEulerAngles, 3},
    {"localScale", TrackProperty::LocalScale, 3},
    {"active", TrackProperty::Active, 1},
};

// Refuses keys outside the known list, so a misspelt optional key such as "warp" is reported
// instead of quietly leaving the default. Callers check first that the value is a table.
void CheckKeys(const Value& table, std::string_view what,
               std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : table.entries) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += fmt::format("{}{}", list.empty() ? "" : ", ", k);
    throw Problem{value.line, fmt::format("{}: unknown key '{}' (known: {})", what, key, list)};
  }
}

// A missing key has no line of its own, so the error gives the line of the table.
const Value& Need(const Value& table, std::string_view key, std::string_view what) {
  const Value* v = table.Find(key);
  if (!v) throw Problem{table.line, fmt::format("{} needs '{}'", what, key)};
  return *v;
}

float Seconds(const Value& v, std::string_view what) {
  // NaN has to be refused here: it compares false with everything, so it would pass the negative
  // check below and the order and length checks later.
  if (!v.IsNumber() || !std::isfinite(v.AsNumber())) {
    throw Problem{v.line, fmt::format("{}: {}", what, Expected("a number of seconds", v))};
  }
  if (v.AsNumber() < 0.0) throw Problem{v.line, fmt::format("{} cannot be negative", what)};
  return static_cast<float>(v.AsNumber());
}

std::string Text(const Value& v, std::string_view what) {
  if (v.kind != Value::Kind::String) {
    throw Problem{v.line, fmt::format("{}: {}", what, Expected("a string", v))};
  }
  return v.text;
}

// Takes true and false and nothing else: a 1 or the string "true" is refused rather than
// converted.
bool Flag(const Value& v, std::string_view what) {
  if (v.kind != Value::Kind::Bool) {
    throw Problem{v.line, fmt::format("{}: {}", what, Expected("true or false", v))};
  }
  return v.boolean;
}

WrapMode ReadWrap(const Value& v) {
  const std::string name = Text(v, "wrap");
  // The spellings come from WrapModeName, but this list of modes and the one in the error text
  // must be extended by hand when a mode is added.
  for (WrapMode m : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever}) {
    if (name == WrapModeName(m)) return m;
  }
  throw Problem{
      v.line,
      fmt::format("wrap: '{}' is not a wrap mode (once, loop, pingPong, clampForever)", name)};
}

Interpolation ReadInterpolation(const Value& v) {
  const std::string name = Text(v, "interpolation");
  if (name == "linear") return Interpolation::Linear;
  if (name == "step") return Interpolation::Step;
  if (name == "smooth") return Interpolation::Smooth;
  throw Problem{v.line,
                fmt::format("interpolation: '{}' is not one of linear, step, smooth", name)};
}

// A key's value: how many numbers it holds.
int ReadKeyValue(const Value& v, std::array<float, 4>& out) {
  if (v.IsNumber()) {
    out[0] = static_cast<float>(v.AsNumber());
    return 1;
  }
  if (v.kind == Value::Kind::Bool) {
    out[0] = v.boolean ? 1.0f : 0.0f;
    return 1;
  }
  PlainValueContext context;
  if (v.kind == Value::Kind::String) {
    // A colour counts as four numbers even when written without alpha, so it cannot share a track
    // with three-number arrays.
    Colour c;
    if (auto error = SettingTraits<Colour>::Assign(c, v, context)) {
      throw Problem{v.line, "value: " + *error};
    }
    out = {c.r, c.g, c.b, c.a};
    return 4;
  }
  // Anything that is not an array gets count 0 and is refused like an empty array. The upper limit
  // protects out, which has room for four floats.
  const int count = v.kind == Value::Kind::Array ? static_cast<int>(v.items.size()) : 0;
  if (count < 1 || count > 4) {
    throw Problem{
        v.line,
        fmt::format(
            "value: {}",
            Expected("a number, true/false, an array of up to 4 numbers or \"#RRGGBB\"", v))};
  }
  if (auto error = AssignFloats(out.data(), count, v)) throw Problem{v.line, "value: " + *error};
  return count;
}

// Reads either a spin with a steady rate or a list of keys for one property. The spin case is
// settled first and returns early; the rest handles keyed tracks.
AnimationTrack ReadTrack(const Value& table, int index) {
  const std::string what = fmt::format("track {}", index + 1);
  if (table.kind != Value::Kind::Table) {
    throw Problem{table.line, what + " must be a table ([[track]])"};
  }
  CheckKeys(table, what, {"target", "property", "interpolation", "optional", "key", "spin"});

  AnimationTrack track;
  track.line = table.line;
  if (const Value* v = table.Find("target")) track.target = Text(*v, "target");
  if (const Value* v = table.Find("optional")) track.optional = Flag(*v, "optional");
  const Value* spin = table.Find("spin");
  const Value* property = table.Find("property");
  const Value* keys = table.Find("key");

  if (property) track.property = Text(*property, "property");
  if (spin || track.property == "spin") {
    if (!spin) {
      // property is not null here: with no spin key, this branch is entered only because the
      // property text is "spin".
      throw Problem{property->line,
                    "a spin track gives its rate as spin = [x, y, z] (degrees per second)"};
    }
    if (property && track.property != "spin") {
      throw Problem{spin->line, fmt::format("a track has either a spin or keys for '{}', not both",
                                            track.property)};
    }
    if (keys) throw Problem{keys->line, "a spin track has no keys"};
    if (const Value* v = table.Find("interpolation")) {
      throw Problem{v->line, "a spin track has no keys to interpolate"};
    }
    // Writes three floats in a row starting at spin.x, so x, y and z must stay adjacent and in
    // that order.
    if (auto error = AssignFloats(&track.spin.x, 3, *spin)) {
      throw Problem{spin->line, "spin: " + *error};
    }
    track.property = "spin";
    track.kind = TrackProperty::Spin;
    track.size = 3;
    return track;
  }
  if (!property) throw Problem{table.line, what + " needs 'property' (or 'spin')"};

  int requiredSize = 0;
  const auto* transformProperty =
      std::find_if(std::begin(kTransformProperties), std::end(kTransformProperties),
                   [&](const TransformProperty& p) { return track.property == p.name; });
  if (transformProperty != std::end(kTransformProperties)) {
    track.kind = transformProperty->kind;
    requiredSize = transformProperty->size;
  } else {
    const std::size_t dot = track.property.find('.');
    // Needs exactly one dot with text on both sides. "Text.colour" has it at 4 and splits into
    // "Text" and "colour"; ".colour", "Text." and "A.b.c" are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == track.property.size() ||
        track.property.find('.', dot + 1) != std::string::npos) {
      throw Problem{
          property->line,
          fmt::format("property: '{}' is not localPosition, localEulerAngles, localScale, "
                      "active, spin or \"Type.field\"",
                      track.property)};
    }
    track.kind = TrackProperty::Field;
    track.componentType = track.property.substr(0, dot);
    track.fieldName = track.property.substr(dot + 1);
  }

  Interpolation defaultInterpolation = Interpolation::Linear;
  if (const Value* v = table.Find("interpolation")) defaultInterpolation = ReadInterpolation(*v);
  if (!keys || keys->kind != Value::Kind::Array || keys->items.empty()) {
    throw Problem{keys ? keys->line : table.line,
                  fmt::format("{} ('{}') needs keys ([[track.key]] with time and value)", what,
                              track.property)};
  }
  for (const Value& k : keys->items) {
    if (k.kind != Value::Kind::Table) {
      throw Problem{k.line, "a key must be a table ([[track.key]])"};
    }
    CheckKeys(k, "key", {"time", "value", "interpolation"});
    AnimationKey key;
    key.time = Seconds(Need(k, "time", "a key"), "key time");
    const Value& value = Need(k, "value", "a key");
    const int size = ReadKeyValue(value, key.value);
    key.interpolation = defaultInterpolation;
    if (const Value* v = k.Find("interpolation")) key.interpolation = ReadInterpolation(*v);
    // Set after both the track default and the key's own choice, so it overrides them: there is
    // nothing between on and off to blend.
    if (track.kind == TrackProperty::Active) key.interpolation = Interpolation::Step;

    if (requiredSize != 0 && size != requiredSize) {
      throw Problem{value.line,
                    fmt::format("value: {} takes {}", track.property,
                                requiredSize == 1 ? std::string("true or false")
                                                  : fmt::format("{} numbers", requiredSize))};
    }
    // size is still 0 at the first key, which sets it; later keys must match. A first value of [1,
    // 1] gives 2, and a following [1, 1, 1] is then refused.
    if (track.size != 0 && size != track.size) {
      throw Problem{value.line,
                    fmt::format("value: {} number(s) where the first key of the track has {}", size,
                                track.size)};
    }
    track.size = size;
    // Equal times pass, so 0, 0.5, 0.5 is accepted while 0.5 followed by 0.25 is not. Read depends
    // on this order when it takes the last key as the latest.
    if (!track.keys.empty() && key.time < track.keys.back().time) {
      throw Problem{k.line, fmt::format("keys must be in time order ({} s comes after {} s)",
                                        key.time, track.keys.back().time)};
    }
    track.keys.push_back(key);
  }
  return track;
}

// The line is kept in the event because playback names it in the log when the operation cannot be
// run.
AnimationEvent ReadEvent(const Value& table, int index) {
  const std::string what = fmt::format("event {}", index + 1);
  if (table.kind != Value::Kind::Table) {
    throw Problem{table.line, what + " must be a table ([[event]])"};
  }
  CheckKeys(table, what, {"time", "operation", "argument"});
  AnimationEvent event;
  event.line = table.line;
  event.time = Seconds(Need(table, "time", what), "event time");
  event.operation = Text(Need(table, "operation", what), "operation");
  if (event.operation.empty()) {
    throw Problem{table.Find("operation")->line, "operation: the name is empty"};
  }
  // Leaving the argument unset has a meaning: playback then calls the operation without arguments,
  // and with one argument otherwise.
  if (const Value* v = table.Find("argument")) {
    if (v->kind == Value::Kind::Table || v->kind == Value::Kind::Array) {
      throw Problem{v->line, "argument: expected a string, number or true/false"};
    }
    event.argument = *v;
  }
  return event;
}

// Returns null when the key is absent, which Read takes as an empty list. The items are not looked
// at here; ReadTrack and ReadEvent check their kind.
const Value* ArrayOfTables(const Value& data, std::string_view key) {
  const Value* v = data.Find(key);
  if (v && v->kind != Value::Kind::Array) {
    throw Problem{v->line, fmt::format("'{}' must be written as [[{}]] tables", key, key)};
  }
  return v;
}

std::shared_ptr<AnimationClip> Read(const Value& data) {
  CheckKeys(data, "animation", {"length", "wrap", "track", "event"});
  auto clip = std::make_shared<AnimationClip>();
  if (const Value* v = data.Find("wrap")) clip->wrap = ReadWrap(*v);
  if (const Value* tracks = ArrayOfTables(data, "track")) {
    for (std::size_t i = 0; i < tracks->items.size(); ++i) {
      clip->tracks.push_back(ReadTrack(tracks->items[i], static_cast<int>(i)));
    }
  }
  if (const Value* events = ArrayOfTables(data, "event")) {
    for (std::size_t i = 0; i < events->items.size(); ++i) {
      clip->events.push_back(ReadEvent(events->items[i], static_cast<int>(i)));
    }
  }
  // The file may list events in any order. The stable sort keeps the written order for equal
  // times, and playback fires them in that order.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  float lastTime = 0.0f;
  for (const AnimationTrack& t : clip->tracks) {
    if (!t.keys.empty()) lastTime = std::max(lastTime, t.keys.back().time);
  }
  for (const AnimationEvent& e : clip->events) lastTime = std::max(lastTime, e.time);
  if (const Value* v = data.Find("length")) {
    clip->length = Seconds(*v, "length");
    // Seconds lets 0 through, but playback divides by a period made from the length when a clip
    // repeats, so 0 is refused here.
    if (clip->length <= 0.0f) throw Problem{v->line, "length must be more than 0 seconds"};
    for (const AnimationTrack& t : clip->tracks) {
      for (const AnimationKey& k : t.keys) {
        if (k.time > clip->length) {
          throw Problem{t.line, fmt::format("track '{}' has a key at {} s, past the length ({} s)",
                                            t.property, k.time, clip->length)};
        }
      }
    }
    for (const AnimationEvent& e : clip->events) {
      if (e.time > clip->length) {
        throw Problem{e.line, fmt::format("event '{}' at {} s is past the length ({} s)",
                                          e.operation, e.time, clip->length)};
      }
    }
  } else {
    // With nothing later than 0, the length falls back to 1 so that it stays positive. Keys at 0
    // and 0.5 with an event at 0.8 give 0.8.
    clip->length = lastTime > 0.0f ? lastTime : 1.0f;
  }
  return clip;
}

}  // namespace

std::shared_ptr<AnimationClip> ReadAnimationClip(const Value& data, std::string_view name,
                                                 std::string_view source, std::string& error) {
  // Data without a source is named by its clip, and the same text is kept in clip->source for the
  // messages playback logs later.
  const std::string file =
      source.empty() ? fmt::format("animation '{}'", name) : std::string(source);
  if (data.kind != Value::Kind::Table) {
    error = fmt::format("{}:{}: an animation file is a table of keys", file, data.line);
    return nullptr;
  }
  try {
    std::shared_ptr<AnimationClip> clip = Read(data);
    clip->SetName(std::string(name));
    clip->source = file;
    return clip;
  } catch (const Problem& p) {
    error = fmt::format("{}:{}: {}", file, p.line, p.text);
    return nullptr;
  }
}

REGISTER_ASSET_KIND("animation", "animations",
                    [](const AssetRequest& request) -> std::shared_ptr<Asset> {
                      // Clips exist only as data files: there are no built-in ones.
                      if (!request.data) return nullptr;
                      return ReadAnimationClip(*request.data, request.name, request.source,
                                               request.error);
                    });

}  // namespace engine
