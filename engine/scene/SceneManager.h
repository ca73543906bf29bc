#pragma once
// Scenes by name and templates by resource path, from the content folders:
//   <root>/scenes/<Name>.toml        a scene ("Park", "Main Menu")
//   <root>/templates/<Path>.toml     a template ("Drones/HX4", "Projectiles/Bullet")
// Roots are searched in order, so a test or mod folder can add or replace content.
//
// A scene or template that is malformed, or names an unknown component, setting or template,
// or gives a value of the wrong type, is refused with "FILE:LINE: problem" in the log; the
// scene that was running keeps running.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"
#include "engine/scene/SceneDescription.h"

namespace engine {

class Log;
class SceneObject;
class World;

// Templates instanced inside templates may go this many levels deep (a scene holding an
// instance of A, whose file holds an instance of B, ... counts A, B, ...).
inline constexpr std::size_t kMaxTemplateNesting = 64;

class SceneManager {
 public:
  SceneManager(World& world, Log& log);
  ~SceneManager();

  void SetContentRoots(std::vector<std::filesystem::path> roots);
  const std::vector<std::filesystem::path>& contentRoots() const { return roots_; }
  void SetLayerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
  const std::vector<std::string>& layerNames() const { return layerNames_; }
  // Where settings that name assets ("clip", "material", ...) get them.
  void SetAssetLoader(AssetLoader* loader) { assets_ = loader; }
  std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name, std::string& error);

  std::optional<std::filesystem::path> ScenePath(std::string_view name) const;
  bool SceneExists(std::string_view name) const { return ScenePath(name).has_value(); }

  // Loads at once, replacing the current scene (objects marked to survive stay). On failure
  // nothing changes; the errors are logged and returned.
  bool LoadNow(std::string_view name, std::vector<std::string>* errorsOut = nullptr);
  // Loads at the end of the frame (the frame loop calls ProcessPendingLoad).
  void RequestLoad(std::string_view name);
  void RequestReload();
  bool loadPending() const { return pending_.has_value(); }
  void ProcessPendingLoad();
  const std::string& currentScene() const { return current_; }
  // Called with the scene's name once it has been read and before the scene it replaces goes
  // (a replay recorder ends one game and starts the next there). Empty: nothing is called.
  void SetBeforeLoad(std::function<void(std::string_view)> hook) { beforeLoad_ = std::move(hook); }

  // --- Templates --------------------------------------------------------------------------
  // A checked template, parsed once; nullptr with `error` set when it cannot be used.
  const ObjectFile* GetTemplate(std::string_view path, std::string& error);
  bool TemplateExists(std::string_view path);
  // Creates an instance at a world position and rotation (optionally under a parent, keeping that
  // world pose). Returns nullptr, with a log line, for a template that cannot be used.
  SceneObject* Spawn(std::string_view path, Vec3 position, Quat rotation,
                     SceneObject* parent = nullptr);
  // Drops the template cache (content changed on disk).
  void ForgetTemplates();

 private:
  std::optional<ObjectFile> ReadObjectFile(const std::filesystem::path& file, bool isTemplate,
                                           std::vector<std::string>& errors);
  // The refusal of `path` where it would hold `levels` levels of templates (itself included)
  // below the templates being read; marks the read as cut short by nesting.
  std::string TooDeep(std::string_view path, std::size_t levels);

  struct StoredTemplate {
    std::unique_ptr<ObjectFile> file;
    std::size_t levels = 1;  // of templates, itself and the deepest chain inside it
  };
  struct TemplateError {
    std::string error;
    // Levels there were room for when it failed for nesting too deep; with more room it is read
    // again. kAnyRoom: it fails wherever it is used.
    std::size_t room = kAnyRoom;
  };
  static constexpr std::size_t kAnyRoom = static_cast<std::size_t>(-1);

  World& world_;
  Log& log_;
  std::vector<std::filesystem::path> roots_;
  std::vector<std::string> layerNames_;
  AssetLoader* assets_ = nullptr;
  std::map<std::string, StoredTemplate, std::less<>> templates_;
  std::map<std::string, TemplateError, std::less<>> templateErrors_;
  std::vector<std::string> loadingTemplates_;  // to refuse templates that contain themselves
  std::vector<std::size_t> levelsInside_;      // the deepest chain met so far, per template read
  bool nestingRefused_ = false;                // during the template read under way
  std::optional<std::string> pending_;
  std::string current_;
  std::function<void(std::string_view)> beforeLoad_;
};

}  // namespace engine
