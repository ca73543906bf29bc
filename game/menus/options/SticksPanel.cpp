/*
 * Edits the control settings and shows the live input beside them. settings_ is a working copy:
 * Load fills it from the preferences, an operation changes it, and Store writes it back and
 * redraws the captions. OnFrame runs apart from that, shaping the current input with the same copy
 * to place dots, bars and numbers, and looking for a pushed stick or trigger while capturingSource
 * is set. Widgets are found by name at each use, and a missing one is skipped.
 */
#include "game/menus/options/SticksPanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/input/KeyCodes.h"
#include "game/core/KeyManager.h"
#include "game/core/PadButtons.h"
#include "game/core/SharedTypes.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(SticksPanel)
    .Setting("stickTravel", &SticksPanel::stickTravel)
    .Field("selectedAxis", &SticksPanel::selectedAxis)
    .Operation("PreviousAxis", &SticksPanel::PreviousAxis)
    .Operation("NextAxis", &SticksPanel::NextAxis)
    .Operation("ToggleInvert", &SticksPanel::ToggleInvert)
    .Operation("DeadZoneDown", &SticksPanel::DeadZoneDown)
    .Operation("DeadZoneUp", &SticksPanel::DeadZoneUp)
    .Operation("ExpoDown", &SticksPanel::ExpoDown)
    .Operation("ExpoUp", &SticksPanel::ExpoUp)
    .Operation("RateDown", &SticksPanel::RateDown)
    .Operation("RateUp", &SticksPanel::RateUp)
    .Operation("ToggleStickMode", &SticksPanel::ToggleStickMode)
    .Operation("ToggleSpringThrottle", &SticksPanel::ToggleSpringThrottle)
    .Operation("ToggleFlightAssist", &SticksPanel::ToggleFlightAssist)
    .Field("capturingSource", &SticksPanel::capturingSource)
    .Operation("ResetControls", &SticksPanel::ResetControls)
    .Operation("CaptureSource", &SticksPanel::CaptureSource);

namespace {
// Steps a value on a grid, so repeated presses land on round figures whatever was stored.
float Stepped(float value, float step, int direction, float min, float max) {
  // Rounds to the nearest grid point first, then moves one step. With a step of 0.05, a stored
  // 0.08 counts as 0.10, so up gives 0.15 and down gives 0.05.
  const float next = (std::round(value / step) + static_cast<float>(direction)) * step;
  return std::clamp(next, min, max);
}
}  // namespace

std::string TuningNumberCaption(float value) { return fmt::format("{:.2f}", value); }
std::string RateCaption(float rate) { return fmt::format("x{:.2f}", rate); }

std::string PadButtonCaption(std::string_view action, const std::string& button) {
  // The "Pad" prefix is dropped only if the name starts with it and does not contain it again, as
  // rfind gives the last match. "PadThrustUp" becomes "ThrustUp" and is shown as "THRUST" above
  // the button.
  std::string name(action.substr(action.rfind("Pad") == 0 ? 3 : 0));
  if (name == "ThrustUp") name = "Thrust";
  return UpperCase(name) + "\n" + button;
}

std::string StickModeCaption(StickMode mode) {
  return mode == StickMode::ThrottleRight ? "THROTTLE RIGHT" : "THROTTLE LEFT";
}

std::string FlightAssistCaption(FlightAssist assist) {
  return assist == FlightAssist::Acro ? "ACRO" : "SELF-LEVEL";
}

StickAxes AxesOfStick(StickMode mode, bool rightStick) {
  // True when the stick's side matches the mode's: the right stick in ThrottleRight, the left one
  // in ThrottleLeft. The other stick then gets pitch. Roll stays on the right and yaw on the left
  // in both modes.
  const bool throttleHere = (mode == StickMode::ThrottleRight) == rightStick;
  const ControlAxis horizontal = rightStick ? ControlAxis::Roll : ControlAxis::Yaw;
  return {horizontal, throttleHere ? ControlAxis::Throttle : ControlAxis::Pitch};
}

void SticksPanel::OnStart() {
  Load();
  ShowSettings();
}

void SticksPanel::OnEnable() {
  // Shown again: the store may have changed (a reset elsewhere, a hand-edited file).
  Load();
  ShowSettings();
}

// Replaces the whole copy, so an edit that was not stored would be lost here; the editing
// operations therefore end in Store.
void SticksPanel::Load() { settings_ = ReadControlSettings(prefs(), log()); }

void SticksPanel::Store() {
  // Writes the full set, not just the value changed, so settings_ must be up to date with the
  // preferences before an edit.
  WriteControlSettings(prefs(), settings_);
  ShowSettings();
}

