/*
 * Carries out parsed script commands, one at a time, on a running Engine. Execute finds the object
 * and component a command needs and passes it to the handler for its group, which queues input,
 * changes objects or preferences, or writes a line through output_. Failures go to stderr and come
 * back as Outcome::Error. A joystick command takes several frames: its state stays in thumbs_, and
 * BeforeFrame, due ahead of each frame, carries it from press to move. Handlers count on the
 * parser having checked types, operations and fields.
 */
#include "engine/app/ScriptExecutor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/app/ProcessMemory.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SettingTraits.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {

// Three decimals, without "-0.000".
std::string Fixed(float value) {
  std::string text = fmt::format("{:.3f}", value);
  // Comparing the text catches whatever rounds to zero from below: -0.0004 prints as 0.000, while
  // -0.0006 stays -0.001.
  if (text == "-0.000") text = "0.000";
  return text;
}

std::string Triple(Vec3 v) { return fmt::format("({},{},{})", Fixed(v.x), Fixed(v.y), Fixed(v.z)); }

// Euler angles near 360 print as 0, like the angles they are.
std::string Angles(Vec3 v) {
  std::string out = "(";
  for (int i = 0; i < 3; ++i) {
    std::string text = Fixed(v[i]);
    // Tested after rounding, so 359.9996 becomes 0.000 and 359.999 is left as it is.
    if (text == "360.000") text = "0.000";
    out += (i ? "," : "") + text;
  }
  return out + ")";
}

// Script `set` resolves object references in the running world at once.
class WorldContext final : public LoadContext {
 public:
  WorldContext(World& world, SceneManager& scenes) : world_(world), scenes_(scenes) {}
  bool dryRun() const override { return false; }
  std::optional<std::string> ReferObject(std::string_view name,
                                         std::function<void(SceneObject*)> assign) override {
    // `assign` is called before this returns and is not stored. If the object is missing it is not
    // called at all, and the error text goes back to the field.
    SceneObject* object = world_.FindAny(name);
    if (!object) return fmt::format("no object '{}'", name);
    assign(object);
    return std::nullopt;
  }
  // Template names are accepted unchecked in this context.
  std::optional<std::string> CheckTemplate(std::string_view) override { return std::nullopt; }
  std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name,
                                   std::string& error) override {
    return scenes_.LoadAsset(kind, name, error);
  }

 private:
  // Held by reference; a context lives only for the one field assignment in OnObject.
  World& world_;
  SceneManager& scenes_;
};

}  // namespace

ScriptExecutor::ScriptExecutor(Engine& engine, std::string file, Output output)
    : engine_(engine), file_(std::move(file)), output_(std::move(output)) {}


// Gives one line such as `object Drone active=1 pos=(0.000,10.000,0.000)
// euler=(0.000,0.000,0.000)`. The active figure is the state in the hierarchy, and the velocity is
// added only for an object with a PhysicsBody.
std::string ScriptExecutor::DescribeObjectState(const SceneObject& object) {
  const Transform& t = object.transform();
  std::string line = fmt::format("object {} active={} pos={} euler={}", object.name(),
                                 object.activeInHierarchy() ? 1 : 0, Triple(t.position()),
                                 Angles(t.eulerAngles()));
  if (const auto* body = object.GetComponent<PhysicsBody>()) line += " vel=" + Triple(body->velocity());
  return line;
}

// Returns Outcome::Error so that a handler can report and leave in one statement. The format
// matches the parser's FILE:LINE messages, with control bytes from script text escaped.
ScriptExecutor::Outcome ScriptExecutor::Fail(const ScriptCommand& command,
                                             const std::string& message) const {
  std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), command.line, EscapeScriptText(message).c_str());
  return Outcome::Error;
}

// Looked up by name for each command and not kept, since a scene load between two commands can
// replace the objects.
SceneObject* ScriptExecutor::Object(const ScriptCommand& command) const {
  return engine_.world().FindAny(command.object);
}

