#pragma once
// Named input axes ("Horizontal", "Vertical", "Right Trigger", ...): each combines digital keys
// (smoothed: it moves towards the pressed direction at `sensitivity` units per second and back
// to rest at `gravity`) with an analog value from a device (a stick or trigger, used as it comes
// after the dead zone). The raw value has no smoothing: -1, 0 or 1 from keys, or the analog value.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCodes.h"

namespace engine {

struct AxisDefinition {
  std::string name;
  std::vector<KeyCodeValue> positive;  // keys that push towards +1
  std::vector<KeyCodeValue> negative;  // keys that push towards -1
  float sensitivity = 3.0f;            // units per second towards a held direction
  float gravity = 3.0f;                // units per second back to 0 when no key is held
  float deadZone = 0.001f;             // analog values with a smaller magnitude read 0
  bool snap = true;                    // pressing the opposite direction jumps through 0 at once
  bool invert = false;                 // negates the analog value
};

class AxisSet {
 public:
  // Replaces a definition of the same name.
  void Define(AxisDefinition definition);
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

  // The analog value a device reports for the axis, kept until changed.
  void SetAnalog(std::string_view name, float value);
  // Holds the axis, raw and smoothed, at `value` until `Release` (used by scripted runs).
  void Hold(std::string_view name, float value);
  void Release(std::string_view name);
  // Clears analog values and holds (a device disconnect, a focus loss).
  void ResetAll();

  // Advances smoothing by `dt` seconds (unscaled time) with the keys held now.
  void Update(float dt, const std::function<bool(KeyCodeValue)>& isHeld);

  // Smoothed and raw values, in [-1, 1]; 0 for an unknown name.
  float Get(std::string_view name) const;
  float GetRaw(std::string_view name) const;

  // What an axis carries from frame to frame (a replay starts from it).
  struct State {
    std::string name;
    float analog = 0.0f;
    float digitalSmoothed = 0.0f;
    float digitalRaw = 0.0f;
    bool held = false;
    float heldValue = 0.0f;
  };
  // The axes that are not at rest, in definition order.
  std::vector<State> States() const;
  // Every axis at rest, then the states given (unknown names are skipped).
  void Restore(const std::vector<State>& states);

 private:
  struct Axis {
    AxisDefinition def;
    float analog = 0.0f;
    float digitalSmoothed = 0.0f;
    float digitalRaw = 0.0f;
    bool held = false;
    float heldValue = 0.0f;
  };
  Axis* Find(std::string_view name);
  const Axis* Find(std::string_view name) const;
  std::vector<Axis> axes_;
};

}  // namespace engine
