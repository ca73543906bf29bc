#pragma once
// The options' sticks panel ("Sticks Panel", content/templates/Menu/SticksPanel.toml): a live
// view of both sticks and the triggers as the game reads them, each stick as two dots (what the
// device gives, and what the drone gets after the chosen dead zone, curve and invert), with the
// numbers below; and the tuning itself: per flight axis invert, dead zone, expo and rate, which
// stick carries the throttle, the spring-centred throttle and the flight assist; and the three
// rebindable pad buttons (PadButtons.h), captured by the key manager as keys are. Every change
// is stored at once (ControlSettings) and read by the next flight; RESET puts them all back.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/ControlSettings.h"

namespace engine {
class RectLayout;
class Text;
}  // namespace engine

namespace game {

// What the panel shows for a value: "0.05", "x1.50", "ON" / "OFF".
std::string TuningNumberCaption(float value);
std::string RateCaption(float rate);
std::string StickModeCaption(StickMode mode);
// A rebindable pad button's caption: "THRUST\nA Button".
std::string PadButtonCaption(std::string_view action, const std::string& button);
std::string FlightAssistCaption(FlightAssist assist);
// The two flight axes a stick carries in a mode: {horizontal, vertical}.
struct StickAxes {
  ControlAxis horizontal, vertical;
};
StickAxes AxesOfStick(StickMode mode, bool rightStick);

class SticksPanel : public engine::Behaviour {
 public:
  // The stick boxes' half size in reference units: a full deflection puts a dot on the edge.
  float stickTravel = 86.0f;

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;

  void PreviousAxis();
  void NextAxis();
  void ToggleInvert();
  void DeadZoneDown();
  void DeadZoneUp();
  void ExpoDown();
  void ExpoUp();
  void RateDown();
  void RateUp();
  void ToggleStickMode();
  void ToggleSpringThrottle();
  void ToggleFlightAssist();
  void ResetControls();
  // Waits for the next stick or trigger pushed past half its travel and reads the selected
  // axis from it; pressed again while waiting, gives the axis back to the stick mode.
  void CaptureSource();

  // The axis the rows edit, as a ControlAxis number.
  int selectedAxis = 0;
  bool capturingSource = false;

 private:
  void Load();
  void Store();
  void ShowSettings();
  void ShowStick(bool right, float rawX, float rawY);
  void ShowTrigger(const char* bar, const char* label, float value);
  void ShowPadButtons();
  void WatchForSource();
  AxisTuning& Selected() { return settings_[static_cast<ControlAxis>(selectedAxis)]; }
  engine::Text* Label(const char* name);
  engine::RectLayout* Rect(const char* name);

  ControlSettings settings_;
};

}  // namespace game