ScriptExecutor::Outcome ScriptExecutor::Execute(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  // These are the kinds whose handlers dereference `object`. A new kind that works on an object
  // must be added here, or it would reach its handler with a null pointer.
  const bool needsObject = c.kind == Kind::Joystick || c.kind == Kind::Call ||
                           c.kind == Kind::SetPosition || c.kind == Kind::SetPositionTo || c.kind == Kind::SetRotation ||
                           c.kind == Kind::SetActive ||
                           c.kind == Kind::SetField || c.kind == Kind::Print ||
                           c.kind == Kind::PrintField;
  SceneObject* object = needsObject ? Object(c) : nullptr;
  if (needsObject && !object) {
    return Fail(c, fmt::format("no object '{}' in scene '{}'", c.object, engine_.scenes().currentScene()));
  }
  Component* component = nullptr;
  // The parser sets a type only for Call, SetField and PrintField. All three need an object, so
  // `object` cannot be null here.
  if (c.type) {
    component = object->GetComponent(*c.type);
    if (!component) return Fail(c, fmt::format("object '{}' has no {}", c.object, c.type->name));
  }

  switch (c.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Axis:
    case Kind::Pad:
    case Kind::MouseMove:
    case Kind::MouseButton:
    case Kind::Touch:
      return OnInput(c);
    case Kind::Joystick:
      return OnJoystick(c, *object);
    case Kind::Call:
    case Kind::SetPosition:
    case Kind::SetPositionTo:
    case Kind::SetRotation:
    case Kind::SetActive:
    case Kind::SetField:
    case Kind::Print:
    case Kind::PrintField:
      return OnObject(c, *object, component);
    case Kind::PrefSet:
    case Kind::PrefDelete:
    case Kind::PrefClear:
    case Kind::Prefs:
      return OnPrefs(c);
    case Kind::Load:
    case Kind::Screenshot:
    case Kind::Usage:
    case Kind::Quit:
      return OnRun(c);
  }
  return Outcome::Continue;
}

// controls_, when set, takes the place of the engine's input for the commands in OnInput. Joystick
// thumbs queue on engine_.input() directly.
Input& ScriptExecutor::input() const { return controls_ ? *controls_ : engine_.input(); }

ScriptExecutor::Outcome ScriptExecutor::OnInput(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::KeyDown:
      input().Queue(InputEvent::KeyDown(c.key));
      break;
    case Kind::KeyUp:
      input().Queue(InputEvent::KeyUp(c.key));
      break;
    case Kind::Axis:
      input().Queue(InputEvent::Hold(c.text, c.numbers[0]));
      break;
    case Kind::Pad:
      input().Queue(InputEvent::PadConnection(c.intValue, c.flag));
      break;
    case Kind::MouseMove:
      input().Queue(InputEvent::MouseMove({c.numbers[0], c.numbers[1]}));
      break;
    case Kind::MouseButton:
      // Mouse buttons travel as key events; the parser has already put the button's key code in
      // `key`.
      input().Queue(c.flag ? InputEvent::KeyDown(c.key) : InputEvent::KeyUp(c.key));
      break;
    case Kind::Touch: {
      // Down, move and up carry the same finger and point, so one event is built and only its type
      // is replaced.
      InputEvent e = InputEvent::TouchDown(c.intValue, {c.numbers[0], c.numbers[1]});
      e.type = c.touch;
      input().Queue(std::move(e));
      break;
    }
    default:
      break;
  }
  return Outcome::Continue;
}

namespace {

// Script thumbs use fingers of their own, clear of the `touch` command's 0..99.
constexpr int kFirstThumbFinger = 1000;

// Turns a stick value into the screen point where a thumb would rest. Each axis is clamped to
// -1..1 and the vector is then cut to length 1, so (1, 1) becomes about (0.707, 0.707). That is
// scaled by the stick's travel from the centre of its rectangle. Zero gives the centre itself; an
// object without a RectLayout gives (0, 0).
Vec2 StickPoint(const OnScreenJoystick& stick, Vec2 value) {
  const RectLayout* base = stick.object().GetComponent<RectLayout>();
  if (!base) return Vec2(0.0f);
  Vec2 v(std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f));
  if (const float length = glm::length(v); length > 1.0f) v /= length;
  return base->LocalToScreen(base->localRect().centre() + v * stick.travel());
}

}  // namespace

