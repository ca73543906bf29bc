// Ray casts: layer masks, the ignore-ray-cast layer, triggers by the project setting, unlimited
// length, mesh colliders, and colliders that game code moves or scales.

#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Casts rays into a small physics world and checks which collider is reported, where, at what
// distance and with what normal. The fixture puts one box above the origin, and tests add nearer,
// farther or moved colliders to compete with it. Many cases place or move a collider and cast at
// once without a step between, so they rely on the query itself picking up changed transforms.
// Where bodies carry colliders, fixed steps run before the casts that look for them in their new
// place.
const Vec3 kDown(0.0f, -1.0f, 0.0f);

// googletest constructs a new fixture for every test, so layers, settings and moved colliders do
// not leak from one test to the next. The target pointer does not own the box, which lives in the
// world held by the same fixture.
class RaycastTest : public ::testing::Test {
 protected:
  // A target box on layer 3 five metres above the origin, facing the ray at y = 4.5.
  void SetUp() override {
    target = physics.Box("Target", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f));
    target->object().SetLayer(3);
  }
  // Casts from the origin straight up through the target. Its box is one unit high around y = 5,
  // so an unobstructed hit lies at 4.5, and anything placed lower on the y axis must win unless
  // the mask or trigger choice excludes it.
  std::optional<RaycastHit> Up(LayerMask mask = kDefaultRaycastLayers,
                               TriggerHits triggers = TriggerHits::ProjectSetting) {
    return physics.physics.Raycast(Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), kUnlimitedDistance, mask,
                                   triggers);
  }

  PhysicsWorld physics;
  BoxCollider* target = nullptr;
};

TEST_F(RaycastTest, LayerMasksChooseWhatIsHit) {
  struct Case {
    LayerMask mask;
    bool hits;
  };
  // An empty mask selects no layer at all, and the mask with layer 3 removed shows that the other
  // bits do not matter to a target on layer 3.
  for (const Case& c : {Case{kDefaultRaycastLayers, true}, Case{LayerBit(3), true},
                        Case{kAllLayers & ~LayerBit(3), false}, Case{LayerBit(0), false},
                        Case{0u, false}}) {
    SCOPED_TRACE(c.mask);
    const auto hit = Up(c.mask);
    ASSERT_EQ(hit.has_value(), c.hits);
    // An expected miss has no hit to inspect, and reading the empty optional below would be
    // undefined.
    if (!hit) continue;
    EXPECT_EQ(hit->collider, target);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_TRUE(VecNear(hit->point, Vec3(0.0f, 4.5f, 0.0f), 1e-3f));
    EXPECT_TRUE(VecNear(hit->normal, Vec3(0.0f, -1.0f, 0.0f), 1e-3f));
  }
}

TEST_F(RaycastTest, TheIgnoreRaycastLayerIsSkippedByDefault) {
  BoxCollider* screen = physics.Box("Screen", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
  screen->object().SetLayer(kIgnoreRaycastLayer);
  // The screen's underside is at y = 1.5, well before the target's 4.5, so the target can be
  // nearest only if the default mask leaves the screen out.
  EXPECT_EQ(Up()->collider, target);
  EXPECT_EQ(Up(kAllLayers)->collider, screen);
}

TEST_F(RaycastTest, TriggersCountAsTheProjectSettingSays) {
  physics.Box("Zone", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), true);
  struct Case {
    bool setting;
    TriggerHits query;
    const char* expected;
  };
  // The zone is nearer than the target, so the name tells whether triggers counted. The last two
  // rows set the query against the project setting, and the query's explicit choice wins.
  for (const Case& c : {Case{true, TriggerHits::ProjectSetting, "Zone"},
                        Case{false, TriggerHits::ProjectSetting, "Target"},
                        Case{false, TriggerHits::Hit, "Zone"},
                        Case{true, TriggerHits::Ignore, "Target"}}) {
    SCOPED_TRACE(c.expected);
    physics.physics.SetQueriesHitTriggers(c.setting);
    const auto hit = Up(kDefaultRaycastLayers, c.query);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), c.expected);
  }
}

