// Camera projection figures on a 1280 x 720 screen with a 60 degree vertical field of view:
// the focal factor is 1 / tan(30 deg) = 1.7320508, or 0.9742786 across (divided by 16 / 9).

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Members are initialised in declaration order, so scene has to stay above camera, whose
// initialiser calls into it. Each test gets a fresh pair and may change the camera freely.
class CameraProjection : public ::testing::Test {
 protected:
  RenderWorld scene;
  Camera* camera = scene.AddCamera("Eye", Vec3(0.0f));
};

// In screen, x and y are pixels with the origin at the bottom left, and z is the depth in world
// units, negative behind the camera.
struct ScreenCase {
  const char* what;
  Vec3 world;
  Vec3 screen;
};

// For a point one right and ten ahead, x = 640 + 640 * 0.9742786 * 1 / 10 = 702.354. One up gives
// y = 360 + 360 * 1.7320508 / 10 = 422.354. Results are not clamped to the screen: twenty right
// gives 640 + 1247.077 = 1887.077.
TEST_F(CameraProjection, WorldPointsLandWhereThePerspectiveFormulaPutsThem) {
  const ScreenCase cases[] = {
      {"straight ahead", {0, 0, 10}, {640, 360, 10}},
      {"one right, ten ahead", {1, 0, 10}, {702.35382f, 360, 10}},
      {"one up, ten ahead", {0, 1, 10}, {640, 422.35383f, 10}},
      {"off the right edge", {20, 0, 10}, {1887.0767f, 360, 10}},
      {"below the bottom edge", {0, -10, 10}, {640, -263.53830f, 10}},
      // Behind: the same formula with a negative divisor mirrors through the centre.
      {"straight behind", {0, 0, -10}, {640, 360, -10}},
      {"one right, ten behind", {1, 0, -10}, {577.64618f, 360, -10}},
      {"one up, ten behind", {0, 1, -10}, {640, 297.64617f, -10}},
  };
  for (const ScreenCase& c : cases) {
    EXPECT_TRUE(VecNear(camera->WorldToScreenPoint(c.world), c.screen, 2e-3f)) << c.what;
  }
}

TEST_F(CameraProjection, FollowsTheCamerasPoseAndDepthIsAlongItsForwardAxis) {
  camera->transform().SetPositionAndRotation(Vec3(5, 2, 3), Euler(0, 90, 0));  // looking along +x
  EXPECT_TRUE(VecNear(camera->WorldToScreenPoint({15, 2, 3}), {640, 360, 10}, 2e-3f));
  // Turned right by the yaw, the camera's right axis is world -z.
  EXPECT_TRUE(VecNear(camera->WorldToScreenPoint({15, 2, 2}), {702.35382f, 360, 10}, 2e-3f));
  // Sideways offsets do not count towards depth.
  EXPECT_NEAR(camera->WorldToScreenPoint({9, 40, -30}).z, 4.0f, 1e-4f);
  // The offset from the camera is (-6, -2, 0) and forward is +x, so the depth is -6: signed, and
  // not the length of the offset.
  EXPECT_NEAR(camera->WorldToScreenPoint({-1, 0, 3}).z, -6.0f, 1e-4f);
}

// The viewport is in fractions of the screen: x from 0.5 with width 0.5 covers pixels 640 to 1280,
// so a point straight ahead lands at 960. The later resize must reach a camera that already
// exists, moving the centre to (400, 300).
TEST_F(CameraProjection, ViewportAndScreenSizeShapeThePicture) {
  EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
  camera->viewport = Vec4(0.5f, 0.0f, 0.5f, 1.0f);  // the right half
  EXPECT_FLOAT_EQ(camera->pixelWidth(), 640.0f);
  EXPECT_TRUE(VecNear(camera->WorldToScreenPoint({0, 0, 10}), {960, 360, 10}, 2e-3f));
  camera->viewport = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
  scene.renderer().SetScreenSize({800.0f, 600.0f});
  EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
  EXPECT_TRUE(VecNear(camera->WorldToScreenPoint({0, 0, 10}), {400, 300, 10}, 2e-3f));
}

// Unprojecting a pixel and projecting a point on the resulting ray must give the pixel back. A
// tilted pose and a 50 degree field of view keep errors in the inverse from hiding behind an
// identity pose or the default angle.
TEST_F(CameraProjection, RaysThroughScreenPointsComeBackToThem) {
  camera->transform().SetPositionAndRotation(Vec3(3, 10, -4), Euler(25, 40, 0));
  camera->fieldOfView = 50.0f;
  const ScreenRay centre = camera->ScreenPointToRay({640, 360, 0});
  EXPECT_TRUE(VecNear(centre.direction, camera->transform().forward()));
  // Rays start in front of the eye, not at it: the centre ray's origin is 0.3 along forward.
  EXPECT_TRUE(VecNear(centre.origin, camera->transform().position() + camera->transform().forward() * 0.3f));
  for (Vec2 pixel : {Vec2(0, 0), Vec2(100, 650), Vec2(1280, 720), Vec2(900, 20)}) {
    const ScreenRay ray = camera->ScreenPointToRay({pixel.x, pixel.y, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vec3 back = camera->WorldToScreenPoint(ray.PointAt(50.0f));
    EXPECT_NEAR(back.x, pixel.x, 0.02f);
    EXPECT_NEAR(back.y, pixel.y, 0.02f);
    // Depth is shorter than distance along a slanted ray. At a corner the cosine is about 0.72, so
    // 50 units along the ray give a depth of roughly 36, above the bound of 25.
    EXPECT_GT(back.z, 50.0f * 0.5f);
  }
}

// Depth after the divide by w runs from -1 at the near plane to 1 at the far plane, the OpenGL
// range. The points go straight into the projection with positive z ahead, so no view matrix takes
// part.
TEST_F(CameraProjection, ProjectionMatrixPutsTheClipPlanesAtTheEdgesOfDepth) {
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 200.0f;
  // The camera is captured by reference and its matrix is fetched on each call, after both planes
  // have been set.
  auto depthAt = [&](float distance) {
    const Vec4 clip = camera->projectionMatrix() * Vec4(0, 0, distance, 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(depthAt(0.5f), -1.0f, 1e-4f);
  EXPECT_NEAR(depthAt(200.0f), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
