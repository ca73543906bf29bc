#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER_COMPONENT(StaticBatch).Setting("cellSize", &StaticBatch::cellSize);

void StaticBatch::OnEnable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

void StaticBatch::OnDisable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
  // Coming back, everything is looked at afresh.
  members_.clear();
  pieces_.clear();
}

void StaticBatch::Update(const PhysicsSystem* physics, double physicsAlpha, std::uint64_t frame) {
  bool dirty = false;
  int order = 0;
  walk_.clear();
  walk_.push_back(&object());
  while (!walk_.empty()) {
    SceneObject* at = walk_.back();
    walk_.pop_back();
    if (!at->activeSelf()) continue;
    // Children in reverse so the walk meets them in the scene's order.
    const std::vector<SceneObject*>& children = at->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) walk_.push_back(*child);

    MeshRenderer* renderer = at->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled()) continue;
    const std::shared_ptr<Mesh>& mesh = renderer->meshAsset();
    const Material* material = renderer->drawnMaterial();
    // Blended surfaces are sorted back to front one by one; those stay on their own.
    if (!mesh || mesh->indices.empty() || mesh->positions.empty() || !material || material->transparent) continue;

    const Mat4 model = DrawMatrix(*at, physics, physicsAlpha);
    auto [it, added] = members_.try_emplace(renderer);
    Member& m = it->second;
    if (added) {
      m.model = model;
      dirty = true;
    } else if (model != m.model) {
      const bool movedLastFrame = m.stillFrames == 0;
      m.model = model;
      m.stillFrames = 0;
      if (!m.moving) {
        m.moving = movedLastFrame;
        dirty = true;
      }
    } else if (m.stillFrames < kSettleFrames) {
      ++m.stillFrames;
      if (m.moving && m.stillFrames == kSettleFrames) {
        m.moving = false;
        dirty = true;
      }
    }
    if (m.mesh != mesh.get() || m.meshVersion != mesh->version() || m.material != material) {
      m.mesh = mesh.get();
      m.meshRef = mesh;
      m.meshVersion = mesh->version();
      m.material = material;
      if (!m.moving) dirty = true;
    }
    m.seen = frame;
    m.order = order++;
    if (!m.moving) renderer->batchedFrame = frame;
  }
  for (auto it = members_.begin(); it != members_.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    if (!it->second.moving) dirty = true;
    it = members_.erase(it);
  }
  if (dirty) Rebuild();
}

void StaticBatch::Rebuild() {
  ++builds_;
  std::vector<const Member*> still;
  still.reserve(members_.size());
  for (const auto& [renderer, member] : members_) {
    if (!member.moving) still.push_back(&member);
  }
  std::sort(still.begin(), still.end(), [](const Member* a, const Member* b) { return a->order < b->order; });

  // Keyed by the material's first place in the walk (not its address) so the pieces keep one
  // order from run to run.
  using Key = std::tuple<int, long long, long long>;
  std::map<const Material*, int> materialOrder;
  std::map<Key, Piece> next;
  std::vector<Piece> old = std::move(pieces_);
  pieces_.clear();
  for (const Member* member : still) {
    long long cx = 0, cz = 0;
    if (cellSize > 0.0f && std::isfinite(cellSize)) {
      const Vec3 centre = TransformBounds(member->meshRef->bounds(), member->model).center();
      cx = static_cast<long long>(std::floor(centre.x / cellSize));
      cz = static_cast<long long>(std::floor(centre.z / cellSize));
    }
    const int materialIndex = materialOrder.try_emplace(member->material, static_cast<int>(materialOrder.size()))
                                  .first->second;
    Piece& piece = next[Key{materialIndex, cx, cz}];
    if (!piece.mesh) {
      piece.material = member->material;
      // Reuse a mesh of the last build so its GPU buffers are replaced, not made anew.
      for (Piece& previous : old) {
        if (previous.mesh && previous.material == member->material) {
          piece.mesh = std::move(previous.mesh);
          piece.mesh->Clear();
          break;
        }
      }
      if (!piece.mesh) piece.mesh = std::make_shared<Mesh>();
    }
    piece.mesh->Append(*member->meshRef, member->model);
    ++piece.members;
  }
  for (auto& [key, piece] : next) {
    piece.mesh->RecalculateBounds();
    piece.mesh->MarkChanged();
    pieces_.push_back(std::move(piece));
  }
}

}  // namespace engine