void SticksPanel::OnFrame() {
  const Input& in = input();
  if (capturingSource) WatchForSource();
  ShowStick(false, in.GetAxis("Horizontal"), in.GetAxis("Vertical"));
  ShowStick(true, in.GetAxis("RightHorizontal"), in.GetAxis("RightVertical"));
  ShowTrigger("Sticks Left Trigger Fill", "Sticks Left Trigger Value", in.GetAxis("Left Trigger"));
  ShowTrigger("Sticks Right Trigger Fill", "Sticks Right Trigger Value", in.GetAxis("Right Trigger"));
  ShowPadButtons();
}

void SticksPanel::ShowPadButtons() {
  // Every frame, so a capture finished by the key manager (which writes only the key's name)
  // shows with its caption again.
  const KeyManager* keys = KeyManager::Instance.get();
  for (std::string_view action : kPadActions) {
    Text* label = Label(fmt::format("Label {}", action).c_str());
    if (!label) continue;
    // True for the one action being captured; the other buttons keep showing what they are bound
    // to.
    const bool waiting = keys && keys->WaitingForKey && keys->currentKeyFunction == action;
    label->SetText(PadButtonCaption(action, waiting ? std::string("press a button")
                                                    : KeyLabel(GetPadButton(prefs(), action))));
  }
}

void SticksPanel::ShowStick(bool right, float rawX, float rawY) {
  const StickAxes axes = AxesOfStick(settings_.stickMode, right);
  // The tuning belongs to the flight axis, not to the stick, so the mode decides which tuning
  // shapes the vertical travel.
  const float outX = ShapeStick(rawX, settings_[axes.horizontal]);
  const float outY = ShapeStick(rawY, settings_[axes.vertical]);
  const char* side = right ? "Right" : "Left";
  if (RectLayout* raw = Rect(fmt::format("Sticks {} Raw Dot", side).c_str())) {
    // With the default travel of 86, a raw reading of (0.5, -1) puts the dot at (43, -86).
    raw->SetAnchoredPosition(Vec2(rawX, rawY) * stickTravel);
  }
  if (RectLayout* shaped = Rect(fmt::format("Sticks {} Shaped Dot", side).c_str())) {
    // Only the dot is held inside the box. The numbers below print what ShapeStick returned, so an
    // output beyond full deflection can still be read.
    shaped->SetAnchoredPosition(Vec2(std::clamp(outX, -1.0f, 1.0f), std::clamp(outY, -1.0f, 1.0f)) *
                                stickTravel);
  }
  if (Text* numbers = Label(fmt::format("Sticks {} Numbers", side).c_str())) {
    // The sign is always printed, so the text keeps its length when the stick crosses the centre:
    // 0.5 shaped to 0.25 reads "+0.50 > +0.25".
    numbers->SetText(fmt::format("{} {:+.2f} > {:+.2f}\n{} {:+.2f} > {:+.2f}",
                                 UpperCase(std::string(ControlAxisName(axes.horizontal))), rawX, outX,
                                 UpperCase(std::string(ControlAxisName(axes.vertical))), rawY, outY));
  }
}

void SticksPanel::ShowTrigger(const char* bar, const char* label, float value) {
  // NaN has to be replaced before the clamp: its comparisons are all false, so std::clamp would
  // pass it on to the anchors.
  value = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
  // The right anchor is the value itself: 0.25 makes the bar span a quarter of its parent's width.
  if (RectLayout* fill = Rect(bar)) fill->SetAnchors(Vec2(0.0f, 0.0f), Vec2(value, 1.0f));
  if (Text* text = Label(label)) text->SetText(fmt::format("{:.2f}", value));
}

void SticksPanel::ShowSettings() {
  // Invert, dead zone, expo, rate and source come from the selected axis; the mode, spring and
  // assist captions below are common to all axes.
  const AxisTuning& t = Selected();
  if (Text* l = Label("Sticks Axis Value")) {
    l->SetText(UpperCase(std::string(ControlAxisName(static_cast<ControlAxis>(selectedAxis)))));
  }
  if (Text* l = Label("Sticks Invert Label")) l->SetText(t.invert ? "INVERTED" : "NORMAL");
  if (Text* l = Label("Sticks Dead Zone Value")) l->SetText(TuningNumberCaption(t.deadZone));
  if (Text* l = Label("Sticks Expo Value")) l->SetText(TuningNumberCaption(t.expo));
  if (Text* l = Label("Sticks Rate Value")) l->SetText(RateCaption(t.rate));
  if (Text* l = Label("Sticks Mode Label")) l->SetText(StickModeCaption(settings_.stickMode));
  if (Text* l = Label("Sticks Spring Label")) {
    l->SetText(settings_.springThrottle ? "CENTRE HOLDS HEIGHT" : "CENTRE IS IDLE");
  }
  if (Text* l = Label("Sticks Assist Label")) l->SetText(FlightAssistCaption(settings_.assist));
  if (Text* l = Label("Sticks Source Label")) {
    l->SetText(capturingSource ? "MOVE A STICK OR TRIGGER" : std::string(StickSourceCaption(t.source)));
  }
}

