#pragma once
// A test world with the engine's scene-level parts beside the core: input, an asset library and a
// scene manager over content roots (by default a content folder of the fixture's own), and
// scenes written inline as TOML. The parts a test leaves out are not given to the world, and
// their stages of the frame do nothing. Renderers, audio and physics systems belong to the
// fixtures of their own modules, which add them with AddPart.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/CoreFixture.h"

namespace engine::test {

class EngineFixture : public CoreFixture {
 public:
  struct Parts {
    bool input = false;   // applied at the start of each frame
    bool assets = false;  // an asset library over the content roots, the scene manager's too
    bool scenes = true;   // loads requested scenes at the end of each frame
    // Where content is found. Empty: `content`, then the game's content if `gameContent`.
    std::vector<std::filesystem::path> contentRoots{};
    bool gameContent = false;
    TimeSettings time{};
  };

  explicit EngineFixture(Parts parts);

  // Writes `sceneToml` as the scene "Test" into `content` and loads it at once; on failure the
  // errors are logged and returned in `errors`.
  bool LoadScene(std::string_view sceneToml, std::vector<std::string>* errors = nullptr);

  ContentFolder content;
  Input& input;
  AssetLibrary& assets;
  SceneManager& scenes;

 protected:
  void ApplyInput() override;
  std::vector<GuiEvent> GuiEvents() const override;
  void LoadRequestedScene() override;

 private:
  Parts parts_;
};

}  // namespace engine::test