TEST_F(RaycastTest, UnlimitedRaysReachFarGroundAndReportTheTrueDistance) {
  physics.Ground(-10000.0f, 50.0f);
  const auto hit = physics.physics.Raycast(Vec3(0.0f), kDown);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10000.0f, 0.01f);
  EXPECT_NEAR(hit->point.y, -10000.0f, 0.01f);
  EXPECT_TRUE(VecNear(hit->normal, Vec3(0.0f, 1.0f, 0.0f), 1e-3f));
  // The ground's top is 10000 below the start, so a limit of 9999 ends one unit short of it.
  EXPECT_FALSE(physics.physics.Raycast(Vec3(0.0f), kDown, 9999.0f));
}

TEST_F(RaycastTest, EachShapeIsHitAtItsSurface) {
  // Rays along +x from x = -10 through shapes centred at x = 0 on their own z lines.
  struct Case {
    const char* name;
    std::function<Collider*(SceneObject&)> make;
    float surface;  // x where the ray meets it
  };
  const std::vector<Case> cases = {
      {"sphere", [](SceneObject& o) { auto* c = o.AddComponent<SphereCollider>(); c->radius = 1.5f; return c; }, -1.5f},
      {"scaled sphere", [](SceneObject& o) {
         o.transform().SetLocalScale(Vec3(1.0f, 3.0f, 1.0f));  // the largest axis counts
         // The expected surface follows from a default radius of 0.5 times the largest scale, 3,
         // which gives 1.5 even along the unscaled x axis.
         return o.AddComponent<SphereCollider>(); }, -1.5f},
      {"capsule along x", [](SceneObject& o) {
         // Height counts the round caps: 4 along x puts the tip at -2, not at -2.5 as it would be
         // with the radius added on.
         auto* c = o.AddComponent<CapsuleCollider>(); c->radius = 0.5f; c->height = 4.0f; c->direction = 0; return c; }, -2.0f},
      {"upright capsule", [](SceneObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>(); c->height = 4.0f; return c; }, -0.5f},
      {"turned box", [](SceneObject& o) {
         o.transform().SetRotation(Euler(0.0f, 45.0f, 0.0f));
         // A box of side 2 turned by 45 degrees meets the ray with its vertical edge, half a
         // diagonal from the centre: sqrt(2), about 1.414.
         auto* c = o.AddComponent<BoxCollider>(); c->size = Vec3(2.0f); return c; }, -std::sqrt(2.0f)},
      {"offset box", [](SceneObject& o) {
         // The centre offset moves the near face from -0.5 to 1 - 0.5 = 0.5, while the object
         // itself stays at x = 0.
         auto* c = o.AddComponent<BoxCollider>(); c->center = Vec3(1.0f, 0.0f, 0.0f); return c; }, 0.5f},
  };
  float z = 20.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shapes from earlier cases stay in the world, so each gets its own line ten units on, the
    // first at z = 30, clear of the others and of the fixture's target at z = 0.
    z += 10.0f;
    Collider* collider = c.make(*physics.Create(c.name, Vec3(0.0f, 0.0f, z)));
    const auto hit = physics.physics.Raycast(Vec3(-10.0f, 0.0f, z), Vec3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider);
    EXPECT_NEAR(hit->point.x, c.surface, 2e-3f);
    EXPECT_NEAR(hit->distance, c.surface + 10.0f, 2e-3f);
  }
}

TEST_F(RaycastTest, MissesReturnNothing) {
  EXPECT_FALSE(physics.physics.Raycast(Vec3(0.0f), kDown));
  // The target's near face is 4.5 away, so a length of 4 falls short; the next ray passes beside
  // the box, whose half width is 0.5.
  EXPECT_FALSE(physics.physics.Raycast(Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), 4.0f));
  EXPECT_FALSE(physics.physics.Raycast(Vec3(3.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)));
  // A zero direction cannot be normalised; it must give no hit rather than a result built on NaN.
  EXPECT_FALSE(physics.physics.Raycast(Vec3(0.0f), Vec3(0.0f)));
  EXPECT_TRUE(physics.physics.RaycastAll(Vec3(0.0f), kDown).empty());
}

