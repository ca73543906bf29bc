#pragma once
// The renderer as the frame loop, the platform and behaviours see it (services().renderer): one
// call per frame, the screen size, quality levels, wireframe, screen captures, the main camera
// and the flat overlays drawn over the 3D picture. The bookkeeping lives here, shared by the
// OpenGL renderer (CreateGlRenderer in engine/render/GlRendererFactory.h) and the null renderer
// of headless runs, which draws nothing.
//
// Render components (cameras, mesh renderers, lights, environments) register themselves here
// while they are enabled on an active object, so a frame never searches the world. Swap the
// renderer before the first scene loads: components registered with the old one stay with it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/render/Quality.h"

namespace engine {

class Camera;
class DrawList2D;
class Environment;
class Light;
class MeshRenderer;
class Overlay;
class StaticBatch;
class World;

// What the last frame cost.
struct FrameStats {
  int drawCalls = 0;
  std::int64_t triangles = 0;
  int cameras = 0;
  int objectsDrawn = 0;
  int objectsCulled = 0;  // outside a camera's view or beyond the draw distance
};

// Components that take part in drawing, in the order they were enabled.
class RenderRegistry {
 public:
  void Add(Camera* camera) { AddTo(cameras_, camera); }
  void Remove(Camera* camera) { RemoveFrom(cameras_, camera); }
  void Add(MeshRenderer* renderer) { AddTo(meshRenderers_, renderer); }
  void Remove(MeshRenderer* renderer) { RemoveFrom(meshRenderers_, renderer); }
  void Add(Light* light) { AddTo(lights_, light); }
  void Remove(Light* light) { RemoveFrom(lights_, light); }
  void Add(Environment* environment) { AddTo(environments_, environment); }
  void Remove(Environment* environment) { RemoveFrom(environments_, environment); }
  void Add(StaticBatch* batch) { AddTo(staticBatches_, batch); }
  void Remove(StaticBatch* batch) { RemoveFrom(staticBatches_, batch); }
  void Add(Overlay* overlay) { AddTo(overlays_, overlay); }
  void Remove(Overlay* overlay) { RemoveFrom(overlays_, overlay); }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Environment*>& environments() const { return environments_; }
  const std::vector<Overlay*>& overlays() const { return overlays_; }
  const std::vector<StaticBatch*>& staticBatches() const { return staticBatches_; }

 private:
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item) {
    if (!item) return;
    for (T* existing : list) {
      if (existing == item) return;
    }
    list.push_back(item);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<Light*> lights_;
  std::vector<Environment*> environments_;
  std::vector<Overlay*> overlays_;
  std::vector<StaticBatch*> staticBatches_;
};

class Renderer {
 public:
  explicit Renderer(Vec2 screenSize = {1280.0f, 720.0f});
  virtual ~Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the world as the frame left it: every enabled camera by depth, then the overlays.
  virtual void RenderFrame(World& world) = 0;
  virtual bool headless() const = 0;

  // The drawable size in pixels; the platform calls SetScreenSize when the window changes size.
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size);

  // Saves the next finished frame to a PNG file (top row first, 8-bit RGB).
  virtual void RequestCapture(std::filesystem::path file) = 0;

  // --- Quality levels -------------------------------------------------------------------------
  // Replaces the levels and switches to their default level.
  void SetQualityLevels(QualitySettings settings);
  const std::vector<QualityLevel>& qualityLevels() const { return quality_.levels; }
  std::vector<std::string> qualityNames() const;
  int qualityLevel() const { return qualityIndex_; }
  // Clamped to the levels there are.
  void SetQualityLevel(int index);
  int defaultQualityLevel() const { return quality_.defaultLevel; }
  const QualityLevel& quality() const { return quality_.levels[static_cast<std::size_t>(qualityIndex_)]; }

  // Triangles drawn as their edges.
  void SetWireframe(bool on) { wireframe_ = on; }
  bool wireframe() const { return wireframe_; }

  // The first enabled camera tagged "MainCamera" on an active object; nullptr when none.
  Camera* mainCamera() const;

  // Draws the main camera from another pose, leaving its object where it is (a replay viewer
  // looks at a world it must not change). Nothing: the camera's own pose.
  struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void SetCameraOverride(std::optional<CameraPose> pose) { cameraOverride_ = pose; }
  const std::optional<CameraPose>& cameraOverride() const { return cameraOverride_; }

  // Overlays are drawn after the cameras, in ascending sort order, in screen pixels.
  void AddOverlay(Overlay* overlay) { registry_.Add(overlay); }
  void RemoveOverlay(Overlay* overlay) { registry_.Remove(overlay); }
  // One list from every overlay (ascending sortOrder; equal orders keep registration order)
  // for the current screen size. `list` is cleared first.
  void BuildOverlayDrawList(DrawList2D& list);

  const FrameStats& lastFrameStats() const { return stats_; }

  RenderRegistry& registry() { return registry_; }
  const RenderRegistry& registry() const { return registry_; }

 protected:
  FrameStats stats_;

 private:
  Vec2 screenSize_;
  QualitySettings quality_;
  int qualityIndex_ = 0;
  bool wireframe_ = false;
  std::optional<CameraPose> cameraOverride_;
  RenderRegistry registry_;
  std::vector<Overlay*> sortedOverlays_;  // kept between frames so building allocates nothing
};

// Does the bookkeeping a headless run needs (sizes, cameras, quality state, captures recorded),
// and draws nothing: its frame statistics stay zero.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(Vec2 size = {1280.0f, 720.0f}) : Renderer(size) {}
  void RenderFrame(World&) override;
  // Captures are recorded, not written: there is no picture to write.
  void RequestCapture(std::filesystem::path file) override { captures_.push_back(std::move(file)); }
  bool headless() const override { return true; }

  long long framesRendered() const { return frames_; }
  const std::vector<std::filesystem::path>& captureRequests() const { return captures_; }

 private:
  long long frames_ = 0;
  std::vector<std::filesystem::path> captures_;
};

}  // namespace engine