// Records the wanted value and queues at most one touch event. Zero lifts the thumb. A first
// non-zero value only presses at the centre, and BeforeFrame makes the move once the stick has
// taken the press.
ScriptExecutor::Outcome ScriptExecutor::OnJoystick(const ScriptCommand& c, SceneObject& object) {
  auto* stick = object.GetComponent<OnScreenJoystick>();
  if (!stick) return Fail(c, fmt::format("object '{}' has no OnScreenJoystick", c.object));
  // Thumbs are keyed by object name, and try_emplace leaves an existing one untouched, so a later
  // command goes on with the same finger.
  auto [it, added] = thumbs_.try_emplace(c.object);
  Thumb& thumb = it->second;
  // The size already counts the new entry, so the first thumb gets 1000 + 1 - 1 = 1000 and the
  // second 1001. The numbers stay distinct as long as entries are not erased.
  if (added) thumb.finger = kFirstThumbFinger + static_cast<int>(thumbs_.size()) - 1;
  thumb.value = Vec2(c.numbers[0], c.numbers[1]);
  // An infinite or NaN value is treated as zero and so lifts the thumb.
  if (!std::isfinite(thumb.value.x) || !std::isfinite(thumb.value.y)) thumb.value = Vec2(0.0f);
  if (thumb.value == Vec2(0.0f)) {
    if (thumb.down) engine_.input().Queue(InputEvent::TouchUp(thumb.finger, StickPoint(*stick, Vec2(0.0f))));
    thumb.down = thumb.placed = false;
  } else if (!thumb.down) {
    PressThumb(*stick, thumb);
  } else if (thumb.taken && !stick->held()) {
    // The stick let go (it was hidden): this command is a new press, once the thumb is up.
    engine_.input().Queue(InputEvent::TouchUp(thumb.finger, StickPoint(*stick, Vec2(0.0f))));
    thumb.down = thumb.placed = thumb.taken = false;
  } else if (thumb.placed) {
    // A thumb that is down but not yet placed gets no event here: its new value is stored, and
    // BeforeFrame will move it there.
    MoveThumb(*stick, thumb);
  }
  return Outcome::Continue;
}

// Presses at the centre whatever the value is, because the stick must hold the finger before a
// move can deflect it.
void ScriptExecutor::PressThumb(OnScreenJoystick& stick, Thumb& thumb) {
  engine_.input().Queue(InputEvent::TouchDown(thumb.finger, StickPoint(stick, Vec2(0.0f))));
  thumb.down = true;
  thumb.placed = thumb.taken = false;
  // BeforeFrame waits until the frame count has passed this number: after a press at count 7 it
  // does nothing at 7 and looks at held() from 8 on.
  thumb.pressedBefore = engine_.time().frameCount();
}

void ScriptExecutor::MoveThumb(OnScreenJoystick& stick, Thumb& thumb) {
  engine_.input().Queue(InputEvent::TouchMove(thumb.finger, StickPoint(stick, thumb.value)));
  // Keeps BeforeFrame from queuing the same move again each frame; later changes come from
  // OnJoystick.
  thumb.placed = true;
}

// Moves each thumb on by at most one step per call: press, wait for a frame, then move if the
// stick holds it, or lift if the press missed.
void ScriptExecutor::BeforeFrame() {
  for (auto& [name, thumb] : thumbs_) {
    SceneObject* object = engine_.world().FindAny(name);
    auto* stick = object ? object->GetComponent<OnScreenJoystick>() : nullptr;
    if (!stick) {
      // The value is kept, so if a stick of that name turns up again the thumb is pressed on it
      // without a new command.
      thumb.down = thumb.placed = false;  // the scene changed under it: the touch went with it
      continue;
    }
    if (thumb.value == Vec2(0.0f)) continue;
    if (!thumb.down) {
      PressThumb(*stick, thumb);
    } else if (engine_.time().frameCount() <= thumb.pressedBefore) {
      continue;  // the press reaches the stick in the frame about to run
    } else if (stick->held()) {
      // Remembers that the stick did hold this thumb, which is how a later release is told apart
      // from a press that missed.
      thumb.taken = true;
      if (!thumb.placed) MoveThumb(*stick, thumb);
    } else if (!thumb.taken) {
      // The press missed (the stick was hidden and only came out for it): lift and press again.
      // A stick that had the thumb and let go (hidden again) keeps it resting, as a finger would.
      engine_.input().Queue(InputEvent::TouchUp(thumb.finger, StickPoint(*stick, Vec2(0.0f))));
      // With `down` cleared, the next call presses again, so the lift and the new press fall in
      // different frames.
      thumb.down = thumb.placed = false;
    }
  }
}

