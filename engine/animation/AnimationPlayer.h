#pragma once
// Plays animation clips by name on its object (registered "AnimationPlayer"). Several clips may
// play at once (a rotor spin and a hover bob); each has a state with its own speed and time.
// Clips advance by game time in the late-frame pass, after behaviours have set speeds and
// started clips, so what they write is what the frame draws.
//
//   [[object.component]]
//   type = "AnimationPlayer"
//   clips = ["Spin", "Bob"]      # animation assets (content/animations/<Name>.toml)
//   playOnStart = "Spin"         # default "*": the first clip; "" plays nothing
//
// Game code: `if (auto* spin = player->GetState("Spin")) spin->speed = 25.0f;`

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPlayback.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationPlayer : public Component {
 public:
  using State = AnimationState;
  // playOnStart's default: the first of the clips.
  static constexpr const char* kFirstClip = "*";

  // --- Settings ---------------------------------------------------------------------------
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string playOnStart = kFirstClip;
  // Plays the start clip from the beginning again whenever the object is activated (a panel
  // that fades in each time it is shown).
  bool restartOnEnable = false;
  // Real frame time instead of game time (menus that animate while the game is paused).
  bool unscaledTime = false;

  // --- Playback -----------------------------------------------------------------------------
  // Starts a clip from the beginning, unless it is playing already. False (logged once per
  // name) when the player has no clip of that name.
  bool Play(const std::string& name);
  // Always from the beginning.
  bool PlayFromStart(const std::string& name);
  // What a clip wrote stays as it is.
  void Stop(const std::string& name);
  void StopAll();
  bool IsPlaying(std::string_view name) const;
  // The state of the clip of that name, or nullptr when the player has no such clip.
  State* GetState(std::string_view name);
  // Every clip's state, in the order the clips were first listed.
  const std::vector<std::unique_ptr<State>>& states() const;

  void OnEnable() override;
  void OnStart() override;
  void OnLateFrame() override;

 private:
  // The state of a clip to start, or nullptr (logged once per name).
  State* StateToStart(std::string_view name);
  std::string StartClipName() const;

  // Kept in step with `clips` on every use; scenes and game code may change the list.
  mutable AnimationPlayback playback_{*this};
  std::vector<std::string> reported_;  // unknown names already logged
};

}  // namespace engine
