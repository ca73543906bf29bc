/*
 * Registers the two probe components with the engine, so that clips can name their fields and
 * operations as text, and gives tests two ways to get a clip. One goes through a file in the
 * world's content folder and the asset library, the other parses text directly without a world. In
 * both, a clip that cannot be read marks the test as failed and comes back null.
 */
#include "tests/engine/animation/AnimationTestSupport.h"

#include <fmt/format.h>

#include "engine/animation/AnimationClipFile.h"
#include "engine/core/Registration.h"
#include "engine/scene/TomlReader.h"

namespace engine::test {

REGISTER_BEHAVIOUR(AnimProbe)
    .Setting("level", &AnimProbe::level)
    .Setting("tint", &AnimProbe::tint)
    .Setting("offset", &AnimProbe::offset)
    .Setting("tint32", &AnimProbe::tint32)
    .Setting("lit", &AnimProbe::lit)
    .Setting("label", &AnimProbe::label)
    .Operation("Ping", &AnimProbe::Ping)
    .Operation("Note", &AnimProbe::Note)
    .Operation("Count", &AnimProbe::Count);
REGISTER_BEHAVIOUR(AnimListener).Operation("Ping", &AnimListener::Ping);

AnimationWorld::AnimationWorld() : EngineFixture({.assets = true, .gameContent = true}) {}

std::shared_ptr<AnimationClip> AnimationWorld::Clip(std::string_view name, std::string_view text) {
  content.Write(fmt::format("animations/{}.toml", name), text);
  std::string error;
  auto clip = assets.Load<AnimationClip>(name, error);
  if (!clip) ADD_FAILURE() << "clip '" << name << "' did not load: " << error;
  return clip;
}

std::shared_ptr<AnimationClip> ClipFromText(std::string_view text) {
  std::string error;
  std::optional<Value> data = ParseToml(text, "Clip.toml", error);
  // When parsing fails the clip reader is skipped, so error still holds the parser's message for
  // the failure below.
  std::shared_ptr<AnimationClip> clip =
      data ? ReadAnimationClip(*data, "Clip", "Clip.toml", error) : nullptr;
  if (!clip) ADD_FAILURE() << error;
  return clip;
}

}  // namespace engine::test