ScriptExecutor::Outcome ScriptExecutor::OnObject(const ScriptCommand& c, SceneObject& object, Component* component) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Call: {
      // Not null: the parser found an operation with this name and argument count, and Execute has
      // made sure of the component.
      const OperationInfo* op = c.type->FindOperation(c.member, c.args.size());
      if (auto error = op->invoke(*component, c.args)) {
        return Fail(c, fmt::format("{}.{}: {}", c.type->name, c.member, *error));
      }
      break;
    }
    case Kind::SetPosition:
      object.transform().SetPosition({c.numbers[0], c.numbers[1], c.numbers[2]});
      break;
    case Kind::SetPositionTo: {
      SceneObject* other = engine_.world().FindAny(c.text);
      if (!other) {
        return Fail(c, fmt::format("no object '{}' in scene '{}'", c.text, engine_.scenes().currentScene()));
      }
      // Copies the other object's position once; the two are not linked afterwards.
      object.transform().SetPosition(other->transform().position());
      break;
    }
    case Kind::SetRotation:
      object.transform().SetRotation(Euler({c.numbers[0], c.numbers[1], c.numbers[2]}));
      break;
    case Kind::SetActive:
      object.SetActive(c.flag);
      break;
    case Kind::SetField: {
      WorldContext context(engine_.world(), engine_.scenes());
      // The parser has checked that the field exists and stored exactly one argument, so neither
      // FindField nor front() needs a test here.
      if (auto error = c.type->FindField(c.member)->assign(*component, c.args.front(), context)) {
        return Fail(c, fmt::format("{}.{}: {}", c.type->name, c.member, *error));
      }
      // A field may change what the object draws (a mesh, a material).
      object.MarkChanged();
      break;
    }
    case Kind::Print:
      output_(DescribeObjectState(object));
      break;
    case Kind::PrintField:
      output_(fmt::format("field {} {}.{} = {}", object.name(), c.type->name, c.member,
                          c.type->FindField(c.member)->describe(*component)));
      break;
    default:
      break;
  }
  return Outcome::Continue;
}

ScriptExecutor::Outcome ScriptExecutor::OnPrefs(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::PrefSet:
      // The flag chooses the type: true stores numbers[0] as a float, false stores intValue as an
      // int.
      if (c.flag) {
        engine_.prefs().SetFloat(c.text, c.numbers[0]);
      } else {
        engine_.prefs().SetInt(c.text, c.intValue);
      }
      break;
    case Kind::PrefDelete:
      engine_.prefs().DeleteKey(c.text);
      break;
    case Kind::PrefClear:
      engine_.prefs().DeleteAll();
      break;
    case Kind::Prefs:
      // Writes one line per stored entry, such as `pref Credits int 100`; with no entries it
      // writes nothing.
      for (const PrefStore::Entry& e : engine_.prefs().Entries()) {
        if (e.type == PrefStore::Type::Int) {
          output_(fmt::format("pref {} int {}", e.key, e.intValue));
        } else {
          output_(fmt::format("pref {} float {}", e.key, DescribeFloat(e.floatValue)));
        }
      }
      break;
    default:
      break;
  }
  return Outcome::Continue;
}

ScriptExecutor::Outcome ScriptExecutor::OnRun(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Load: {
      std::vector<std::string> errors;
      if (!engine_.scenes().LoadNow(c.text, &errors)) {
        return Fail(c, fmt::format("scene '{}' could not be loaded", c.text));
      }
      break;
    }
    case Kind::Screenshot:
      (capture_ ? *capture_ : engine_.renderer()).RequestCapture(c.text);
      break;
    case Kind::Usage: {
      // Memory use may be unavailable; the line then shows rss_kb=-1, so its fields stay the same.
      const std::optional<long long> rss = ResidentKilobytes();
      std::string line = fmt::format("usage objects={} rss_kb={}", engine_.world().objectCount(),
                                     rss ? *rss : -1);
      // periodFigures_ is optional. Without it the line ends after the object count and memory.
      if (periodFigures_) {
        line += ' ';
        line += periodFigures_();
      }
      output_(line);
      break;
    }
    case Kind::Quit:
      // Nothing is shut down here; the caller has to act on the outcome and end the run.
      return Outcome::Quit;
    default:
      break;
  }
  return Outcome::Continue;
}

}  // namespace engine
