/*
 * Gives the scene tests component types that record what happened to them. Hooks append to one
 * shared journal, the settings component also takes a snapshot of its members in OnCreate, and the
 * registrations tie setting names to those members. Because the journal is shared, entries of
 * different objects mix in the order their hooks ran.
 */
#include "tests/engine/scene/SceneTestSupport.h"

#include <utility>

#include "engine/core/Registration.h"

namespace engine::test {

// Built on the first call and kept until the process ends, so entries outlast a test unless a
// caller clears them.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// --- Components -------------------------------------------------------------------------------

namespace {

// Entries carry the object's name, not the component's type: on an object called Door, a probe and
// a settings component both write "Door.create".
void Note(const Component& c, const char* hook) {
  Journal().push_back(c.object().name() + "." + hook);
}

}  // namespace

void SceneTestProbe::OnCreate() { Note(*this, "create"); }
void SceneTestProbe::OnEnable() { Note(*this, "enable"); }
void SceneTestProbe::OnDisable() { Note(*this, "disable"); }
void SceneTestProbe::OnDestroy() { Note(*this, "destroy"); }

void SceneTestSettings::OnCreate() {
  Note(*this, "create");
  seen = std::make_unique<Seen>();
  seen->flag = flag;
  seen->count = count;
  seen->speed = speed;
  seen->label = label;
  seen->offset = offset;
  seen->mode = mode;
  seen->steps = steps;
  // get() leaves raw pointers in the snapshot; they serve for comparing addresses and do not keep
  // the objects alive.
  for (const Ref<SceneObject>& w : waypoints) seen->waypoints.push_back(w.get());
  seen->target = target.get();
  seen->probe = probe.get();
  seen->spawn = spawn.path;
}

REGISTER_ENUM(SceneTestMode, {"Idle", SceneTestMode::Idle}, {"Hover", SceneTestMode::Hover},
              {"Cruise", SceneTestMode::Cruise});

REGISTER_BEHAVIOUR(SceneTestProbe).Setting("id", &SceneTestProbe::id);

// Only the added member is registered here; id is reached through Base, so it is not listed twice.
REGISTER_BEHAVIOUR(SceneTestDerivedProbe)
    .Base<SceneTestProbe>()
    .Setting("note", &SceneTestDerivedProbe::note);

REGISTER_BEHAVIOUR(SceneTestSettings)
    .Setting("flag", &SceneTestSettings::flag)
    .Setting("count", &SceneTestSettings::count)
    .Setting("speed", &SceneTestSettings::speed)
    .Setting("label", &SceneTestSettings::label)
    .Setting("offset", &SceneTestSettings::offset)
    .Setting("turn", &SceneTestSettings::turn)
    .Setting("tint", &SceneTestSettings::tint)
    .Setting("tint32", &SceneTestSettings::tint32)
    .Setting("mode", &SceneTestSettings::mode)
    .Setting("steps", &SceneTestSettings::steps)
    .Setting("waypoints", &SceneTestSettings::waypoints)
    .Setting("target", &SceneTestSettings::target)
    .Setting("probe", &SceneTestSettings::probe)
    .Setting("spawn", &SceneTestSettings::spawn)
    .Field("hits", &SceneTestSettings::hits);

// --- World ------------------------------------------------------------------------------------

SceneWorld::SceneWorld(std::vector<std::filesystem::path> roots)
    : EngineFixture({.contentRoots = std::move(roots)}) {
  scenes.SetLayerNames({"Default", "Effects", "Ignore Raycast", "Ground"});
}

}  // namespace engine::test
