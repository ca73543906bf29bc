/*
 * Carries option choices between the preference store, the renderer, the mixer and the menu's
 * controls. A click or a slider move writes the store first, then applies the value or refreshes
 * its caption. The engine's quality level and the volume are taken from the store only while their
 * "Custom" flag is 1; without it the renderer keeps its own level and the slider shows a default.
 * OnStart has to run before the rest, as it finds the unwired controls and fills qualityNames,
 * whose size limits the stored level.
 */
#include "game/menus/options/OptionsManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/Services.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/core/SharedTypes.h"
#include "game/gameplay/TouchControls.h"
#include "game/core/StoredOptions.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(OptionsManager)
    .Setting("mixer", &OptionsManager::mixer)
    .Setting("sliderAudio", &OptionsManager::sliderAudio)
    .Setting("labelQuality", &OptionsManager::labelQuality)
    .Setting("sliderFOVChase", &OptionsManager::sliderFOVChase)
    .Setting("sliderFOVFPV", &OptionsManager::sliderFOVFPV)
    .Setting("labelGraphicsQuality", &OptionsManager::labelGraphicsQuality)
    .Setting("labelVolume", &OptionsManager::labelVolume)
    .Setting("labelFOVChase", &OptionsManager::labelFOVChase)
    .Setting("labelFOVFPV", &OptionsManager::labelFOVFPV)
    .Setting("labelTouchControls", &OptionsManager::labelTouchControls)
    .Field("currentQuality", &OptionsManager::currentQuality)
    .Operation("UpdateOptions", &OptionsManager::UpdateOptions)
    .Operation("UpdateQuality", &OptionsManager::UpdateQuality)
    .Operation("ToggleQuality", &OptionsManager::ToggleQuality)
    .Operation("ClickedGraphicsQuality", &OptionsManager::ClickedGraphicsQuality)
    .Operation("UpdateAudioSlider", &OptionsManager::UpdateAudioSlider)
    .Operation("SliderAudioChanged", &OptionsManager::SliderAudioChanged)
    .Operation("SetMasterVoume", &OptionsManager::SetMasterVoume)
    .Operation("UpdateFOVSliders", &OptionsManager::UpdateFOVSliders)
    .Operation("SliderFOVChaseChanged", &OptionsManager::SliderFOVChaseChanged)
    .Operation("SliderFOVFPVChanged", &OptionsManager::SliderFOVFPVChanged)
    .Operation("ClickedTouchControls", &OptionsManager::ClickedTouchControls);

namespace {
// What the volume slider shows until the player moves it.
constexpr float kUnsetVolume = 0.5f;
// This parameter takes decibels, unlike the preference under keys::MasterVolume, which holds the
// slider's own value.
constexpr const char* kMixerParameter = "MasterVolume";
}  // namespace

float MasterVolumeDecibels(float value) {
  // The logarithm of 0 is minus infinity, so silence needs its own level. A slider at 0.1 gives 30
  // * -1 = -30 dB.
  if (value == 0.0f) return AudioMixer::kSilentDecibels;
  return 30.0f * std::log10(value);
}

std::string QualityCaption(const std::string& levelName) { return "GFX: " + UpperCase(levelName); }

std::string ViewDistanceCaption(int graphicsQuality) {
  if (graphicsQuality == 1) return "VIEW: LOW";
  if (graphicsQuality == 2) return "VIEW: HIGH";
  return "VIEW: MEDIUM";
}

std::string FieldOfViewCaption(float degrees) {
  // Rounded before the sign is chosen, so 0.4 reads as a plain 0 with no plus; 4.6 reads +5, and a
  // negative number brings its own minus.
  const long rounded = std::lround(degrees);
  if (rounded > 0) return fmt::format("+{}\u00b0", rounded);
  return fmt::format("{}\u00b0", rounded);
}