void SticksPanel::CaptureSource() {
  if (capturingSource) {
    // Cleared before Store, which redraws the source label; otherwise the prompt to move a stick
    // would stay on it.
    capturingSource = false;
    Selected().source = StickSource::Auto;
    Store();
    return;
  }
  capturingSource = true;
  // Nothing is stored yet. The redraw only puts up the prompt, and OnFrame does the watching from
  // here on.
  ShowSettings();
}

void SticksPanel::WatchForSource() {
  // Half the travel: a resting stick's drift or a brushed trigger does not count.
  constexpr float kCaptureTravel = 0.5f;
  // Source 0 is left out. The scan ends at the first source found, so if two are pushed in the
  // same frame the lower number wins.
  for (int i = 1; i < kStickSourceCount; ++i) {
    const auto source = static_cast<StickSource>(i);
    // Either direction counts, so -0.6 is taken as well as 0.6; exactly 0.5 is enough.
    if (std::fabs(input().GetAxis(StickSourceAxis(source))) < kCaptureTravel) continue;
    capturingSource = false;
    Selected().source = source;
    Store();
    return;
  }
}

void SticksPanel::PreviousAxis() {
  // A capture is meant for the axis it was started on. Left running, it would give the next stick
  // pushed to the newly selected axis.
  capturingSource = false;
  // Adding the count less one steps back without going negative, since % keeps the sign in C++.
  // With four axes, 0 becomes (0 + 3) % 4 = 3.
  selectedAxis = (selectedAxis + kControlAxisCount - 1) % kControlAxisCount;
  ShowSettings();
}

void SticksPanel::NextAxis() {
  capturingSource = false;
  selectedAxis = (selectedAxis + 1) % kControlAxisCount;
  ShowSettings();
}

void SticksPanel::ToggleInvert() {
  Selected().invert = !Selected().invert;
  Store();
}

void SticksPanel::DeadZoneDown() {
  // Selected returns a reference into settings_, so the assignment changes the copy that Store
  // writes. At 0 a further press changes nothing.
  Selected().deadZone = Stepped(Selected().deadZone, kDeadZoneStep, -1, 0.0f, kDeadZoneMax);
  Store();
}

void SticksPanel::DeadZoneUp() {
  Selected().deadZone = Stepped(Selected().deadZone, kDeadZoneStep, 1, 0.0f, kDeadZoneMax);
  Store();
}

void SticksPanel::ExpoDown() {
  Selected().expo = Stepped(Selected().expo, kExpoStep, -1, 0.0f, kExpoMax);
  Store();
}

void SticksPanel::ExpoUp() {
  Selected().expo = Stepped(Selected().expo, kExpoStep, 1, 0.0f, kExpoMax);
  Store();
}

void SticksPanel::RateDown() {
  // The rate has a lower limit of its own, kRateMin, where dead zone and expo go down to 0.
  Selected().rate = Stepped(Selected().rate, kRateStep, -1, kRateMin, kRateMax);
  Store();
}

void SticksPanel::RateUp() {
  Selected().rate = Stepped(Selected().rate, kRateStep, 1, kRateMin, kRateMax);
  Store();
}

void SticksPanel::ToggleStickMode() {
  // Swaps throttle and pitch between the sticks. Their tuning goes with them, because it is kept
  // per axis.
  settings_.stickMode = settings_.stickMode == StickMode::ThrottleLeft ? StickMode::ThrottleRight
                                                                       : StickMode::ThrottleLeft;
  Store();
}

void SticksPanel::ToggleSpringThrottle() {
  settings_.springThrottle = !settings_.springThrottle;
  Store();
}

void SticksPanel::ToggleFlightAssist() {
  settings_.assist = settings_.assist == FlightAssist::Acro ? FlightAssist::SelfLevel : FlightAssist::Acro;
  Store();
}

void SticksPanel::ResetControls() {
  capturingSource = false;
  ResetControlSettings(prefs());
  ResetPadButtons(prefs());
  // The resets work on the preferences, not on settings_. Without this reload the old values would
  // stay in the copy and the next Store would write them back.
  Load();
  ShowSettings();
}

Text* SticksPanel::Label(const char* name) {
  // Null both when no object has the name and when the object has no Text, so callers test the
  // result before using it.
  SceneObject* found = world().FindAny(name);
  return found ? found->GetComponent<Text>() : nullptr;
}

RectLayout* SticksPanel::Rect(const char* name) {
  SceneObject* found = world().FindAny(name);
  return found ? found->GetComponent<RectLayout>() : nullptr;
}

}  // namespace game
