#pragma once
// Runs small keyframed animations when triggered by name (registered "AnimationController"):
// a HUD label that flashes, a splash screen that plays its intro. One clip runs at a time; a
// trigger starts its clip from the beginning, and when a clip that plays once has ended the
// default clip (if any) plays again.
//
//   [[object.component]]
//   type = "AnimationController"
//   triggers = { Flash = "HudFlash", Play = "SplashIntro" }   # trigger name = animation asset
//   defaultClip = "HudIdle"                                   # optional
//
// Triggers are latched: SetTrigger marks one, and the controller takes it at its next update
// (this frame's late pass, when set before it); ResetTrigger takes back one not yet taken.
// Controls and events reach them as the operations "SetTrigger" / "ResetTrigger" with the name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPlayback.h"
#include "engine/core/Component.h"
#include "engine/core/SettingTraits.h"

namespace engine {

// Trigger names and the clips they start, in the order written.
struct AnimationTriggers {
  struct Entry {
    std::string trigger;
    std::shared_ptr<AnimationClip> clip;
  };
  std::vector<Entry> entries;

  const Entry* Find(std::string_view trigger) const;
};

template <>
struct SettingTraits<AnimationTriggers> {
  static constexpr const char* kTypeName = "triggers";
  static ReflectResult Assign(AnimationTriggers& field, const Value& v, LoadContext& context);
  static std::string Describe(const AnimationTriggers& triggers);
};

class AnimationController : public Component {
 public:
  // --- Settings ---------------------------------------------------------------------------
  AnimationTriggers triggers;
  std::shared_ptr<AnimationClip> defaultClip;
  // Real frame time instead of game time (menus that animate while the game is paused).
  bool unscaledTime = false;

  // --- Triggers -----------------------------------------------------------------------------
  // Unknown names are logged once each.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;

  // The clip running now (a triggered one or the default), or nullptr.
  AnimationState* current();
  // The state of one of the controller's clips by clip name, or nullptr.
  AnimationState* GetState(std::string_view clipName);

  void OnStart() override;
  void OnLateFrame() override;

 private:
  void SyncClips();
  void Run(const std::shared_ptr<AnimationClip>& clip);

  AnimationPlayback playback_{*this};
  std::vector<std::string> pending_;   // set and not yet taken, oldest first
  std::vector<std::string> reported_;  // unknown names already logged
  std::string current_;                // clip name
};

}  // namespace engine
