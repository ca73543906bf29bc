#pragma once
// Animation clips as written in content/animations/<Name>.toml:
//
//   length = 0.5                 # seconds (default: the time of the last key or event)
//   wrap = "once"                # once | loop | pingPong | clampForever (default once)
//
//   [[track]]
//   target = "Label"             # path from the animated object ("" or left out: the object
//                                # itself; "Arms/Rotor2"); a plain name also finds a deeper
//                                # descendant of that name
//   property = "localScale"      # localPosition | localEulerAngles | localScale | active |
//                                # "Type.field" of a component on the target ("Text.colour")
//   interpolation = "smooth"     # linear (default) | step | smooth, for every key ...
//   optional = true              # a missing target skips the track silently (default false)
//     [[track.key]]
//     time = 0
//     value = [1, 1, 1]          # a number, true/false, an array of up to 4 numbers, "#RRGGBB"
//                                # or "#RRGGBBAA"; every key of a track holds the same count
//     interpolation = "step"     # ... or for the way from this key to the next
//
//   [[track]]                    # a steady turn about local axes, independent of the keys:
//   target = "Rotor1"
//   spin = [0, 720, 0]           # degrees per second (times the playback speed)
//
//   [[event]]
//   time = 0.5
//   operation = "NextScene"      # called on every component of the animated object that has it
//   argument = "Menu"            # optional: then the one-argument operation of that name
//
// A "Type.field" track may drive a float, vector, colour, int, bool or rotation field; whether
// the field exists is checked when a player first plays the clip (a missing one is logged once
// and its track skipped). Visibility (active) and true/false fields always step.
//
// Anything else (an unknown key, a value of the wrong kind, keys out of order or past the
// length) refuses the file with "FILE:LINE: problem".

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Value.h"

namespace engine {

// The clip described by a data file's table; nullptr with `error` set when it is malformed.
std::shared_ptr<AnimationClip> ReadAnimationClip(const Value& data, std::string_view name,
                                                 std::string_view source, std::string& error);

}  // namespace engine
