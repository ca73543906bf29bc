#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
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

REGISTER_COMPONENT(StaticBatch)
    .Setting("cellSize", &StaticBatch::cellSize)
    .Setting("maxTriangles", &StaticBatch::maxTriangles);

void StaticBatch::OnEnable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

void StaticBatch::OnDisable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
  // Coming back, everything is looked at afresh; meanwhile a batch above may take the members.
  ReleaseAll();
  object().MarkChanged();
}

void StaticBatch::ReleaseAll() {
  for (auto& [renderer, member] : members_) {
    if (renderer->batch_ == this) Draws(*renderer, false);
  }
  members_.clear();
  pieces_.clear();
  pieceCells_.clear();
  dirty_.clear();
  walkEveryFrame_ = true;
}

void StaticBatch::Draws(MeshRenderer& renderer, bool batched) {
  if (batched == (renderer.batch_ == this)) return;
  Renderer* drawing = services().renderer;
  if (batched) {
    // Taken from another batch (it moved here): that one forgets it first.
    if (renderer.batch_) renderer.batch_->Forget(renderer);
    renderer.batch_ = this;
    if (drawing) drawing->registry().Remove(&renderer);
  } else {
    renderer.batch_ = nullptr;
    if (drawing && renderer.isActiveAndEnabled()) drawing->registry().Add(&renderer);
  }
}

void StaticBatch::Forget(MeshRenderer& renderer) {
  const auto it = members_.find(&renderer);
  if (it != members_.end()) {
    if (!it->second.moving) dirty_.push_back(it->second.cell);
    members_.erase(it);
  }
  if (renderer.batch_ == this) Draws(renderer, false);
  walkEveryFrame_ = true;
}

namespace {

// Poses relative to a root far from the origin carry rounding of the root's distance; a change
// smaller than that is no move.
bool SamePose(const Mat4& a, const Mat4& b, float tolerance) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!(std::abs(a[c][r] - b[c][r]) <= tolerance)) return false;
    }
  }
  return true;
}

}  // namespace

StaticBatch::Cell StaticBatch::CellOf(const Member& member) const {
  if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) return Cell{0, 0};
  const Vec3 centre = TransformBounds(member.meshRef->bounds(), member.model).center();
  const auto index = [this](float v) {
    return static_cast<long long>(std::clamp(std::floor(v / cellSize), -1e12f, 1e12f));
  };
  return Cell{index(centre.x), index(centre.z)};
}

void StaticBatch::Touch(Member& member) {
  dirty_.push_back(member.cell);
  member.cell = CellOf(member);
  dirty_.push_back(member.cell);
}

void StaticBatch::Update(const PoseSource* poses, double physicsAlpha, std::uint64_t frame) {
  model_ = DrawMatrix(object(), poses, physicsAlpha);
  const float det = glm::determinant(glm::mat3(model_));
  const bool flat = !(std::abs(det) > 1e-12f) || !std::isfinite(det);
  // Squashed flat (a scale of 0) there is nothing to merge into and every member draws itself;
  // new cells or limits mean every member is looked at afresh.
  if (flat || cellSize != builtCellSize_ || maxTriangles != builtMaxTriangles_) {
    ReleaseAll();
    builtCellSize_ = cellSize;
    builtMaxTriangles_ = maxTriangles;
    if (flat) return;
  }
  // Nothing under the root changed, no mesh changed and nothing moves: the pieces stand.
  if (walkEveryFrame_ || object().changedBelow() || Mesh::ChangesAnywhere() != meshChangesSeen_) {
    Walk(poses, physicsAlpha, frame);
  }
  if (!dirty_.empty()) {
    Rebuild();
    // The pieces just made are no change to look for.
    meshChangesSeen_ = Mesh::ChangesAnywhere();
  }
}