void OptionsManager::OnStart() {
  // The controls come first, because the Show methods below skip a label that is still empty.
  FindMissingControls();
  // StoredQualityLevel passes the number of these names as its limit, so they are read before it
  // is called.
  if (const Renderer* renderer = services().renderer) qualityNames = renderer->qualityNames();
  if (prefs().GetInt(keys::CustomQuality) == 1 && services().renderer) {
    services().renderer->SetQualityLevel(StoredQualityLevel());
  }
  // The mixer is shared by every scene, so the level set here carries into the game.
  if (prefs().GetInt(keys::CustomMasterVolume) == 1) {
    SetMasterVoume(ReadMasterVolume(prefs(), log()));
  }
  if (const Renderer* renderer = services().renderer) ShowQualityLevel(renderer->qualityLevel());
  ShowGraphicsQuality();
  ShowTouchControls();
}

void OptionsManager::UpdateOptions() {
  UpdateAudioSlider();
  UpdateQuality();
}

void OptionsManager::UpdateQuality() {
  Renderer* renderer = services().renderer;
  if (!renderer) return;
  if (prefs().GetInt(keys::CustomQuality) == 1) renderer->SetQualityLevel(StoredQualityLevel());
  // Asked of the renderer, not the store, so that the label and the post-processing follow the
  // level in force even when the player never chose one.
  const int level = renderer->qualityLevel();
  ShowQualityLevel(level);
  if (Camera* camera = renderer->mainCamera()) {
    if (auto* volume = camera->object().GetComponent<PostProcessVolume>()) {
      volume->SetEnabled(level > 1);
    }
  }
  ShowGraphicsQuality();
}

void OptionsManager::ToggleQuality() {
  const Renderer* renderer = services().renderer;
  if (!renderer) return;
  const int count = static_cast<int>(qualityNames.size());
  // The step starts from the level in force, which need not be a stored one. With three levels, 0,
  // 1 and 2 lead to 1, 2 and 0; with no names the count is 0 and level 0 is stored.
  const int level = renderer->qualityLevel();
  // UpdateQuality applies the stored level only when this flag is 1, so both values are written
  // before the call.
  prefs().SetInt(keys::CustomQuality, 1);
  prefs().SetInt(keys::QualityLevel, level + 1 < count ? level + 1 : 0);
  UpdateQuality();
}

void OptionsManager::ClickedGraphicsQuality() {
  currentQuality = (currentQuality + 1) % 3;
  // Stored before UpdateQuality, whose caption comes from the store and not from currentQuality.
  prefs().SetInt(keys::GraphicsQuality, currentQuality);
  UpdateQuality();
}

void OptionsManager::UpdateAudioSlider() {
  const float value = prefs().GetInt(keys::CustomMasterVolume) == 1
                          ? ReadMasterVolume(prefs(), log())
                          : kUnsetVolume;
  if (sliderAudio) sliderAudio->SetValue(value);
  ShowVolume(value);
}

void OptionsManager::SliderAudioChanged(float value) {
  // With the flag set, OnStart and UpdateAudioSlider use the stored volume. The slider's value is
  // stored unconverted, so the slider can show it again without undoing the decibel formula.
  prefs().SetInt(keys::CustomMasterVolume, 1);
  prefs().SetFloat(keys::MasterVolume, value);
  SetMasterVoume(value);
  ShowVolume(value);
}

void OptionsManager::SetMasterVoume(float value) {
  // Without a mixer the volume is not applied, yet SliderAudioChanged has already stored it.
  if (AudioMixer* target = ResolveMixer()) target->SetFloat(kMixerParameter, MasterVolumeDecibels(value));
}

void OptionsManager::UpdateFOVSliders() {
  const float chase = ReadFieldOfViewOffset(prefs(), log(), keys::CustomFOVChase);
  const float fpv = ReadFieldOfViewOffset(prefs(), log(), keys::CustomFOVFPV);
  if (sliderFOVChase) sliderFOVChase->SetValue(chase);
  if (sliderFOVFPV) sliderFOVFPV->SetValue(fpv);
  if (labelFOVChase) labelFOVChase->SetText(FieldOfViewCaption(chase));
  if (labelFOVFPV) labelFOVFPV->SetText(FieldOfViewCaption(fpv));
}

