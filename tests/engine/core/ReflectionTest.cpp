// The type registry: what registration records, lookups through registered base types,
// operations called by name with converted arguments (typed, or text as scripts give them), and
// named messages to every component of an object.

#include "engine/core/Reflection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

// Registers a small family of components and an enum, then checks what the registry knows about
// them and what it does with them. Tests find an operation by name and argument count, invoke it
// on a component with a list of values, and compare the returned error text with the journal the
// component keeps in `calls`. That pairing tells a refused call from one that was made with wrong
// values. The registrations stand at namespace scope, outside the tests, so the fixture's
// constructor can already look up the drone's type. SendMessage and ScheduleCall reach the same
// registered operations by name alone.
enum class ReflectionTestLevel { Easy = 1, Hard = 3 };
REGISTER_ENUM(ReflectionTestLevel, {"Easy", ReflectionTestLevel::Easy},
              {"Hard", ReflectionTestLevel::Hard});

// The journal sits here so that the drone and racer classes write into one list, whichever class
// of the chain registered the operation.
class ReflectionTestBase : public Behaviour {
 public:
  void Reset() { calls.push_back("Reset"); }
  // The co_return makes this a coroutine even though it does nothing; the tests look it up by name
  // but do not start it.
  Sequence Idle() { co_return; }
  float baseSpeed = 1.0f;
  std::vector<std::string> calls;
};

class ReflectionTestDrone : public ReflectionTestBase {
 public:
  // Takes four different parameter types so that one call exercises four conversions. The journal
  // line shows the values after conversion: 2, 0.5, true and "Hawk" give "Configure 2 0.5 true
  // Hawk".
  void Configure(int gear, float throttle, bool armed, const std::string& callSign) {
    calls.push_back(fmt::format("Configure {} {} {} {}", gear, throttle, armed, callSign));
  }
  void Boost() { calls.push_back("Boost"); }
  // Shares its name with the overload above and differs in arity, which is what lookups by
  // argument count tell apart.
  void Boost(float amount) { calls.push_back(fmt::format("Boost {}", amount)); }
  // Journals the underlying number, so a level given by name and one given as a number can be
  // compared. The returned true does not show up in the result of Call, which reports errors or
  // "ok".
  bool SetLevel(ReflectionTestLevel level) {
    calls.push_back(fmt::format("SetLevel {}", static_cast<int>(level)));
    return true;
  }
  int lives = 3;
};

// Registered, but reached only through its registered base.
class ReflectionTestRacer : public ReflectionTestDrone {};
// Deliberately has no registration, so the registry has to settle for ReflectionTestRacer.
class ReflectionTestUnregisteredRacer : public ReflectionTestRacer {};

// Unrelated to the drone chain but with operations of the same names. Its Boost exists only with a
// parameter, so a plain "Boost" message must pass it by.
class ReflectionTestBystander : public Behaviour {
 public:
  void Reset() { ++resets; }
  void Boost(float) { ++boosts; }
  int resets = 0;
  int boosts = 0;
};

REGISTER_BEHAVIOUR(ReflectionTestBase)
    .Setting("baseSpeed", &ReflectionTestBase::baseSpeed)
    .Operation("Reset", &ReflectionTestBase::Reset)
    .Sequence("Idle", &ReflectionTestBase::Idle);
// The casts are needed because the address of an overloaded method is ambiguous. Their order
// matters as well: a lookup of "Boost" without a count returns the first one registered, the one
// without parameters.
REGISTER_BEHAVIOUR(ReflectionTestDrone)
    .Base<ReflectionTestBase>()
    .Setting("lives", &ReflectionTestDrone::lives)
    .Operation("Configure", &ReflectionTestDrone::Configure)
    .Operation("Boost", static_cast<void (ReflectionTestDrone::*)()>(&ReflectionTestDrone::Boost))
    .Operation("Boost",
               static_cast<void (ReflectionTestDrone::*)(float)>(&ReflectionTestDrone::Boost))
    .Operation("SetLevel", &ReflectionTestDrone::SetLevel);
