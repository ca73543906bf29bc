#pragma once
// Parts that stand still, drawn as one mesh per material and cell: put on the root of a level's
// props, of a streamed ring of tiles or of a model, it merges the meshes of that object and of
// every object under it (in the root's own space) so a few hundred props cost a handful of draw
// calls. The merged meshes are drawn where the root is drawn: a model's batch flies with it.
//
// Members are the enabled mesh renderers under the root whose material is opaque and whose mesh
// is small (maxTriangles); a child with a StaticBatch of its own draws its part itself. Only the
// cells where a member came or went,
// changed its mesh or material, or moved (relative to the root) are made again; a member seen
// moving in two frames running (turning blades) is drawn on its own until it has stood still
// for a while, so moving parts never make the batch rebuild every frame. What a member looks
// like is unchanged: the merged mesh is drawn with the member's own material.
//
// A batch costs what changes: it looks through its objects only in a frame after something
// under its root was marked changed (SceneObject::MarkChanged), a mesh changed somewhere, or
// while a member moves or is carried by physics. Members it draws are taken out of the
// renderer's list of what to draw, and handed back when they move, leave or the batch goes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Mesh.h"

namespace engine {

class Material;
class MeshRenderer;
class PoseSource;
class SceneObject;

class StaticBatch final : public Component {
 public:
  // Setting "cellSize": world units of the square cells the batch is cut into, so that cameras
  // still leave out what they cannot see; 0 merges each material into one mesh.
  float cellSize = 0.0f;
  // Setting "maxTriangles": meshes with more triangles than this (a tile's ground) stay on their
  // own: one call already draws them well, and alone they are left out more exactly.
  int maxTriangles = 256;

  struct Piece {
    std::shared_ptr<Mesh> mesh;  // in the root's space
    const Material* material = nullptr;
    int members = 0;
  };

  void OnEnable() override;
  void OnDisable() override;

  // Brings the batch up to date with its members as they are drawn this frame.
  void Update(const PoseSource* poses, double physicsAlpha, std::uint64_t frame);
  // A member's renderer is going (disabled or destroyed): it draws itself from now on.
  void Forget(MeshRenderer& renderer);
  const std::vector<Piece>& pieces() const { return pieces_; }
  // Where the pieces are drawn this frame: the root's drawn pose.
  const Mat4& model() const { return model_; }
  // How many times merged meshes were made, and how many pieces in all (tests and benchmarks
  // read them).
  int builds() const { return builds_; }
  long long piecesBuilt() const { return piecesBuilt_; }
  // How many times the batch looked through its objects (tests read it: a still scene is not
  // looked at again).
  int walks() const { return walks_; }

  // Frames a moving member must stand still before it joins the batch again.
  static constexpr int kSettleFrames = 30;

 private:
  using Cell = std::pair<long long, long long>;
  struct Member {
    const Mesh* mesh = nullptr;
    std::shared_ptr<Mesh> meshRef;
    std::uint64_t meshVersion = 0;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    int stillFrames = 1;  // a newcomer counts as still: one move after it appears is settling
    bool moving = false;
    std::uint64_t seen = 0;
    int order = 0;  // place in this frame's walk: merged meshes keep the scene's order
    Cell cell{0, 0};
  };
  Cell CellOf(const Member& member) const;
  void Touch(Member& member);
  void Rebuild();
  // Looks at every object under the root as it is drawn this frame.
  void Walk(const PoseSource* poses, double physicsAlpha, std::uint64_t frame);
  // Whether the renderer is drawn within the pieces (taken out of the renderer's list) or by
  // itself.
  void Draws(MeshRenderer& renderer, bool batched);
  // Every member draws itself again; the next update looks at everything afresh.
  void ReleaseAll();

  std::unordered_map<MeshRenderer*, Member> members_;
  std::vector<Piece> pieces_;
  std::vector<Cell> pieceCells_;  // beside pieces_
  std::vector<Cell> dirty_;       // cells to make again
  Mat4 model_{1.0f};
  float builtCellSize_ = 0.0f;
  int builtMaxTriangles_ = 0;
  // What the last walk saw: whether anything must be looked at again next frame regardless
  // (a member moving, one carried by physics), and the mesh change count then.
  bool walkEveryFrame_ = true;
  std::uint64_t meshChangesSeen_ = 0;
  int walks_ = 0;
  // Kept between frames so a walk allocates nothing: each object with its parent's drawn matrix.
  std::vector<std::pair<SceneObject*, Mat4>> walk_;
  int builds_ = 0;
  long long piecesBuilt_ = 0;
};

}  // namespace engine
