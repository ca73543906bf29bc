// The bookkeeping every renderer shares, as the null renderer of headless runs keeps it.

#include <gtest/gtest.h>

#include "engine/render/DrawList2D.h"
#include "engine/render/Overlay.h"
#include "engine/render/Primitives.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Checks the state a renderer keeps apart from drawing: frame count, capture requests, screen
// size, wireframe flag, main camera and overlays. The null renderer serves for this because it
// needs no graphics context. Scene tests reach it through RenderWorld, while the others construct
// it directly. The overlay test lets each overlay add a recognisable rectangle and then reads the
// build order back from the vertices.
TEST(NullRenderer, CountsFramesRecordsCapturesAndDrawsNothing) {
  RenderWorld scene;
  auto& renderer = static_cast<NullRenderer&>(scene.renderer());
  scene.AddCamera("Eye", Vec3(0));
  scene.AddDrawn("Box", MakeCube(), nullptr, {0, 0, 5});
  EXPECT_TRUE(renderer.headless());
  renderer.RequestCapture("first.png");
  renderer.RenderFrame(scene.world);
  renderer.RequestCapture("shots/second.png");
  renderer.RenderFrame(scene.world);
  EXPECT_EQ(renderer.framesRendered(), 2);
  EXPECT_EQ(renderer.captureRequests(),
            (std::vector<std::filesystem::path>{"first.png", "shots/second.png"}));
  // The scene has a camera and a cube in front of it, so zeros here mean that nothing was drawn,
  // not that there was nothing to draw.
  const FrameStats& stats = renderer.lastFrameStats();
  EXPECT_EQ(stats.drawCalls, 0);
  EXPECT_EQ(stats.triangles, 0);
  EXPECT_EQ(stats.cameras, 0);
}

TEST(NullRenderer, KeepsTheScreenSizeAndWireframeFlag) {
  NullRenderer renderer;
  EXPECT_EQ(renderer.screenSize(), Vec2(1280, 720));
  renderer.SetScreenSize({1920, 1080});
  EXPECT_EQ(renderer.screenSize(), Vec2(1920, 1080));
  renderer.SetScreenSize({0, -5});  // a minimised window
  // Each component is raised to at least 1, so neither width nor height can become zero or
  // negative.
  EXPECT_EQ(renderer.screenSize(), Vec2(1, 1));
  EXPECT_FALSE(renderer.wireframe());
  renderer.SetWireframe(true);
  EXPECT_TRUE(renderer.wireframe());
}

TEST(MainCamera, IsTheFirstEnabledCameraTaggedSoOnAnActiveObject) {
  RenderWorld scene;
  EXPECT_EQ(scene.renderer().mainCamera(), nullptr);
  scene.AddCamera("Untagged", Vec3(0));
  Camera* off = scene.AddCamera("Off", Vec3(0));
  off->object().SetTag("MainCamera");
  off->SetEnabled(false);
  Camera* hidden = scene.AddCamera("Hidden", Vec3(0));
  hidden->object().SetTag("MainCamera");
  hidden->object().SetActive(false);
  // Each camera so far fails one condition: the first has no tag, Off is disabled, and Hidden sits
  // on an inactive object.
  EXPECT_EQ(scene.renderer().mainCamera(), nullptr);
  Camera* first = scene.AddCamera("First", Vec3(0));
  first->object().SetTag("MainCamera");
  Camera* second = scene.AddCamera("Second", Vec3(0));
  second->object().SetTag("MainCamera");
  EXPECT_EQ(scene.renderer().mainCamera(), first);
  first->SetEnabled(false);
  // The choice follows the present state, so disabling the first camera passes the role to the
  // next one that qualifies.
  EXPECT_EQ(scene.renderer().mainCamera(), second);
  scene.world.Destroy(&second->object());
  // Destruction is carried out here. As First is still disabled, no candidate remains afterwards.
  scene.world.ProcessDestroyed();
  EXPECT_EQ(scene.renderer().mainCamera(), nullptr) << "destroyed cameras leave the list";
}

// Draws one rectangle whose left edge tells which overlay it was.
class Marker final : public Overlay {
 public:
  Marker(int order, float id) : order_(order), id_(id) {}
  int sortOrder() const override { return order_; }
  void BuildDrawList(DrawList2D& list, Vec2 screenSize) override {
    seenSize = screenSize;
    // The id becomes the x of the left edge, which the test later finds in the vertex list.
    list.AddRect({id_, 0}, {id_ + 1, 1}, Colour{1, 1, 1, 1});
  }
  Vec2 seenSize{0.0f};

 private:
  int order_;
  float id_;
};

TEST(Overlays, AreBuiltIntoOneListInAscendingSortOrder) {
  NullRenderer renderer({640, 360});
  Marker top(10, 1), bottom(-5, 2), middleA(3, 3), middleB(3, 4), removed(0, 5);
  // middleA and middleB share sort order 3 and are added in that order, so the result also shows
  // that ties keep the order of adding.
  for (Overlay* o : std::initializer_list<Overlay*>{&top, &bottom, &middleA, &removed, &middleB}) renderer.AddOverlay(o);
  renderer.AddOverlay(&top);  // once only
  renderer.RemoveOverlay(&removed);
  DrawList2D list;
  list.AddRect({99, 99}, {100, 100}, Colour{1, 0, 0, 1});  // stale content is cleared
  renderer.BuildOverlayDrawList(list);
  std::vector<float> order;
  // A rectangle takes four vertices, the first on its left edge, so every fourth x is one
  // overlay's id. Sort orders -5, 3, 3, 10 give ids 2, 3, 4, 1; a leftover rectangle would show up
  // as 99.
  for (std::size_t i = 0; i < list.vertices().size(); i += 4) order.push_back(list.vertices()[i].position.x);
  EXPECT_EQ(order, (std::vector<float>{2, 3, 4, 1}));
  EXPECT_EQ(top.seenSize, Vec2(640, 360));
}

}  // namespace
}  // namespace engine::test