REGISTER_BEHAVIOUR(ReflectionTestRacer).Base<ReflectionTestDrone>();
// The display name replaces the class name as the lookup key; "ReflectionTestBystander" finds
// nothing.
REGISTER_COMPONENT_AS(ReflectionTestBystander, "Reflection Test Bystander")
    .Operation("Reset", &ReflectionTestBystander::Reset)
    .Operation("Boost", &ReflectionTestBystander::Boost);

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each test a fresh world with one drone, whose journal starts out empty.
class ReflectionTest : public ::testing::Test {
 protected:
  ReflectionTest() {
    drone = t.Create("Drone")->AddComponent<ReflectionTestDrone>();
    type = TypeRegistry::Global().Find("ReflectionTestDrone");
  }

  // The error text of calling `operation` with `args`, or "ok".
  std::string Call(const std::string& operation, std::vector<Value> args) {
    // An exact match on the argument count comes first; this is what selects between the two Boost
    // overloads.
    const OperationInfo* op = type->FindOperation(operation, args.size());
    // With no match on the count, take the operation by name anyway, so that invoke gets to report
    // the wrong count instead of the text for an unknown name.
    if (!op) op = type->FindOperation(operation);
    if (!op) return "no operation " + operation;
    // An empty result means the call was made; otherwise it holds the error text.
    auto error = op->invoke(*drone, args);
    return error ? *error : "ok";
  }

  TestWorld t;
  ReflectionTestDrone* drone = nullptr;
  const TypeInfo* type = nullptr;
};

TEST_F(ReflectionTest, RegistrationRecordsNameTypeAndFactory) {
  // Stops the test here if the lookup failed, since the lines below dereference `type`.
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, TypeRegistry::Global().Find<ReflectionTestDrone>());
  EXPECT_EQ(type->name, "ReflectionTestDrone");
  EXPECT_EQ(drone->typeInfo(), type);
  const TypeInfo* bystander = TypeRegistry::Global().Find("Reflection Test Bystander");
  ASSERT_NE(bystander, nullptr);
  EXPECT_EQ(bystander, TypeRegistry::Global().Find<ReflectionTestBystander>());
  EXPECT_EQ(TypeRegistry::Global().Find("ReflectionTestBystander"), nullptr);

  ASSERT_TRUE(type->create);
  // The factory's component belongs to no object; the unique_ptr frees it at the end of the test.
  const std::unique_ptr<Component> made = type->create();
  EXPECT_NE(dynamic_cast<ReflectionTestDrone*>(made.get()), nullptr);
  EXPECT_TRUE(type->isInstance(*made));
  // Sharing Behaviour as a base is not enough to count as an instance.
  EXPECT_FALSE(bystander->isInstance(*made));

  const std::vector<const TypeInfo*> all = TypeRegistry::Global().All();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const TypeInfo* a, const TypeInfo* b) {
    return a->name < b->name;
  }));
  EXPECT_NE(std::find(all.begin(), all.end(), type), all.end());
}

