#pragma once
// A camera: a perspective view from its object (looking along the object's forward axis, up
// its up axis), drawn every frame in order of `depth`.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

// A ray from a screen point into the world: origin on the near plane, unit direction.
struct ScreenRay {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Colour backgroundColour{0.55f, 0.72f, 0.9f, 1.0f};
  // Clears to the scene's fog colour instead while the scene has fog: one camera set-up fits
  // every level, and the sky always meets the far fog.
  bool backgroundFromFog = false;
  int depth = 0;  // lower depths draw first
  // The picture goes through the post-processing pass when a PostProcessVolume on this object
  // is enabled and the quality level allows it.
  bool postProcessing = true;
  // Where on the screen it draws: x, y, width, height as fractions of the screen (from the
  // bottom-left).
  Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  // Clears its viewport to the background colour first; off, it draws over the cameras before
  // it (only depth is cleared).
  bool clearBackground = true;
  // Draws triangles as their edges, for this camera only (the renderer's own switch draws every
  // camera so).
  bool wireframe = false;

  void OnEnable() override;
  void OnDisable() override;

  // The screen (services().renderer; 1280 x 720 without one) and this camera's part of it.
  Vec2 screenSize() const;
  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;

  // A world point as x, y in pixels from the bottom-left of the screen, and z = its distance in
  // front of the camera along the forward axis (negative behind). The projection divides by
  // that distance, so a point behind the camera lands mirrored through the screen centre
  // (directly behind: the centre itself); a point on the camera plane is treated as 1e-6 ahead.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Through the pixel (x, y) of the screen (z is ignored).
  ScreenRay ScreenPointToRay(Vec3 screen) const;

  // Clip space as OpenGL takes it: x right, y up, depth -1 (near) to 1 (far).
  Mat4 projectionMatrix() const;
  // World to this camera's frame (x right, y up, z forward) for its transform as game logic
  // sees it.
  Mat4 viewMatrix() const;
  // The same for any pose (the renderer uses the drawn pose).
  static Mat4 ViewMatrixFor(Vec3 position, Quat rotation);
};

}  // namespace engine
