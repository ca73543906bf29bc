/*
 * Turns scene and template names into files, files into checked descriptions, and descriptions
 * into objects in the world. A scene file is read again for each load, while templates are cached.
 * Templates that hold templates are read recursively: the parser calls back into GetTemplate, and
 * the nested calls share a stack of paths, a parallel stack of depth counts and a refusal flag. A
 * requested load leaves the current scene in place until ProcessPendingLoad runs.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/ResourceNames.h"
#include "engine/scene/SceneParser.h"
#include "engine/scene/TomlReader.h"

namespace engine {


SceneManager::SceneManager(World& world, Log& log) : world_(world), log_(log) {}

SceneManager::~SceneManager() = default;

void SceneManager::SetContentRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
  // Cached templates and errors came from the old roots. Pointers got from GetTemplate before this
  // call are invalid after it.
  ForgetTemplates();
}

std::shared_ptr<Asset> SceneManager::LoadAsset(std::string_view kind, std::string_view name,
                                               std::string& error) {
  if (!assets_) {
    error = fmt::format("no {} named '{}' (no asset library)", kind, name);
    return nullptr;
  }
  return assets_->Load(kind, name, error);
}

std::optional<std::filesystem::path> SceneManager::ScenePath(std::string_view name) const {
  // The name is checked before it becomes part of a path. The first root holding the file wins,
  // and a root that cannot be examined counts as not holding it.
  if (!IsSafeResourceName(name)) return std::nullopt;
  for (const auto& root : roots_) {
    std::filesystem::path candidate = root / "scenes" / (std::string(name) + ".toml");
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<ObjectFile> SceneManager::ReadObjectFile(const std::filesystem::path& file,
                                                       bool isTemplate,
                                                       std::vector<std::string>& errors) {
  std::string error;
  std::optional<Value> root = ReadTomlFile(file, error);
  if (!root) {
    errors.push_back(error);
    return std::nullopt;
  }
  ParseEnvironment env;
  env.layerNames = layerNames_;
  env.isTemplate = isTemplate;
  env.loadAsset = [this](std::string_view kind, std::string_view name, std::string& err) {
    return LoadAsset(kind, name, err);
  };
  env.loadTemplate = [this](std::string_view path, std::string& err) { return GetTemplate(path, err); };
  env.checkTemplate = [this](std::string_view path) -> std::optional<std::string> {
    // A template being read exists; naming it to spawn is no loop.
    const auto loading = std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path);
    if (loading != loadingTemplates_.end()) return std::nullopt;
    std::string err;
    if (GetTemplate(path, err)) return std::nullopt;
    return fmt::format("template '{}': {}", path, err.empty() ? "not found" : err);
  };
  return ParseObjectFile(*root, file.string(), env, errors);
}

bool SceneManager::LoadNow(std::string_view name, std::vector<std::string>* errorsOut) {
  std::vector<std::string> errors;
  std::optional<ObjectFile> file;
  if (auto path = ScenePath(name)) {
    file = ReadObjectFile(*path, false, errors);
  } else {
    errors.push_back(IsSafeResourceName(name)
                         ? fmt::format("no scene named '{}' in the content folders", name)
                         : fmt::format("'{}' is not a valid scene name", name));
  }
  if (!file) {
    for (const std::string& e : errors) log_.Error(e);
    if (!current_.empty()) log_.Write(fmt::format("scene '{}' not loaded; '{}' keeps running", name, current_));
    if (errorsOut) *errorsOut = std::move(errors);
    return false;
  }
  // The file is fully parsed by now, so a bad scene has returned before the world was touched.
  // During the hook current_ still names the outgoing scene; during creation it names the new one.
  if (beforeLoad_) beforeLoad_(name);
  world_.DestroyAllExceptSurvivors();
  current_ = std::string(name);
  Instantiator instantiator(world_, *this, log_);
  instantiator.Create(*file, nullptr);
  instantiator.Finish();
  return true;
}

void SceneManager::RequestLoad(std::string_view name) { pending_ = std::string(name); }

void SceneManager::RequestReload() {
  if (!current_.empty()) pending_ = current_;
}

void SceneManager::ProcessPendingLoad() {
  if (!pending_) return;
  // The request is taken out before loading, so one made while the load runs, such as from the
  // hook, is kept for the next call.
  const std::string name = std::move(*pending_);
  pending_.reset();
  LoadNow(name);
}

// With A and B being read, path C and levels 3, the chain reads "A -> B -> C (which holds 2 more
// levels)".
std::string SceneManager::TooDeep(std::string_view path, std::size_t levels) {
  nestingRefused_ = true;
  std::string chain;
  for (const std::string& outer : loadingTemplates_) chain += outer + " -> ";
  chain += path;
  if (levels > 1) chain += fmt::format(" (which holds {} more levels)", levels - 1);
  return fmt::format("templates nest more than {} levels deep: {}", kMaxTemplateNesting, chain);
}

const ObjectFile* SceneManager::GetTemplate(std::string_view path, std::string& error) {
  // Levels of templates left for this one and everything inside it.
  const std::size_t room = kMaxTemplateNesting - std::min(loadingTemplates_.size(), kMaxTemplateNesting);
  // A cached template may have been measured at another depth, so it is compared again here: with
  // 3 templates being read room is 61, and one of 62 levels is refused.
  if (auto it = templates_.find(path); it != templates_.end()) {
    if (it->second.levels > room) {
      error = TooDeep(path, it->second.levels);
      return nullptr;
    }
    // The template being read must count this chain although no file is read for it.
    if (!levelsInside_.empty()) levelsInside_.back() = std::max(levelsInside_.back(), it->second.levels);
    return it->second.file.get();
  }
  // A nesting failure holds for the same room or less: one stored with room 10 is repeated at 10
  // or 4, but at 11 the file is read again. kAnyRoom is the largest size_t, so it passes at every
  // room.
  if (auto it = templateErrors_.find(path); it != templateErrors_.end() && it->second.room >= room) {
    if (it->second.room != kAnyRoom) nestingRefused_ = true;
    error = it->second.error;
    return nullptr;
  }
  if (!IsSafeResourceName(path)) {
    error = "not a valid template path (use names like \"Drones/HX4\")";
    return nullptr;
  }
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) != loadingTemplates_.end()) {
    error = "the template contains an instance of itself";
    return nullptr;
  }
  std::optional<std::filesystem::path> file;
  for (const auto& root : roots_) {
    std::filesystem::path candidate = root / "templates" / (std::string(path) + ".toml");
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) {
      file = candidate;
      break;
    }
  }
  if (!file) {
    error = "no such template in the content folders";
    return nullptr;
  }
  // Refused before its file is read: reading is what recurses.
  if (room == 0) {
    error = TooDeep(path, 1);
    return nullptr;
  }
  loadingTemplates_.emplace_back(path);
  levelsInside_.push_back(0);
  // The flag is cleared to speak for this read alone, then combined with the outer value, so that
  // an outer template's failure is also stored as depending on room.
  const bool outerRefused = std::exchange(nestingRefused_, false);
  std::vector<std::string> errors;
  std::optional<ObjectFile> parsed = ReadObjectFile(*file, true, errors);
  // Nested calls have raised the last entry to the deepest chain inside. If A holds B and B holds
  // C, C yields 1, B 2 and A 3.
  const std::size_t levels = 1 + levelsInside_.back();
  levelsInside_.pop_back();
  loadingTemplates_.pop_back();
  const bool refused = nestingRefused_;
  nestingRefused_ = outerRefused || refused;
  if (!parsed) {
    error = errors.empty() ? std::string("cannot be read") : errors.front();
    for (std::size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
    templateErrors_.insert_or_assign(std::string(path), TemplateError{error, refused ? room : kAnyRoom});
    return nullptr;
  }
  if (!levelsInside_.empty()) levelsInside_.back() = std::max(levelsInside_.back(), levels);
  auto stored = std::make_unique<ObjectFile>(std::move(*parsed));
  // The heap object keeps its address when ownership moves into the map, so the pointer stays good
  // until ForgetTemplates.
  const ObjectFile* result = stored.get();
  templates_.insert_or_assign(std::string(path), StoredTemplate{std::move(stored), levels});
  return result;
}

bool SceneManager::TemplateExists(std::string_view path) {
  std::string error;
  return GetTemplate(path, error) != nullptr;
}

SceneObject* SceneManager::Spawn(std::string_view path, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
  std::string error;
  const ObjectFile* tpl = GetTemplate(path, error);
  if (!tpl) {
    log_.Error(fmt::format("cannot create '{}': {}", path, error));
    return nullptr;
  }
  Instantiator instantiator(world_, *this, log_);
  std::vector<SceneObject*> created = instantiator.Create(*tpl, nullptr);
  SceneObject* root = created.empty() ? nullptr : created.front();
  // The pose is set before the parent, so it is taken as a world pose; Finish comes last, once the
  // root is in place.
  if (root) {
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    if (parent) root->SetParent(parent, true);
  }
  instantiator.Finish();
  return root;
}

void SceneManager::ForgetTemplates() {
  templates_.clear();
  templateErrors_.clear();
}

}  // namespace engine
