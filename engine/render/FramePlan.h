#pragma once
// What a frame will draw, decided without touching the GPU: the cameras in depth order with
// their matrices, fog and post-processing, the sun, ambient and nearby point lights, and per
// camera the visible mesh renderers (culled by view and draw distance, opaque front to back,
// transparent back to front). The OpenGL renderer draws a plan; tests read one.
//
// Objects carried by physics bodies are placed where physics says to draw them (between their
// last two simulated poses); their children follow.
//
// Scenery under a StaticBatch is drawn as the batch's merged pieces (one item per material and
// cell, `renderer` nullptr) in place of its members.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Mesh.h"
#include "engine/render/Quality.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;
class PoseSource;
class PostProcessVolume;
class RenderRegistry;
class SceneObject;

struct FogSettings {
  bool enabled = false;
  Colour colour{0.0f, 0.0f, 0.0f, 1.0f};
  float start = 0.0f;
  float end = 1.0f;
};

struct PointLightData {
  Vec3 position{0.0f};
  Vec3 colour{0.0f};  // colour x intensity
  float range = 1.0f;
};

inline constexpr int kMaxPointLights = 4;

struct DrawItem {
  const MeshRenderer* renderer = nullptr;  // nullptr for a static batch's merged piece
  std::shared_ptr<Mesh> mesh;
  const Material* material = nullptr;  // never nullptr: renderers without one draw plain white
  Mat4 model{1.0f};
  float viewDepth = 0.0f;  // of the bounds' centre along the camera's forward axis
};

struct CameraPass {
  Camera* camera = nullptr;
  Vec3 position{0.0f};
  Quat rotation = IdentityRotation();
  Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  Vec4 viewport{0.0f};  // x, y, width, height in screen pixels
  bool clearBackground = true;
  bool wireframe = false;  // the camera's own; the renderer's switch applies on top
  Colour background{0.0f, 0.0f, 0.0f, 1.0f};
  float drawDistance = 0.0f;
  // How far fogged surfaces are drawn: the draw distance, or a little past the fog's end when the
  // camera clears to the fog's colour (beyond it they could not be told from the background).
  float fogCullDistance = 0.0f;
  FogSettings fog;  // the environment's fog, brought inside the draw distance
  const PostProcessVolume* post = nullptr;  // the volume to apply, when the pass may run
  std::array<PointLightData, kMaxPointLights> pointLights{};
  int pointLightCount = 0;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  int culled = 0;
};

struct SceneLighting {
  bool hasSun = false;
  Vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  Vec3 sunColour{0.0f};                  // colour x intensity
  Vec3 ambientSky{0.0f};     // an Environment's, or its defaults
  Vec3 ambientGround{0.0f};
  FogSettings fog;  // as the environment sets it
};

class FramePlan {
 public:
  // Plans the frame; the lists keep their memory from frame to frame.
  void Build(const RenderRegistry& registry, const PoseSource* poses, double physicsAlpha, Vec2 screenSize,
             const QualityLevel& quality);

  // The next Build draws `camera` from `position` and `rotation` instead of its own pose
  // (Renderer::SetCameraOverride); a null camera: none is overridden.
  void OverrideCamera(const Camera* camera, Vec3 position, Quat rotation) {
    overridden_ = camera;
    overridePosition_ = position;
    overrideRotation_ = rotation;
  }

  const SceneLighting& lighting() const { return lighting_; }
  int passCount() const { return passCount_; }
  const CameraPass& pass(int i) const { return passes_[static_cast<std::size_t>(i)]; }

 private:
  const Camera* overridden_ = nullptr;
  Vec3 overridePosition_{0.0f};
  Quat overrideRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  struct Instance {
    const MeshRenderer* renderer;
    std::shared_ptr<Mesh> mesh;
    const Material* material;
    Mat4 model;
    Bounds bounds;
    const std::shared_ptr<Mesh>* distantMesh = nullptr;  // the holder's, when it has one to draw
    const Material* distantMaterial = nullptr;
    float distantFrom = 0.0f;
  };
  void PlanCamera(Camera& camera, const RenderRegistry& registry, const PoseSource* poses, double alpha,
                  Vec2 screenSize, const QualityLevel& quality, CameraPass& pass);

  SceneLighting lighting_;
  std::vector<Instance> instances_;
  std::vector<Camera*> cameras_;
  std::vector<CameraPass> passes_;
  int passCount_ = 0;
  std::uint64_t frame_ = 0;  // counts plans; static batches mark the renderers they draw with it
};

// Where an object is drawn: its world matrix, with physics' drawn pose for any object on the
// way up that a moving body carries (`poses` may be nullptr).
Mat4 DrawMatrix(const SceneObject& object, const PoseSource* poses, double physicsAlpha);
// The same for an object whose parent is drawn with `parentDrawMatrix` (a walk down a tree
// computes each level once instead of again for every object below it). `carried` (if given)
// is set when physics gave the object's pose.
Mat4 DrawMatrixUnder(const SceneObject& object, const Mat4& parentDrawMatrix, const PoseSource* poses,
                     double physicsAlpha, bool* carried = nullptr);

// The fog a camera draws with: the environment's, with its end brought inside the draw distance
// so nothing is seen to be cut off; without fog but with a draw distance short of the far plane,
// a band of the background colour over the last quarter of it.
FogSettings FogForDrawDistance(const FogSettings& environment, Colour background, float drawDistance,
                               float farPlane);

}  // namespace engine