TEST_F(RaycastTest, RaysDoNotHitWhatTheyStartIn) {
  const auto hit = physics.physics.Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(hit);
}

TEST_F(RaycastTest, RaycastAllFindsEachColliderOnceNearestFirst) {
  physics.Box("Near", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
  physics.Box("Far", Vec3(0.0f, 9.0f, 0.0f), Vec3(1.0f));
  // The target was created before the near box, so creation order would fail the checks below. The
  // direction has length 2, yet the far box is expected at 9 - 0.5 = 8.5, so distances are in
  // world units and not multiples of the direction.
  const std::vector<RaycastHit> hits = physics.physics.RaycastAll(Vec3(0.0f), Vec3(0.0f, 2.0f, 0.0f));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->object().name(), "Near");
  EXPECT_EQ(hits[1].collider, target);
  EXPECT_EQ(hits[2].collider->object().name(), "Far");
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
}

TEST_F(RaycastTest, AGeneratedGridMeshIsHitAtItsHeight) {
  SceneObject* tile = physics.Create("Tile", Vec3(-8.0f, 0.0f, -8.0f));
  auto* collider = tile->AddComponent<MeshCollider>();
  std::shared_ptr<Mesh> grid = Grid(16, 0.25f, -3.0f);
  collider->SetMesh(grid);
  // World x = 3.3 is grid x = 11.3: height 0.25 * 11.3 - 3.
  const auto hit = physics.physics.Raycast(Vec3(3.3f, 100.0f, 5.1f), kDown);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, collider);
  EXPECT_NEAR(hit->point.y, 0.25f * 11.3f - 3.0f, 1e-3f);
  // Ground rising 0.25 per unit of x has a normal leaning back towards -x, hence (-0.25, 1, 0)
  // before normalising.
  const Vec3 up = glm::normalize(Vec3(-0.25f, 1.0f, 0.0f));
  EXPECT_TRUE(VecNear(hit->normal, up, 1e-3f));

  // The mesh changes (a tile regenerated): the collider follows its new version.
  for (Vec3& p : grid->positions) p.y += 2.0f;
  // Positions are edited in place on the mesh the collider shares, with no second SetMesh, so this
  // mark is what announces the edit. The hit then rises from -0.175 to 1.825.
  grid->MarkChanged();
  EXPECT_NEAR(physics.physics.Raycast(Vec3(3.3f, 100.0f, 5.1f), kDown)->point.y,
              0.25f * 11.3f - 1.0f, 1e-3f);
}

