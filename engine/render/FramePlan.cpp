/*
 * Turns the registered cameras, lights, environments, static batches and mesh renderers into a
 * plan a renderer can draw. Build settles lighting and air first, then places every drawable once
 * in instances_, then sorts the cameras and calls PlanCamera for each, which reads that shared
 * state and fills its own reused pass. The plan borrows cameras, materials and renderers by raw
 * pointer, so it is good only while they live. The matrix and fog functions are free functions
 * that keep no state of their own.
 */
#include "engine/render/FramePlan.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/PoseSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"

namespace engine {

namespace {

Vec3 Rgb(Colour c) { return Vec3(c.r, c.g, c.b); }

// One static instance, since instances and draw items keep its address after the call returns.
const Material& PlainMaterial() {
  static const Material plain;
  return plain;
}

}  // namespace

// Climbs the parents until RenderPose supplies a pose, which counts as a world pose and ends the
// climb; the local matrices below it are then multiplied back on. If no object on the way up has
// one, the result is the plain product of local matrices from the root.
Mat4 DrawMatrix(const SceneObject& object, const PoseSource* poses, double physicsAlpha) {
  if (!poses) return object.transform().localToWorldMatrix();
  Vec3 position;
  Quat rotation;
  if (poses->RenderPose(object, physicsAlpha, position, rotation)) {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The pose carries no scale, so it comes from the transform. glm::scale multiplies on the
    // right: scale acts first, then rotation, then translation.
    return glm::scale(m, object.transform().lossyScale());
  }
  const Mat4 local = object.transform().localMatrix();
  const SceneObject* parent = object.parent();
  return parent ? DrawMatrix(*parent, poses, physicsAlpha) * local : local;
}

// A pose from RenderPose replaces the parent's matrix altogether. The flag behind carried is only
// ever set to true, so the caller must clear it beforehand.
Mat4 DrawMatrixUnder(const SceneObject& object, const Mat4& parentDrawMatrix, const PoseSource* poses,
                     double physicsAlpha, bool* carried) {
  Vec3 position;
  Quat rotation;
  if (poses && poses->RenderPose(object, physicsAlpha, position, rotation)) {
    if (carried) *carried = true;
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, object.transform().lossyScale());
  }
  return parentDrawMatrix * object.transform().localMatrix();
}

FogSettings FogForDrawDistance(const FogSettings& environment, Colour background, float drawDistance,
                               float farPlane) {
  FogSettings fog = environment;
  if (fog.enabled) {
    if (fog.end > drawDistance) {
      // Keep the fog's look (its start as a share of its end) inside the shorter distance.
      const float share = fog.end > 0.0f ? std::clamp(fog.start / fog.end, 0.0f, 0.95f) : 0.0f;
      // Fog from 60 to 300 with a draw distance of 200 has a share of 0.2 and becomes 40 to 200.
      // The 0.95 cap keeps the start short of the end.
      fog.end = drawDistance;
      fog.start = drawDistance * share;
    }
    return fog;
  }
  // The 0.999 factor keeps rounding from adding fog at full draw distance. With a far plane of
  // 1000, a distance of 500 gets a band from 375 to 500, while 1000 gets none.
  if (drawDistance < farPlane * 0.999f) {
    fog.enabled = true;
    fog.colour = background;
    fog.start = drawDistance * 0.75f;
    fog.end = drawDistance;
  }
  return fog;
}

