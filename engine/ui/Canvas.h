#pragma once
// A Canvas is a screen-space interface layer: the renderer draws it over the 3D picture (it is
// an Overlay, registered while enabled). Its object sits at the screen origin with a uniform
// scale equal to the scale factor, so the world positions of the objects below it are screen
// pixels while their local positions and sizes are in reference units (1280 x 720 by default).
//
// The scale factor, with `scaleMode` Expand (the default), is the smaller of screenWidth /
// referenceWidth and screenHeight / referenceHeight: the whole reference rect always fits, and
// a screen wider or taller than it gives the canvas more room on that axis only, so a layout
// that holds at the reference holds at any aspect (4:3 to 21:9) and any size. With Blend it
// blends between fitting the width and fitting the height: with `match` 0 it is screenWidth /
// referenceWidth, with 1 screenHeight / referenceHeight, and in between the two are blended on
// a logarithmic scale (0.5 is their geometric mean).
//
// Layout runs when the canvas comes to life and whenever the screen size changes: each
// RectLayout below it then gets the local position its anchors give. Between those times
// behaviours move objects freely.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Overlay.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect2D.h"

namespace engine {

class EventSystem;
class Font;
class Renderer;
class SceneObject;

enum class CanvasScaleMode { Expand, Blend };

class Canvas : public Component, public Overlay {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  float match = 0.5f;  // Blend only. 0: scale with the width, 1: with the height
  int order = 0;       // the "sortOrder" setting: higher canvases draw on top and take pointers first

  // The scale factor for a screen of that many pixels.
  static float ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, float match);
  static float ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, CanvasScaleMode mode,
                              float match);

  float scaleFactor() const { return scale_; }
  // The canvas in reference units (the screen divided by the scale factor).
  Vec2 size() const;
  Vec2 screenSize() const { return screen_; }
  // The canvas's own rect in its local space: from the origin to size().
  Rect2D localRect() const { return Rect2D{Vec2(0.0f), size()}; }

  // Checks the screen size (the renderer's, or `screenSize` when given) and lays out again if
  // it changed. True if it did.
  bool Refresh();
  bool Refresh(Vec2 screenSize);
  // Applies every RectLayout below the canvas (inactive objects included).
  void LayOutAll();

  // Walks the active objects below the canvas (itself first) in drawing order: parents before
  // children, siblings in order. `visit` returns false to skip an object's children. Objects
  // that carry a canvas of their own are left to that canvas.
  using Visitor = std::function<bool(SceneObject& object, const GroupState& groups)>;
  void Walk(const Visitor& visit);

  // The nearest canvas at or above an object, or nullptr.
  static Canvas* Of(const SceneObject& object);
  // Enabled canvases of a world on active objects, topmost (highest sort order) first.
  static std::vector<Canvas*> AllIn(World& world);

  // The font for texts that name none: DejaVu Sans (from the asset library when there is one).
  std::shared_ptr<Font> defaultFont();

  // --- Overlay --------------------------------------------------------------------------------
  int sortOrder() const override { return order; }
  void BuildDrawList(DrawList2D& list, Vec2 screenSize) override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  Vec2 CurrentScreenSize() const;
  void PlaceTransform();

  Vec2 screen_{0.0f};
  float scale_ = 1.0f;
  Renderer* registeredWith_ = nullptr;
  std::shared_ptr<Font> defaultFont_;
};

}  // namespace engine
