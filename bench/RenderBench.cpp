// What a frame costs on the software renderer: a toy course (textured ground, boxes, trees,
// rocks, goal rings, a sun, fog) of 100, 400 or 1000 objects drawn into an offscreen
// 1280 x 720 window, at each default quality level. Each iteration renders a frame and waits
// for it (glFinish). Set RENDER_BENCH_CAPTURE=FILE.png to save a picture of the course,
// RENDER_BENCH_WIREFRAME=1 to draw edges only. BM_RenderCourseBatched draws the same course with
// its scenery under a StaticBatch (cells of 100 units), as the levels are drawn.
//
// Needs an OpenGL context: it uses SDL's offscreen driver, so no display is required.

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/FramePlan.h"
#include "engine/render/GlRendererFactory.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Primitives.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextureGenerators.h"

namespace {

using namespace engine;

// Holds the SDL window and its OpenGL 3.3 core context. Any failed step leaves context_ null,
// which is what ok() reports; the destructor frees whatever was made, the context before the
// window and SDL itself last.
class Window {
 public:
  Window() {
    // Kept loaded so that a sanitizer build's leak check does not report Mesa's driver.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    // The 0 keeps a driver already chosen in the environment. This has to come before SDL_Init,
    // which reads the variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("render bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  ~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  bool ok() const { return context_ != nullptr; }
  void Swap() { SDL_GL_SwapWindow(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

std::shared_ptr<Material> Lit(Colour colour) {
  auto m = std::make_shared<Material>();
  m->colour = colour;
  return m;
}

class Course {
 public:
  Course(Window& window, int objects, bool batched = false) : window_(window) {
    std::string error;
    renderer_ = CreateGlRenderer(GlRendererOptions{}, error);
    if (!renderer_) return;
    Services services;
    services.log = &log_;
    services.time = &time_;
    services.random = &random_;
    services.renderer = renderer_.get();
    world_ = std::make_unique<World>(services);
    if (batched) {
      scenery_ = world_->CreateObject("Scenery");
      scenery_->AddComponent<StaticBatch>()->cellSize = 100.0f;
    }
    Build(objects);
  }
  ~Course() { world_.reset(); }
  bool ok() const { return world_ != nullptr; }
  Renderer& renderer() { return *renderer_; }
  // The last thing put on the course (a goal ring: under the batch when there is one).
  SceneObject& last() { return *last_; }
  void Frame() {
    renderer_->RenderFrame(*world_);
    glFinish();
    window_.Swap();
  }

 private:
  SceneObject* Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vec3 at,
                   Vec3 scale = Vec3(1.0f), float yaw = 0.0f) {
    SceneObject* o = world_->CreateObject("Thing");
    o->transform().SetPositionAndRotation(at, Euler(0.0f, yaw, 0.0f));
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshHolder>()->mesh = mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    if (scenery_) o->SetParent(scenery_);
    last_ = o;
    return o;
  }

  void Build(int objects) {
    const Colour sky{0.62f, 0.78f, 0.93f, 1.0f};
    SceneObject* eye = world_->CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPositionAndRotation({0, 9, -40}, Euler(12, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    camera->backgroundColour = sky;
    camera->farClipPlane = 400.0f;
    eye->AddComponent<PostProcessVolume>();
    auto* env = world_->CreateObject("Air")->AddComponent<Environment>();
    // The same colour as the background, so distant objects melt into the sky. The fog ends at
    // 260, well before the far plane cuts at 400.
    env->fogColour = sky;
    env->fogStart = 60.0f;
    env->fogEnd = 260.0f;
    SceneObject* sun = world_->CreateObject("Sun");
    sun->transform().SetRotation(Euler(50, 30, 0));
    sun->AddComponent<Light>()->colour = Colour{1.0f, 0.95f, 0.85f, 1.0f};

    auto grass = std::make_shared<Material>();
    grass->colour = Colour{0.55f, 0.78f, 0.38f, 1.0f};
    grass->texture = MakeNoiseTexture(128, 128, Colour32{235, 235, 235, 255}, 0.12f, 10.0f, 5);
    Add(MakePlane(10.0f, 40), grass, {0, 0, 100}, {60, 1, 60});

    const auto cube = MakeCube(), cone = MakeCone(0.5f, 1.0f, 8), trunk = MakeCylinder(0.5f, 1.0f, 6);
    const auto rock = MakeSphere(0.5f, 7, 5), ring = MakeTorus(1.5f, 0.18f, 24, 6);
    const auto red = Lit({0.85f, 0.35f, 0.3f, 1}), cream = Lit({0.95f, 0.9f, 0.8f, 1}),
               leaf = Lit({0.25f, 0.6f, 0.3f, 1}), bark = Lit({0.5f, 0.35f, 0.22f, 1}),
               stone = Lit({0.6f, 0.6f, 0.62f, 1});
    auto goal = std::make_shared<Material>();
    goal->colour = Colour{1.0f, 0.3f, 0.85f, 1.0f};
    goal->shader = Material::Shader::Unlit;
    // The last ring stands 270 ahead of the camera, past the end of the fog, and would be lost in
    // it.
    goal->fog = false;
    // A fixed seed of its own gives the same course in every run. Each draw moves the sequence on,
    // so adding or removing one changes what is placed after it.
    RandomSource random;
    random.Seed(11);
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * random.Value(); };
    for (int i = 0; i < objects; ++i) {
      const Vec3 at(range(-150, 150), 0, range(-20, 280));
      const float yaw = range(0, 360);
      // Five indices make five objects: two boxes, a tree of two parts and a rock. The tree uses
      // up index 3 by raising i itself, so the default case is not reached. 100 objects are 40
      // boxes, 20 trees and 20 rocks.
      switch (i % 5) {
        case 0:
        case 1: {
          const float h = range(2, 8);
          Add(cube, i % 2 ? red : cream, at + Vec3(0, h / 2, 0), {range(3, 7), h, range(3, 7)}, yaw);
          break;
        }
        case 2:
          Add(trunk, bark, at + Vec3(0, 0.75f, 0), {0.4f, 1.5f, 0.4f});
          Add(cone, leaf, at + Vec3(0, 3.0f, 0), {2.4f, 3.5f, 2.4f}, yaw);
          ++i;
          break;
        case 4:
          Add(rock, stone, at + Vec3(0, 0.4f, 0), {range(1, 3), range(0.6f, 1.5f), range(1, 3)}, yaw);
          break;
        default:
          break;
      }
    }
    // Eight rings on top of the requested count, 30 apart from z = 20 to z = 230.
    for (int i = 0; i < 8; ++i) Add(ring, goal, {range(-20, 20), range(5, 12), 20.0f + 30.0f * static_cast<float>(i)});
  }

  Window& window_;
  Log log_;
  Time time_{TimeSettings{}, Time::WallClockKind::Virtual};
  RandomSource random_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<World> world_;
  SceneObject* scenery_ = nullptr;
  SceneObject* last_ = nullptr;
};

// Made on first use and kept until exit, so all argument combinations draw into one window, and
// each Course is gone before the context it draws with.
Window& SharedWindow() {
  static Window window;
  return window;
}

void RenderCourse(benchmark::State& state, bool batched) {
  Window& window = SharedWindow();
  if (!window.ok()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  Course course(window, static_cast<int>(state.range(0)), batched);
  if (!course.ok()) {
    state.SkipWithError("no renderer");
    return;
  }
  course.renderer().SetQualityLevel(static_cast<int>(state.range(1)));
  course.renderer().SetWireframe(std::getenv("RENDER_BENCH_WIREFRAME") != nullptr);
  state.SetLabel(course.renderer().quality().name);
  for (int i = 0; i < 3; ++i) course.Frame();  // uploads and shader variants
  if (const char* capture = std::getenv("RENDER_BENCH_CAPTURE"); capture && state.range(0) == 400) {
    course.renderer().RequestCapture(std::string(capture) + "-" + std::to_string(state.range(1)) +
                                     (batched ? "-batched" : "") + ".png");
    course.Frame();
  }
  for (auto _ : state) course.Frame();
  state.counters["drawCalls"] = course.renderer().lastFrameStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(course.renderer().lastFrameStats().triangles);
}
void BM_RenderCourse(benchmark::State& state) { RenderCourse(state, false); }
void BM_RenderCourseBatched(benchmark::State& state) { RenderCourse(state, true); }
// What deciding a frame costs with the course's scenery under a batch (no drawing): standing
// still, the batch looks at none of it; with one ring nudged every frame it looks through all of
// it, as it did every frame before it kept track of changes.
void BM_PlanBatchedCourse(benchmark::State& state) {
  Window& window = SharedWindow();
  if (!window.ok()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  Course course(window, static_cast<int>(state.range(0)), true);
  if (!course.ok()) {
    state.SkipWithError("no renderer");
    return;
  }
  const bool nudged = state.range(1) != 0;
  FramePlan plan;
  const QualityLevel level = course.renderer().quality();
  Transform& ring = course.last().transform();
  const Vec3 at = ring.position();
  std::uint64_t frame = 0;
  const auto build = [&] { plan.Build(course.renderer().registry(), nullptr, 0.0, Vec2(1280, 720), level); };
  for (int i = 0; i < 40; ++i) build();  // settled
  for (auto _ : state) {
    if (nudged) ring.SetPosition(at + Vec3(0.0f, (++frame % 2) ? 0.5f : 0.0f, 0.0f));
    build();
  }
  state.SetLabel(nudged ? "one ring nudged each frame" : "still");
}
BENCHMARK(BM_PlanBatchedCourse)->Args({1000, 0})->Args({1000, 1})->Args({4000, 0})->Args({4000, 1})->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RenderCourse)
    ->ArgsProduct({{100, 400, 1000}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderCourseBatched)
    ->ArgsProduct({{100, 400, 1000}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