TEST_F(ReflectionTest, LookupsGoThroughRegisteredBases) {
  const TypeInfo* base = TypeRegistry::Global().Find<ReflectionTestBase>();
  const TypeInfo* racer = TypeRegistry::Global().Find<ReflectionTestRacer>();
  ASSERT_NE(racer, nullptr);
  EXPECT_EQ(racer->base(), type);
  EXPECT_EQ(type->base(), base);
  EXPECT_EQ(base->base(), nullptr);
  EXPECT_TRUE(racer->IsA(*base));
  EXPECT_TRUE(racer->IsA(*racer));
  EXPECT_FALSE(base->IsA(*racer));

  // "baseSpeed" is registered two levels up, so the search has to climb from racer through drone
  // to base. It never goes downwards: base does not know "lives".
  EXPECT_NE(racer->FindField("baseSpeed"), nullptr);
  EXPECT_NE(racer->FindField("lives"), nullptr);
  EXPECT_EQ(base->FindField("lives"), nullptr);
  EXPECT_NE(racer->FindOperation("Reset", 0), nullptr);
  EXPECT_NE(racer->FindOperation("Configure", 4), nullptr);
  EXPECT_NE(racer->FindSequence("Idle"), nullptr);
  EXPECT_EQ(racer->FindSequence("Nothing"), nullptr);

  // A setting and an operation of a base act on the derived component.
  auto* r = t.Create("Racer")->AddComponent<ReflectionTestRacer>();
  EXPECT_EQ(r->typeInfo(), racer);
  // Assigning a setting requires a load context. A float refers to no object, template or asset,
  // so fixed answers suffice.
  struct NoLoad : LoadContext {
    bool dryRun() const override { return false; }
    std::optional<std::string> ReferObject(std::string_view,
                                           std::function<void(SceneObject*)>) override {
      return "none";
    }
    std::optional<std::string> CheckTemplate(std::string_view) override { return std::nullopt; }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::string_view, std::string&) override {
      return nullptr;
    }
  } context;
  EXPECT_EQ(racer->FindField("baseSpeed")->assign(*r, Value::Float(4.5), context), std::nullopt);
  // 4.5 is exact in binary, so the narrowing from double to float allows an exact comparison.
  EXPECT_EQ(r->baseSpeed, 4.5f);
  EXPECT_EQ(racer->FindOperation("Reset")->invoke(*r, {}), std::nullopt);
  EXPECT_THAT(r->calls, ElementsAre("Reset"));
}

TEST_F(ReflectionTest, ComponentOfAnUnregisteredTypeTakesItsMostDerivedRegisteredType) {
  auto* r = t.Create("Racer")->AddComponent<ReflectionTestUnregisteredRacer>();
  EXPECT_EQ(TypeRegistry::Global().TypeOf(*r), TypeRegistry::Global().Find<ReflectionTestRacer>());
  EXPECT_EQ(r->typeName(), "ReflectionTestRacer");
  // Scheduling also goes by the registered type: "Reset" is found from the racer through its
  // bases, and with no delay it runs in the next frame.
  EXPECT_TRUE(r->ScheduleCall("Reset", 0.0f));
  t.Frame();
  EXPECT_THAT(r->calls, ElementsAre("Reset"));
}

TEST_F(ReflectionTest, OperationsRecordTheirParameterTypes) {
  const OperationInfo* configure = type->FindOperation("Configure");
  ASSERT_NE(configure, nullptr);
  EXPECT_THAT(configure->parameterTypes, ElementsAre("int", "float", "bool", "string"));
  EXPECT_EQ(configure->arity(), 4u);
  // A count that fits no overload gives null, not the nearest match.
  EXPECT_EQ(type->FindOperation("Configure", 3), nullptr);
  // Overloads by arity: without one, the first registered.
  EXPECT_EQ(type->FindOperation("Boost")->arity(), 0u);
  EXPECT_EQ(type->FindOperation("Boost", 1)->arity(), 1u);
  EXPECT_THAT(type->FindOperation("SetLevel")->parameterTypes, ElementsAre("enum"));
}

TEST_F(ReflectionTest, OperationsConvertTypedAndTextArguments) {
  EXPECT_EQ(Call("Configure", {Value::Int(2), Value::Float(0.5), Value::Bool(true),
                               Value::String("Hawk")}),
            "ok");
  // Scripts pass every argument as text.
  EXPECT_EQ(Call("Configure", {Value::String("-1"), Value::String("0.25"),
                               Value::String("false"), Value::String("Owl")}),
            "ok");
  EXPECT_EQ(Call("Boost", {}), "ok");
  // One argument selects Boost(float), and the text becomes 2.5.
  EXPECT_EQ(Call("Boost", {Value::String("2.5")}), "ok");
  EXPECT_EQ(Call("SetLevel", {Value::String("Hard")}), "ok");
  // Enum text may also be the number: "1" arrives as Easy, just as "Hard" arrives as 3.
  EXPECT_EQ(Call("SetLevel", {Value::String("1")}), "ok");
  EXPECT_THAT(drone->calls, ElementsAre("Configure 2 0.5 true Hawk", "Configure -1 0.25 false Owl",
                                        "Boost", "Boost 2.5", "SetLevel 3", "SetLevel 1"));
}

