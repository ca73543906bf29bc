#include "engine/app/BrowserLoop.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/prefs/PrefStore.h"

namespace engine {

namespace {

struct LoopState {
  BrowserSession session;
  double lastMs = 0.0;
  bool visible = true;
  bool quitLogged = false;
  std::optional<std::vector<PrefStore::Entry>> saved;  // as last handed to the page
};

bool SameEntries(const std::vector<PrefStore::Entry>& a, const std::vector<PrefStore::Entry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.key == y.key && x.type == y.type && x.intValue == y.intValue && x.floatValue == y.floatValue;
  });
}

// The saved state lives in the browser's storage, which the page copies the file system's
// folder to; it is asked to whenever the frame changed the preferences (the store has written
// them by then: without threads here, it writes at the end of the frame). The file's time
// cannot tell: it counts whole seconds.
void SaveWhenChanged(LoopState& state) {
  const PrefStore& prefs = state.session.engine->prefs();
  if (!prefs.persistent()) return;
  std::vector<PrefStore::Entry> entries = prefs.Entries();
  if (state.saved && SameEntries(entries, *state.saved)) return;
  const bool first = !state.saved;
  state.saved = std::move(entries);
  if (first) return;  // as read at the start
  EM_ASM({ if (Module.droneSaveState) Module.droneSaveState(); });
}

void Frame(void* arg) {
  auto* state = static_cast<LoopState*>(arg);
  Engine& engine = *state->session.engine;
  if (!state->visible) return;
  const double now = emscripten_get_now();
  // The first frame after a hidden spell counts as one short frame, not the time away.
  const double dt = state->lastMs > 0.0 ? (now - state->lastMs) / 1000.0 : 1.0 / 60.0;
  state->lastMs = now;
  if (engine.quitRequested() && !state->quitLogged) {
    // A tab is closed by the browser; the game carries on.
    engine.log().Write("quitting is left to the browser: the game goes on");
    state->quitLogged = true;
  }
  state->session.platform->PumpEvents(engine);
  engine.RunFrame(dt);
  state->session.platform->SwapBuffers();
  SaveWhenChanged(*state);
  // The page counts frames (its first picture, the frame rate).
  EM_ASM({ if (Module.droneOnFrame) Module.droneOnFrame(); });
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
  auto* state = static_cast<LoopState*>(arg);
  const bool visible = !event->hidden;
  if (visible == state->visible) return EM_TRUE;
  state->visible = visible;
  state->lastMs = 0.0;
  state->session.engine->SetFocus(visible);
  return EM_TRUE;
}

}  // namespace

void CapBrowserPixelRatio(QualitySettings& quality) {
  const double ratio = emscripten_get_device_pixel_ratio();
  if (!(ratio > kBrowserPixelRatio)) return;
  const float factor = static_cast<float>(kBrowserPixelRatio / ratio);
  for (QualityLevel& level : quality.levels) level.renderScale = std::max(0.25f, level.renderScale * factor);
}

void RunBrowserLoop(BrowserSession session) {
  // Lives as long as the page.
  auto* state = new LoopState{};
  state->session = std::move(session);
  emscripten_set_visibilitychange_callback(state, EM_FALSE, VisibilityChanged);
  // 0 frames a second: the browser's own animation frames. No simulated endless loop, so the
  // caller returns and main() ends; the runtime stays for the frames.
  emscripten_set_main_loop_arg(Frame, state, 0, 0);
}

}  // namespace engine