void OptionsManager::SliderFOVChaseChanged(float value) {
  prefs().SetFloat(keys::CustomFOVChase, value);
  log().Write(fmt::format("{}", value));
  if (labelFOVChase) labelFOVChase->SetText(FieldOfViewCaption(value));
}

void OptionsManager::SliderFOVFPVChanged(float value) {
  prefs().SetFloat(keys::CustomFOVFPV, value);
  if (labelFOVFPV) labelFOVFPV->SetText(FieldOfViewCaption(value));
}

void OptionsManager::ClickedTouchControls() {
  // This class keeps no copy of the choice, so each click steps on from the stored one.
  const TouchControlsMode now = TouchControlsFromStored(prefs().GetInt(keys::TouchControls));
  prefs().SetInt(keys::TouchControls, static_cast<std::int32_t>(NextTouchControls(now)));
  ShowTouchControls();
}

namespace {
template <class T>
void FindByName(const Component& self, Ref<T>& field, std::string_view name) {
  // A control wired in the scene keeps its place; the name is only a fallback. An object that is
  // not found leaves the field empty, which the code using these fields checks for.
  if (field) return;
  if (SceneObject* found = self.world().FindAny(name)) field = found->GetComponent<T>();
}
}  // namespace

void OptionsManager::FindMissingControls() {
  FindByName(*this, sliderAudio, "Options Volume Slider");
  FindByName(*this, labelQuality, "Options Quality Label");
  FindByName(*this, labelGraphicsQuality, "Options View Label");
  FindByName(*this, labelVolume, "Options Volume Value");
  FindByName(*this, sliderFOVChase, "FOV Chase Slider");
  FindByName(*this, sliderFOVFPV, "FOV FPV Slider");
  FindByName(*this, labelFOVChase, "FOV Chase Value");
  FindByName(*this, labelFOVFPV, "FOV FPV Value");
  FindByName(*this, labelTouchControls, "Options Touch Label");
}

// Loads the mixer on first need and keeps it in the field, which shares its ownership; callers get
// a bare pointer and must not delete it. After a failed load the field is still empty, so the next
// call tries again and warns again.
AudioMixer* OptionsManager::ResolveMixer() {
  if (!mixer && services().assets) {
    std::string error;
    mixer = services().assets->Load<AudioMixer>("Master", error);
    if (!mixer) log().Warning("OptionsManager: no Master mixer: " + error);
  }
  return mixer.get();
}

void OptionsManager::ShowQualityLevel(int level) {
  // A level without a name, such as any level while qualityNames is empty, leaves the label's text
  // as it was.
  if (labelQuality && level >= 0 && static_cast<std::size_t>(level) < qualityNames.size()) {
    labelQuality->SetText(QualityCaption(qualityNames[static_cast<std::size_t>(level)]));
  }
}

void OptionsManager::ShowGraphicsQuality() {
  if (labelGraphicsQuality) {
    // Read from the store because currentQuality starts at 0 on each load, while the stored choice
    // outlives the scene.
    labelGraphicsQuality->SetText(ViewDistanceCaption(ReadGraphicsQuality(prefs(), log())));
  }
}

void OptionsManager::ShowTouchControls() {
  if (!labelTouchControls) return;
  const TouchControlsMode mode = TouchControlsFromStored(prefs().GetInt(keys::TouchControls));
  labelTouchControls->SetText(TouchControlsCaption(mode));
}

int OptionsManager::StoredQualityLevel() const {
  return ReadQualityLevel(prefs(), log(), static_cast<int>(qualityNames.size()));
}

void OptionsManager::ShowVolume(float value) {
  // Rounded to a whole percentage: 0.5 shows as 50% and 0.126 as 13%.
  if (labelVolume) labelVolume->SetText(fmt::format("{}%", std::lround(value * 100.0f)));
}

}  // namespace game