void FramePlan::Build(const RenderRegistry& registry, const PoseSource* poses, double physicsAlpha,
                      Vec2 screenSize, const QualityLevel& quality) {
  // Light and air, shared by every camera.
  lighting_ = SceneLighting{};
  lighting_.ambientSky = Rgb(kDefaultAmbientSky);
  lighting_.ambientGround = Rgb(kDefaultAmbientGround);
  for (const Light* light : registry.lights()) {
    if (light->type != LightType::Directional) continue;
    lighting_.hasSun = true;
    lighting_.sunDirection = glm::normalize(light->transform().forward());
    lighting_.sunColour = Rgb(light->colour) * light->intensity;
    break;
  }
  if (!registry.environments().empty()) {
    const Environment& env = *registry.environments().front();
    lighting_.ambientSky = Rgb(env.ambientSky);
    lighting_.ambientGround = Rgb(env.ambientGround);
    // Holds the end past the start, so the fog band has some width: a start of 60 with an end of
    // 50 gives an end of 60.001.
    lighting_.fog = FogSettings{env.fog, env.fogColour, env.fogStart, std::max(env.fogEnd, env.fogStart + 1e-3f)};
  }

  // Every drawable once, where it is drawn this frame: static batches first, then every
  // renderer no batch drew.
  instances_.clear();
  ++frame_;
  for (StaticBatch* batch : registry.staticBatches()) {
    batch->Update(poses, physicsAlpha, frame_);
    for (const StaticBatch::Piece& piece : batch->pieces()) {
      instances_.push_back(Instance{nullptr, piece.mesh, piece.material, batch->model(),
                                    TransformBounds(piece.mesh->bounds(), batch->model())});
    }
  }
  // Renderers a batch draws are out of this list while it does.
  const auto drawable = [](const std::shared_ptr<Mesh>& m) { return m && !m->indices.empty() && !m->positions.empty(); };
  for (const MeshRenderer* renderer : registry.meshRenderers()) {
    // The holder once: finding a component is a walk through the object's list.
    const MeshHolder* holder = renderer->holder();
    if (!holder || !drawable(holder->mesh)) continue;
    const std::shared_ptr<Mesh>& mesh = holder->mesh;
    if (mesh->bounds().empty) mesh->RecalculateBounds();
    const Material* material = renderer->drawnMaterial();
    if (!material) material = &PlainMaterial();
    Instance instance{renderer, mesh, material, DrawMatrix(renderer->object(), poses, physicsAlpha), {}};
    // Bounds come from the holder's mesh and stay so when drawnMesh replaces it below, so culling
    // and depth sorting go by the original shape.
    instance.bounds = TransformBounds(mesh->bounds(), instance.model);
    if (drawable(holder->drawnMesh)) {
      instance.mesh = holder->drawnMesh;
      if (holder->drawnMaterial) instance.material = holder->drawnMaterial.get();
    }
    if (holder->distantFrom > 0.0f && drawable(holder->distantMesh)) {
      // Points at the holder's own shared_ptr, which is read only by the PlanCamera calls later in
      // this same Build.
      instance.distantMesh = &holder->distantMesh;
      instance.distantMaterial = material;
      instance.distantFrom = holder->distantFrom;
    }
    instances_.push_back(std::move(instance));
  }

  cameras_.assign(registry.cameras().begin(), registry.cameras().end());
  // Stable, so cameras of equal depth keep their registry order.
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Passes only grow, which keeps their lists' memory when cameras go away. Entries from
  // passCount_ on are left over from earlier frames and must not be drawn.
  if (passes_.size() < cameras_.size()) passes_.resize(cameras_.size());
  passCount_ = static_cast<int>(cameras_.size());
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    PlanCamera(*cameras_[i], registry, poses, physicsAlpha, screenSize, quality, passes_[i]);
  }
}

