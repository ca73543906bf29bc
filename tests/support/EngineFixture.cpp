/*
 * Adds input, assets and scenes to the core frame. All three parts are always constructed, but the
 * world receives null for those switched off, and the matching hooks check the same flags. The
 * parts are owned by the base class, so they outlive the world that uses them.
 */
#include "tests/support/EngineFixture.h"

#include <utility>

namespace engine::test {

EngineFixture::EngineFixture(Parts parts)
    : CoreFixture(parts.time),
      input(AddPart<Input>()),
      assets(AddPart<AssetLibrary>()),
      scenes(AddPart<SceneManager>(world, log)),
      parts_(std::move(parts)) {
  std::vector<std::filesystem::path> roots = parts_.contentRoots;
  // Explicit roots replace the defaults entirely, in which case gameContent has no effect.
  if (roots.empty()) {
    roots.push_back(content.path());
    if (parts_.gameContent) roots.emplace_back(DRONE_CONTENT_DIR);
  }
  assets.SetContentRoots(roots);
  scenes.SetContentRoots(roots);
  if (parts_.assets) scenes.SetAssetLoader(&assets);

  Services services;
  services.input = parts_.input ? &input : nullptr;
  services.scenes = parts_.scenes ? &scenes : nullptr;
  services.assets = parts_.assets ? &assets : nullptr;
  SetServices(services);
}

bool EngineFixture::LoadScene(std::string_view sceneToml, std::vector<std::string>* errors) {
  content.Write("scenes/Test.toml", sceneToml);
  return scenes.LoadNow("Test", errors);
}

void EngineFixture::ApplyInput() {
  if (!parts_.input) return;
  input.BeginFrame(time.unscaledDeltaTime());
  // BeginFrame comes first, so the focus changes read here are taken after input has advanced to
  // this frame.
  for (bool focused : input.focusChanges()) world.RunFocusChanged(focused);
}

std::vector<GuiEvent> EngineFixture::GuiEvents() const {
  return parts_.input ? input.guiEvents() : std::vector<GuiEvent>{};
}

void EngineFixture::LoadRequestedScene() {
  if (parts_.scenes) scenes.ProcessPendingLoad();
}

}  // namespace engine::test
