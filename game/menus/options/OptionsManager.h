#pragma once
// The options of the menu scene, on "Main Menu Manager" beside the main menu: the engine's
// quality level (stored under "QualityLevel" once "CustomQuality" is 1), a second three-step
// quality that the flight cameras turn into their view distance ("GraphicsQuality"), the master
// volume (the slider's 0..1 value under "MasterVolume", the mixer's "MasterVolume" in decibels)
// the two cameras' field-of-view offsets ("CustomFOVChase", "CustomFOVFPV") and when the
// on-screen flight controls show ("TouchControls": automatic, always, never). Every choice
// goes to the preference store at once; the stored quality level and volume are applied each
// time the menu scene starts, and the main menu's panel switches refresh the controls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioMixer;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The mixer level for a master-volume slider value: -80 dB at exactly 0, else 30 * log10(v),
// unclamped (1 gives 0 dB, 0.5 about -9.03 dB, 0.001 gives -90 dB).
float MasterVolumeDecibels(float value);
// "GFX: " + the level name in upper case.
std::string QualityCaption(const std::string& levelName);
// The caption of the second quality button: "VIEW: LOW" / "VIEW: HIGH" / "VIEW: MEDIUM".
std::string ViewDistanceCaption(int graphicsQuality);
// A field-of-view offset as the panel shows it: "+5°", "-12°", "0°".
std::string FieldOfViewCaption(float degrees);

class OptionsManager : public engine::Behaviour {
 public:
  // The mixer that carries "MasterVolume"; none: the engine's "Master".
  std::shared_ptr<engine::AudioMixer> mixer;
  engine::Ref<engine::Slider> sliderAudio;
  engine::Ref<engine::Text> labelQuality;
  engine::Ref<engine::Slider> sliderFOVChase;
  engine::Ref<engine::Slider> sliderFOVFPV;
  // The three-step quality last chosen here; 0 on every load, never read back from the store.
  std::int32_t currentQuality = 0;
  // The engine's quality level names in level order, read at start.
  std::vector<std::string> qualityNames;

  // Optional captions that show the current values beside their controls. Every control and
  // caption left empty is looked up at start by its name in the options templates
  // (content/templates/Menu/OptionsPanel.toml and FOVPanel.toml), so a menu scene that
  // instances them needs no wiring.
  engine::Ref<engine::Text> labelGraphicsQuality;
  engine::Ref<engine::Text> labelVolume;
  engine::Ref<engine::Text> labelFOVChase;
  engine::Ref<engine::Text> labelFOVFPV;
  engine::Ref<engine::Text> labelTouchControls;

  void OnStart() override;

  // UpdateAudioSlider, then UpdateQuality.
  void UpdateOptions();
  // Applies the stored quality level (when the player chose one), shows its name and switches
  // the main camera's post-processing on above level 1.
  void UpdateQuality();
  // Steps the engine's quality level on (wrapping to the first) and stores it.
  void ToggleQuality();
  // Steps the three-step quality (LOW, HIGH, MEDIUM, ... from each load) and stores it.
  void ClickedGraphicsQuality();
  // The volume slider shows the stored volume, or 0.5 until the player moved it.
  void UpdateAudioSlider();
  void SliderAudioChanged(float value);
  void SetMasterVoume(float value);
  // Both field-of-view sliders show their stored offsets.
  void UpdateFOVSliders();
  void SliderFOVChaseChanged(float value);
  void SliderFOVFPVChanged(float value);
  // Steps the touch-controls choice on (automatic, always, never, ...) and stores it.
  void ClickedTouchControls();

 private:
  // "QualityLevel", within the renderer's levels.
  int StoredQualityLevel() const;
  void FindMissingControls();
  engine::AudioMixer* ResolveMixer();
  void ShowQualityLevel(int level);
  void ShowGraphicsQuality();
  void ShowVolume(float value);
  void ShowTouchControls();
};

}  // namespace game