void StaticBatch::Walk(const PoseSource* poses, double physicsAlpha, std::uint64_t frame) {
  ++walks_;
  meshChangesSeen_ = Mesh::ChangesAnywhere();
  walkEveryFrame_ = false;
  const Mat4 toRoot = glm::inverse(model_);
  const float tolerance = 1e-5f * (1.0f + glm::length(Vec3(model_[3])));

  int order = 0;
  walk_.clear();
  walk_.emplace_back(&object(), Mat4(1.0f));
  while (!walk_.empty()) {
    auto [at, parentDrawn] = walk_.back();
    walk_.pop_back();
    if (at != &object()) {
      const StaticBatch* own = at->GetComponent<StaticBatch>();
      // Its own batch reads (and clears) the marks below it.
      if (own && own->isActiveAndEnabled()) continue;
    }
    at->ClearChanged();
    if (!at->activeSelf()) continue;
    bool carried = false;
    const Mat4 drawn = at == &object() ? model_ : DrawMatrixUnder(*at, parentDrawn, poses, physicsAlpha, &carried);
    // Carried by physics, it may be drawn elsewhere next frame with nothing marked.
    if (carried) walkEveryFrame_ = true;
    // Children in reverse so the walk meets them in the scene's order.
    const std::vector<SceneObject*>& children = at->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) walk_.emplace_back(*child, drawn);

    MeshRenderer* renderer = at->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled()) continue;
    const std::shared_ptr<Mesh>& mesh = renderer->meshAsset();
    const Material* material = renderer->drawnMaterial();
    // Blended surfaces are sorted back to front one by one; those stay on their own.
    if (!mesh || mesh->indices.empty() || mesh->positions.empty() || !material || material->transparent) continue;
    if (mesh->triangleCount() > static_cast<std::size_t>(std::max(maxTriangles, 0))) continue;
    if (mesh->bounds().empty) mesh->RecalculateBounds();

    const Mat4 model = toRoot * drawn;
    auto [it, added] = members_.try_emplace(renderer);
    Member& m = it->second;
    const bool newMesh = m.mesh != mesh.get() || m.meshVersion != mesh->version() || m.material != material;
    if (newMesh) {
      m.mesh = mesh.get();
      m.meshRef = mesh;
      m.meshVersion = mesh->version();
      m.material = material;
    }
    if (added) {
      m.model = model;
      m.cell = CellOf(m);
      dirty_.push_back(m.cell);
    } else if (!SamePose(model, m.model, tolerance)) {
      const bool movedLastFrame = m.stillFrames == 0;
      m.model = model;
      m.stillFrames = 0;
      if (!m.moving) {
        m.moving = movedLastFrame;
        Touch(m);
      }
    } else {
      if (m.stillFrames < kSettleFrames) ++m.stillFrames;
      if (m.moving && m.stillFrames == kSettleFrames) {
        m.moving = false;
        Touch(m);
      } else if (newMesh && !m.moving) {
        Touch(m);
      }
    }
    // One that moved this frame, or is settling, is looked at next frame too: a move in two
    // frames running, and the frames it then stands still, are counted frame by frame.
    if (m.moving || m.stillFrames == 0) walkEveryFrame_ = true;
    m.seen = frame;
    m.order = order++;
    Draws(*renderer, !m.moving);
  }
  for (auto it = members_.begin(); it != members_.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    if (!it->second.moving) dirty_.push_back(it->second.cell);
    // Still alive (a going renderer is forgotten as it goes): it draws itself again.
    if (it->first->batch_ == this) Draws(*it->first, false);
    it = members_.erase(it);
  }
}

void StaticBatch::Rebuild() {
  ++builds_;
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  const auto isDirty = [this](const Cell& cell) { return std::binary_search(dirty_.begin(), dirty_.end(), cell); };

  std::vector<const Member*> still;
  for (const auto& [renderer, member] : members_) {
    if (!member.moving && isDirty(member.cell)) still.push_back(&member);
  }
  std::sort(still.begin(), still.end(), [](const Member* a, const Member* b) { return a->order < b->order; });

  // The pieces of clean cells stay as they are; those of dirty cells lend their meshes to the new
  // ones, so their GPU buffers are refilled rather than made anew.
  std::vector<Piece> spare;
  std::vector<Cell> spareCells;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    if (isDirty(pieceCells_[i])) {
      spare.push_back(std::move(pieces_[i]));
      spareCells.push_back(pieceCells_[i]);
    } else {
      pieces_[kept] = std::move(pieces_[i]);
      pieceCells_[kept] = pieceCells_[i];
      ++kept;
    }
  }
  pieces_.resize(kept);
  pieceCells_.resize(kept);

  // Keyed by the material's first place in the walk (not its address), so the pieces come in
  // one order from run to run.
  std::map<const Material*, int> materialOrder;
  std::map<std::tuple<Cell, int>, Piece> next;
  for (const Member* member : still) {
    const int materialIndex =
        materialOrder.try_emplace(member->material, static_cast<int>(materialOrder.size())).first->second;
    Piece& piece = next[{member->cell, materialIndex}];
    if (!piece.mesh) {
      piece.material = member->material;
      for (std::size_t i = 0; i < spare.size(); ++i) {
        if (spare[i].mesh && spare[i].material == member->material && spareCells[i] == member->cell) {
          piece.mesh = std::move(spare[i].mesh);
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
    pieceCells_.push_back(std::get<0>(key));
    ++piecesBuilt_;
  }
  dirty_.clear();
}

}  // namespace engine