TEST_F(RaycastTest, StaticCollidersMovedOrScaledByCodeAreHitWhereTheyAre) {
  target->transform().SetPosition(Vec3(10.0f, 5.0f, 0.0f));
  // No step has run since the move, so the miss shows that the query refreshed the collider's old
  // place by itself.
  EXPECT_FALSE(Up());
  const auto moved = physics.physics.Raycast(Vec3(10.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->distance, 4.5f, 1e-3f);

  target->transform().SetLocalScale(Vec3(1.0f, 3.0f, 1.0f));  // now from y = 3.5 to 6.5
  EXPECT_NEAR(physics.physics.Raycast(Vec3(10.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f))->distance,
              3.5f, 1e-3f);

  // Moved with its parent.
  SceneObject* rig = physics.Create("Rig");
  // The rig is still at the origin here, so attaching leaves the box where it was; moving the rig
  // afterwards is what carries it to z = 20.
  target->object().SetParent(rig);
  rig->transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
  EXPECT_TRUE(physics.physics.Raycast(Vec3(10.0f, 0.0f, 20.0f), Vec3(0.0f, 1.0f, 0.0f)));
}

TEST_F(RaycastTest, QueriesOnOneLayerLeaveNothingStaleForTheNext) {
  // A query brings only its own layers up to date; what it skipped must still be seen where it
  // now is by the next query that looks at it, and by a step.
  BoxCollider* other = physics.Box("Other", Vec3(0.0f, 5.0f, 30.0f), Vec3(1.0f));  // layer 0
  const Vec3 up(0.0f, 1.0f, 0.0f);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const float x = 10.0f * static_cast<float>(round);
    target->transform().SetPosition(Vec3(x, 5.0f, 0.0f));
    other->transform().SetPosition(Vec3(x, 5.0f, 30.0f));
    // Layer 0 first: the target on layer 3 moved meanwhile and is looked at next.
    EXPECT_EQ(physics.physics.Raycast(Vec3(x, 0.0f, 30.0f), up, kUnlimitedDistance, LayerBit(0))->collider, other);
    EXPECT_EQ(physics.physics.Raycast(Vec3(x, 0.0f, 0.0f), up, kUnlimitedDistance, LayerBit(3))->collider, target);
    // Ten units back is where the target stood before this round's move, so a hit here would mean
    // its old placement had survived.
    EXPECT_FALSE(physics.physics.Raycast(Vec3(x - 10.0f, 0.0f, 0.0f), up, kUnlimitedDistance, LayerBit(3)));
  }
  // A collider put under a body between two queries is hit where it stands, and rides the body.
  SceneObject* carrier = physics.Create("Carrier", Vec3(0.0f, 0.0f, 60.0f));
  auto* body = carrier->AddComponent<Rigidbody>();
  body->useGravity = false;
  // The body goes through a step first, so the box below is attached to a carrier that is already
  // being simulated.
  physics.Steps(1);
  other->object().SetParent(carrier);
  other->transform().SetLocalPosition(Vec3(0.0f, 5.0f, 0.0f));
  EXPECT_EQ(physics.physics.Raycast(Vec3(0.0f, 0.0f, 60.0f), up, kUnlimitedDistance, LayerBit(0))->collider, other);
  body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(10);  // one metre along x
  // Ten steps of 0.02 s at 5 units per second make the one metre; the box must follow the body
  // although its own local position was not touched.
  EXPECT_EQ(physics.physics.Raycast(Vec3(1.0f, 0.0f, 60.0f), up, kUnlimitedDistance, LayerBit(0))->collider, other);
}

TEST_F(RaycastTest, ChildCollidersOfABodyAreHitOnTheirOwnLayers) {
  SceneObject* drone = physics.Create("Drone", Vec3(0.0f, 0.0f, 10.0f));
  auto* body = drone->AddComponent<Rigidbody>();
  body->useGravity = false;
  BoxCollider* shell = physics.Box("Shell", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), false, drone);
  shell->object().SetLayer(kIgnoreRaycastLayer);
  BoxCollider* top = physics.Box("Top", Vec3(0.0f, 4.0f, 0.0f), Vec3(1.0f), false, drone);
  const Vec3 from(0.0f, 0.0f, 10.0f);
  // The shell's underside, at y = 1.5, is nearer than the top box's 3.5. Getting the top box shows
  // that layers are judged per child collider and not once for the whole body.
  EXPECT_EQ(physics.physics.Raycast(from, Vec3(0.0f, 1.0f, 0.0f))->collider, top);
  EXPECT_EQ(physics.physics.Raycast(from, Vec3(0.0f, 1.0f, 0.0f), kUnlimitedDistance, kAllLayers)->collider,
            shell);
  body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(10);  // one metre along x
  // The boxes now span x = 0.5 to 1.5, so a ray at x = 0 passes both, even with every layer
  // allowed.
  EXPECT_FALSE(physics.physics.Raycast(from, Vec3(0.0f, 1.0f, 0.0f), kUnlimitedDistance, kAllLayers));
  EXPECT_EQ(physics.physics.Raycast(from + Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f))->collider, top);
}

}  // namespace
}  // namespace engine::test
