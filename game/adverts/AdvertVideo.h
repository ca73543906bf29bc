#pragma once
// The full-screen video of our own advertising services: a short animation advertising one of
// the game's levels (its picture drifting and zooming, a title and a line sliding in), a
// countdown to the reward, a progress bar, a jingle, and a skip control that appears after a few
// seconds when the service allows skipping. It ends by itself when its time is up. The service
// that spawned it hears how it ended exactly once; a panel swept away by a scene load counts as
// failed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

enum class VideoEnd { Watched, Skipped, Failed };

class AdvertVideo : public engine::Behaviour {
 public:
  // What can be advertised: a picture, a title and a line for each (same order).
  std::vector<std::shared_ptr<engine::Texture>> pictures;
  std::vector<std::string> titles;
  std::vector<std::string> taglines;
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::Text> labelTitle;
  engine::Ref<engine::Text> labelTagline;
  engine::Ref<engine::Text> labelCountdown;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::SceneObject> buttonSkip;
  std::shared_ptr<engine::AudioClip> jingle;

  // Set by the service before Play.
  float length = 15.0f;    // seconds
  float skipAfter = 5.0f;  // seconds before the skip control shows
  bool skipAllowed = true;

  float elapsed = 0.0f;
  std::int32_t advert = 0;  // which of the adverts plays

  // Starts the video; `ended` hears how it ended.
  void Play(std::int32_t which, std::function<void(VideoEnd)> ended);
  void Skip();
  bool skipShowing() const;

  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Animate();
  void End(VideoEnd how);
  std::function<void(VideoEnd)> ended_;
  bool playing_ = false;
};

// Spawns the video panel ("Adverts/AdvertVideo") and plays an advert chosen with the shared
// random source. Null when the panel cannot be made (the log says why); `ended` is then not
// called.
AdvertVideo* PlayAdvertVideo(engine::Component& service, float length, float skipAfter, bool skipAllowed,
                             std::function<void(VideoEnd)> ended);

}  // namespace game
