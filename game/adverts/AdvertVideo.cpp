/*
 * Plays one advert on a spawned panel and reports its end through a callback. PlayAdvertVideo
 * spawns the panel, copies in the timings and picks an index; Play then resets the state, stores
 * the callback and draws the first frame, so the timings must be set before it. From there OnFrame
 * advances elapsed, and Animate derives the whole picture from that one value. The playing_ flag
 * guards the callback: End and OnDestroy both clear it before they report.
 */
#include "game/adverts/AdvertVideo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(AdvertVideo)
    .Setting("pictures", &AdvertVideo::pictures)
    .Setting("titles", &AdvertVideo::titles)
    .Setting("taglines", &AdvertVideo::taglines)
    .Setting("picture", &AdvertVideo::picture)
    .Setting("labelTitle", &AdvertVideo::labelTitle)
    .Setting("labelTagline", &AdvertVideo::labelTagline)
    .Setting("labelCountdown", &AdvertVideo::labelCountdown)
    .Setting("progressBar", &AdvertVideo::progressBar)
    .Setting("buttonSkip", &AdvertVideo::buttonSkip)
    .Setting("jingle", &AdvertVideo::jingle)
    .Field("length", &AdvertVideo::length)
    .Field("skipAfter", &AdvertVideo::skipAfter)
    .Field("skipAllowed", &AdvertVideo::skipAllowed)
    .Field("elapsed", &AdvertVideo::elapsed)
    .Field("advert", &AdvertVideo::advert)
    .Operation("Skip", &AdvertVideo::Skip);

namespace {

constexpr const char* kTemplate = "Adverts/AdvertVideo";
// How long the title and its line take to slide in, and how far the picture zooms over a video.
constexpr float kSlideSeconds = 0.7f;
// The picture's scale grows from 1 to 1.18 over the video.
constexpr float kZoom = 0.18f;
// Where the title and its line rest, and how far left of there they start.
constexpr float kTitleX = 60.0f, kLineX = 64.0f, kSlideIn = 700.0f;

// Cubic ease-out: fast at first, slowing into place, so 0.5 gives 0.875. The clamp holds the start
// pose for negative input and the rest pose past 1.
float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

}  // namespace

void AdvertVideo::Play(std::int32_t which, std::function<void(VideoEnd)> ended) {
  // The longer of the two lists sets the range, and at least 1 keeps the clamp valid when both are
  // empty. With 3 pictures and 4 titles, a request for 5 plays advert 3, which has a title but
  // leaves the picture's texture as it was.
  const auto count = static_cast<std::int32_t>(std::max({pictures.size(), titles.size(), std::size_t{1}}));
  advert = std::clamp(which, 0, count - 1);
  ended_ = std::move(ended);
  playing_ = true;
  elapsed = 0.0f;
  const auto at = static_cast<std::size_t>(advert);
  if (Image* image = picture.get(); image && at < pictures.size()) image->texture = pictures[at];
  if (Text* title = labelTitle.get()) title->SetText(at < titles.size() ? titles[at] : "");
  if (Text* line = labelTagline.get()) line->SetText(at < taglines.size() ? taglines[at] : "");
  // Hidden before Animate runs, which shows it again once skipAfter has passed.
  if (SceneObject* skip = buttonSkip.get()) skip->SetActive(false);
  // Nothing behind the video keeps the keyboard's attention.
  if (EventSystem* events = EventSystem::Find(world())) events->SetSelected(nullptr);
  if (auto* sound = object().GetComponent<AudioSource>(); sound && jingle) sound->PlayOneShot(jingle);
  Animate();
}

bool AdvertVideo::skipShowing() const {
  const SceneObject* skip = buttonSkip.get();
  return skip && skip->activeSelf();
}

// Tests the conditions itself, so a call that comes too early or after the end does nothing.
void AdvertVideo::Skip() {
  if (playing_ && skipAllowed && elapsed >= skipAfter) End(VideoEnd::Skipped);
}

