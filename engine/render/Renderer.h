#pragma once
// The renderer as the frame loop sees it: one call per frame, the size of the screen, and screen
// captures. The OpenGL renderer and the null renderer (headless runs) implement it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

namespace engine {

class World;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the world as the frame left it.
  virtual void RenderFrame(World& world) = 0;
  // The drawable size in pixels.
  virtual Vec2 screenSize() const = 0;
  // Saves the next rendered frame to a PNG file.
  virtual void RequestCapture(std::filesystem::path file) = 0;
  virtual bool headless() const = 0;
};

// Does the bookkeeping a headless run needs, and draws nothing.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(Vec2 size = {1280.0f, 720.0f}) : size_(size) {}
  void RenderFrame(World&) override;
  Vec2 screenSize() const override { return size_; }
  void SetScreenSize(Vec2 size) { size_ = size; }
  // Captures are recorded, not written: there is no picture to write.
  void RequestCapture(std::filesystem::path file) override { captures_.push_back(std::move(file)); }
  bool headless() const override { return true; }

  long long framesRendered() const { return frames_; }
  const std::vector<std::filesystem::path>& captureRequests() const { return captures_; }

 private:
  Vec2 size_;
  long long frames_ = 0;
  std::vector<std::filesystem::path> captures_;
};

}  // namespace engine