// The pass still holds its last frame's values, so every field needs setting here, including the
// ones that end up off or empty. Background comes before fog, and fog before the cull distance,
// because each feeds the next.
void FramePlan::PlanCamera(Camera& camera, const RenderRegistry& registry, const PoseSource* poses,
                           double alpha, Vec2 screenSize, const QualityLevel& quality, CameraPass& pass) {
  pass.camera = &camera;
  if (poses) {
    const Mat4 m = DrawMatrix(camera.object(), poses, alpha);
    pass.position = Vec3(m[3]);
    // Normalising the three axes takes out the scale, because quat_cast expects a pure rotation.
    pass.rotation = glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])),
                                                            glm::normalize(Vec3(m[2])))));
  } else {
    pass.position = camera.transform().position();
    pass.rotation = camera.transform().rotation();
  }
  // Must come before the view matrix, light choice and culling, which all use the pass's pose.
  // Build never clears the override, so it lasts until OverrideCamera is called again.
  if (&camera == overridden_) {
    pass.position = overridePosition_;
    pass.rotation = overrideRotation_;
  }
  pass.view = Camera::ViewMatrixFor(pass.position, pass.rotation);
  pass.projection = camera.projectionMatrix();
  pass.viewProjection = pass.projection * pass.view;
  pass.viewport = Vec4(camera.viewport.x * screenSize.x, camera.viewport.y * screenSize.y, camera.pixelWidth(),
                       camera.pixelHeight());
  pass.clearBackground = camera.clearBackground;
  pass.wireframe = camera.wireframe;
  pass.background = camera.backgroundColour;
  if (camera.backgroundFromFog && lighting_.fog.enabled) {
    pass.background = lighting_.fog.colour;
    // Only the colour follows the fog; the alpha stays the camera's own.
    pass.background.a = camera.backgroundColour.a;
  }
  pass.drawDistance = std::max(camera.farClipPlane, camera.nearClipPlane) * quality.drawDistance;
  pass.fog = FogForDrawDistance(lighting_.fog, pass.background, pass.drawDistance, camera.farClipPlane);
  pass.fogCullDistance = pass.drawDistance;
  // A fogged surface past the fog's end is drawn in the fog's colour alone; on a background of
  // that colour it shades pixels nobody can see. The margin covers the shader's rounding.
  const float fogOut = pass.fog.end * 1.01f;
  // A fog end of 300 under a draw distance of 1000 culls at 303. Fog ending at the draw distance
  // itself changes nothing, as 1% more lies beyond it. Without a clear, earlier cameras' pictures
  // may lie behind, so the shortcut is not taken.
  if (pass.fog.enabled && pass.clearBackground && fogOut < pass.fogCullDistance &&
      Rgb(pass.fog.colour) == Rgb(pass.background)) {
    pass.fogCullDistance = fogOut;
  }

  pass.post = nullptr;
  if (camera.postProcessing && quality.postProcessing) {
    const PostProcessVolume* volume = camera.object().GetComponent<PostProcessVolume>();
    if (volume && volume->isActiveAndEnabled()) pass.post = volume;
  }

  // The nearest point lights whose reach touches the camera's surroundings.
  pass.pointLightCount = 0;
  for (const Light* light : registry.lights()) {
    if (light->type != LightType::Point || light->range <= 0.0f || light->intensity <= 0.0f) continue;
    PointLightData data{light->transform().position(), Rgb(light->colour) * light->intensity, light->range};
    // Squared, like the distances it is compared with below; the order is the same without square
    // roots.
    const float distance = SqrMagnitude(data.position - pass.position);
    if (pass.pointLightCount < kMaxPointLights) {
      pass.pointLights[static_cast<std::size_t>(pass.pointLightCount++)] = data;
      continue;
    }
    // Replace the farthest one if this is nearer.
    int farthest = 0;
    // Below any squared distance, so the first slot always wins the first comparison. With slots
    // at 1, 9, 4 and 16, a light at 6 replaces the 16; one at 20 is dropped.
    float farthestDistance = -1.0f;
    for (int i = 0; i < kMaxPointLights; ++i) {
      const float d = SqrMagnitude(pass.pointLights[static_cast<std::size_t>(i)].position - pass.position);
      if (d > farthestDistance) {
        farthestDistance = d;
        farthest = i;
      }
    }
    if (distance < farthestDistance) pass.pointLights[static_cast<std::size_t>(farthest)] = data;
  }

  pass.opaque.clear();
  pass.transparent.clear();
  pass.culled = 0;
  const Frustum frustum(pass.viewProjection);
  const Vec3 forward = ForwardOf(pass.rotation);
  for (const Instance& instance : instances_) {
    // Materials without fog (goals) are meant to be seen from afar: only the far plane cuts them.
    const bool visible = frustum.Intersects(instance.bounds) &&
                         (!instance.material->fog || WithinDrawDistance(pass.position, instance.bounds, pass.fogCullDistance));
    if (!visible) {
      ++pass.culled;
      continue;
    }
    // Far enough that every point of it is past the stand-in's distance: the cheaper mesh.
    const bool distant =
        instance.distantMesh && !WithinDrawDistance(pass.position, instance.bounds, instance.distantFrom);
    // The depth is signed: a large box can be in view while its centre lies behind the camera,
    // giving a negative value.
    DrawItem item{instance.renderer, distant ? *instance.distantMesh : instance.mesh,
                  distant ? instance.distantMaterial : instance.material, instance.model,
                  glm::dot(instance.bounds.center() - pass.position, forward)};
    (instance.material->transparent ? pass.transparent : pass.opaque).push_back(item);
  }
  // Near surfaces first, so the depth test can reject hidden pixels behind them before they are
  // shaded.
  std::sort(pass.opaque.begin(), pass.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
  // Far surfaces first, since blending needs what lies behind to be drawn already. Items of equal
  // depth come in no fixed order.
  std::sort(pass.transparent.begin(), pass.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
}

}  // namespace engine