void AdvertVideo::OnFrame() {
  if (!playing_) return;
  // The video plays on in a paused world; it is the only thing on the screen.
  elapsed += time().unscaledDeltaTime();
  // Tested before the skip keys, so a key pressed in the last frame still counts as watched.
  // Pinning elapsed to length makes the final drawing show a full bar and no seconds left.
  if (elapsed >= length) {
    elapsed = length;
    Animate();
    End(VideoEnd::Watched);
    return;
  }
  if (skipShowing() && (input().GetKeyDown(Key::Escape) || input().GetKeyDown(Key::JoystickButton(1)))) {
    Skip();
    return;
  }
  Animate();
}

void AdvertVideo::Animate() {
  // A zero length counts as finished, which also avoids dividing by zero.
  const float t = length > 0.0f ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f;
  if (Image* image = picture.get()) {
    if (auto* rect = image->object().GetComponent<RectLayout>()) {
      const float zoom = 1.0f + kZoom * t;
      image->object().transform().SetLocalScale(Vec3(zoom, zoom, 1.0f));
      // Drifts left while rising and sinking back: (-20, 12) halfway, (-40, 0) at the end.
      rect->SetAnchoredPosition(Vec2(-40.0f * t, 12.0f * std::sin(t * 3.14159265f)));
    }
  }
  const float slide = EaseOut(elapsed / kSlideSeconds);
  if (Text* title = labelTitle.get()) {
    if (auto* rect = title->object().GetComponent<RectLayout>()) {
      // Only x moves; y stays as laid out. At 0.35 s slide is 0.875, so x is 60 - 700 * 0.125 =
      // -27.5.
      rect->SetAnchoredPosition(Vec2(kTitleX - kSlideIn * (1.0f - slide), rect->anchoredPosition.y));
    }
  }
  if (Text* line = labelTagline.get()) {
    // Starts 0.3 s after the title and fades in as it slides, so it is at rest at 1 s.
    const float lineSlide = EaseOut((elapsed - 0.3f) / kSlideSeconds);
    line->colour.a = lineSlide;
    if (auto* rect = line->object().GetComponent<RectLayout>()) {
      rect->SetAnchoredPosition(Vec2(kLineX - kSlideIn * (1.0f - lineSlide), rect->anchoredPosition.y));
    }
  }
  if (Image* bar = progressBar.get()) bar->fillAmount = t;
  // Rounded up, so 14.2 s left reads 15 and zero appears only when the time is up.
  const int left = static_cast<int>(std::ceil(std::max(0.0f, length - elapsed)));
  if (Text* countdown = labelCountdown.get()) {
    countdown->SetText(left > 0 ? fmt::format("Reward in {} s", left) : "Reward earned");
  }
  // The activeSelf test makes this happen once; otherwise the selection would be forced back every
  // frame.
  if (SceneObject* skip = buttonSkip.get(); skip && skipAllowed && elapsed >= skipAfter && !skip->activeSelf()) {
    skip->SetActive(true);
    if (EventSystem* events = EventSystem::Find(world())) events->SetSelected(skip);
  }
}

void AdvertVideo::End(VideoEnd how) {
  if (!playing_) return;
  // Cleared before Destroy and the callback, so neither OnDestroy nor a Skip from the callback can
  // report a second end.
  playing_ = false;
  Destroy(&object());
  if (auto ended = std::move(ended_)) ended(how);
}

void AdvertVideo::OnDestroy() {
  if (playing_) {
    playing_ = false;
    if (auto ended = std::move(ended_)) ended(VideoEnd::Failed);
  }
}

AdvertVideo* PlayAdvertVideo(Component& service, float length, float skipAfter, bool skipAllowed,
                             std::function<void(VideoEnd)> ended) {
  SceneObject* panel = service.scenes().Spawn(kTemplate, Vec3(0.0f), IdentityRotation());
  AdvertVideo* video = panel ? panel->GetComponent<AdvertVideo>() : nullptr;
  if (!video) {
    service.log().Error(
        fmt::format("{} on '{}': no video panel ('{}')", service.typeName(), service.object().name(), kTemplate));
    if (panel) service.Destroy(panel);
    return nullptr;
  }
  video->length = length;
  video->skipAfter = skipAfter;
  video->skipAllowed = skipAllowed;
  // The titles set how many adverts to draw from; at least 1 keeps the range from being empty.
  const auto count = static_cast<std::int32_t>(std::max<std::size_t>(video->titles.size(), 1));
  video->Play(service.random().Range(0, count), std::move(ended));
  return video;
}

}  // namespace game