TEST_F(ReflectionTest, BadCallsAreExplainedAndNotMade) {
  const OperationInfo* configure = type->FindOperation("Configure");
  const Value args[] = {Value::Int(1), Value::Float(1.0)};
  // Calls invoke directly, without the overload choice made in Call, so the count check itself is
  // tested.
  EXPECT_EQ(configure->invoke(*drone, args), "takes 4 argument(s), got 2");
  EXPECT_EQ(type->FindOperation("Boost", 0)->invoke(*drone, args), "takes 0 argument(s), got 2");

  struct BadCall {
    std::vector<Value> args;
    const char* error;
  };
  // Each row spoils one argument and leaves the other three valid, so the error can come from that
  // one alone. The last row shows that an integer is not turned into text for a string parameter.
  for (const BadCall& c : {
           BadCall{{Value::String("two"), Value::Float(0.5), Value::Bool(true), Value::String("x")},
                   "expected a whole number, got \"two\""},
           BadCall{{Value::Int(2), Value::String("full"), Value::Bool(true), Value::String("x")},
                   "expected a number, got \"full\""},
           BadCall{{Value::Int(2), Value::Float(0.5), Value::String("maybe"), Value::String("x")},
                   "expected true or false, got \"maybe\""},
           BadCall{{Value::Int(2), Value::Float(0.5), Value::Bool(true), Value::Int(7)},
                   "expected a string, got an integer"},
       }) {
    EXPECT_EQ(Call("Configure", c.args), c.error);
  }
  EXPECT_EQ(Call("SetLevel", {Value::String("Medium")}),
            "'Medium' is not a value of ReflectionTestLevel (one of: Easy, Hard)");
  // No call got through, not even with its valid arguments.
  EXPECT_THAT(drone->calls, IsEmpty());
}

TEST_F(ReflectionTest, SendMessageCallsEveryComponentThatHasTheOperation) {
  SceneObject& object = drone->object();
  auto* bystander = object.AddComponent<ReflectionTestBystander>();
  auto* second = object.AddComponent<ReflectionTestRacer>();
  // A component without a registered type adds nothing to the counts below.
  object.AddComponent<Recorder>(nullptr, "unregistered");

  // The result counts the components called: drone, bystander and racer.
  EXPECT_EQ(object.SendMessage("Reset"), 3);
  EXPECT_THAT(drone->calls, ElementsAre("Reset"));
  EXPECT_THAT(second->calls, ElementsAre("Reset"));
  EXPECT_EQ(bystander->resets, 1);

  // Only operations without parameters answer a message.
  EXPECT_EQ(object.SendMessage("Boost"), 2);
  EXPECT_EQ(bystander->boosts, 0);
  EXPECT_EQ(object.SendMessage("Nothing"), 0);

  // Components on their way out are left alone.
  t.world.Destroy(second);
  // No frame has run since Destroy, so the racer is skipped as soon as it is marked: 3 - 1 = 2.
  EXPECT_EQ(object.SendMessage("Reset"), 2);
  EXPECT_EQ(bystander->resets, 2);
}

TEST(ReflectionEnums, RegisteredEnumsMapNamesAndNumbers) {
  const EnumInfo* info = EnumRegistry::Global().Find(typeid(ReflectionTestLevel));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "ReflectionTestLevel");
  EXPECT_EQ(info->ValueOf("Hard"), 3);
  // Names are matched with their case.
  EXPECT_EQ(info->ValueOf("hard"), std::nullopt);
  EXPECT_EQ(info->NameOf(1), "Easy");
  // 2 lies between the registered values 1 and 3; a number without a name gives an empty string.
  EXPECT_EQ(info->NameOf(2), "");
  EXPECT_EQ(SettingTraits<ReflectionTestLevel>::Describe(ReflectionTestLevel::Hard), "Hard");
  // Describe, unlike NameOf, falls back on the number, so an unnamed value still has a readable
  // text.
  EXPECT_EQ(SettingTraits<ReflectionTestLevel>::Describe(static_cast<ReflectionTestLevel>(9)),
            "9");
}

}  // namespace
}  // namespace engine::test
