/*
 * Holds the state renderers share: screen size, quality levels and registered components. The
 * level list is never left empty and the current index is clamped to it, which lets quality()
 * index without a check.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Overlay.h"

namespace engine {

Renderer::Renderer(Vec2 screenSize) : screenSize_(screenSize), quality_(DefaultQualitySettings()) {
  qualityIndex_ = quality_.defaultLevel;
}

// A side of 0 becomes 1, so dividing by a side stays finite.
void Renderer::SetScreenSize(Vec2 size) { screenSize_ = glm::max(size, Vec2(1.0f)); }

void Renderer::SetQualityLevels(QualitySettings settings) {
  // Has to come before the clamp: an empty list would give it an upper bound of -1, below the
  // lower one, which std::clamp does not allow.
  if (settings.levels.empty()) settings = DefaultQualitySettings();
  settings.defaultLevel = std::clamp(settings.defaultLevel, 0, static_cast<int>(settings.levels.size()) - 1);
  quality_ = std::move(settings);
  qualityIndex_ = quality_.defaultLevel;
}

std::vector<std::string> Renderer::qualityNames() const {
  std::vector<std::string> names;
  names.reserve(quality_.levels.size());
  for (const QualityLevel& level : quality_.levels) names.push_back(level.name);
  return names;
}

void Renderer::SetQualityLevel(int index) {
  qualityIndex_ = std::clamp(index, 0, static_cast<int>(quality_.levels.size()) - 1);
}

Camera* Renderer::mainCamera() const {
  for (Camera* camera : registry_.cameras()) {
    if (camera->object().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Renderer::BuildOverlayDrawList(DrawList2D& list) {
  list.Clear();
  // Sorts a copy, since the registry's own order is what breaks ties between equal sort orders.
  sortedOverlays_.assign(registry_.overlays().begin(), registry_.overlays().end());
  std::stable_sort(sortedOverlays_.begin(), sortedOverlays_.end(),
                   [](const Overlay* a, const Overlay* b) { return a->sortOrder() < b->sortOrder(); });
  for (Overlay* overlay : sortedOverlays_) overlay->BuildDrawList(list, screenSize_);
}

}  // namespace engine
