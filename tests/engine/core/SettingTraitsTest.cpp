// Settings from data-file values: every supported field type, what it accepts, how it reads
// back as text, and the error texts that tell a content author what was expected.

#include "engine/core/SettingTraits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

// The jump to 7 leaves 3 without a name, which lets the enum cases check that such a number is
// still accepted and reads back as digits.
enum class SettingTraitsTestMode { Hover, Race, Acro = 7 };
// The error for an unknown name lists the names in this order, so adding or moving one here
// changes the expected texts below.
REGISTER_ENUM(SettingTraitsTestMode, {"Hover", SettingTraitsTestMode::Hover},
              {"Race", SettingTraitsTestMode::Race}, {"Acro", SettingTraitsTestMode::Acro});

enum class SettingTraitsTestUnnamed { Zero, One };  // not registered: numbers only

// The kind is the word used in messages, as in "'Grass' is not a clip", and it is also what
// LoadAsset puts into its own error.
struct SettingTraitsTestClip : Asset {
  static constexpr const char* kAssetKind = "clip";
};
// A second asset type, so that a clip field can be offered an asset that exists under the
// requested name but has the wrong type.
struct SettingTraitsTestTexture : Asset {
  static constexpr const char* kAssetKind = "texture";
};

// Holds a field for each kind of setting under test. The tests reach the fields by the names
// registered below, and also read the members directly to see what was really stored.
class SettingTraitsTestSubject : public Behaviour {
 public:
  bool flag = false;
  int count = 0;
  // A one-byte integer is a character type to streams and formatters, so this field shows that it
  // is read and written as a number: 255 must come back as "255".
  std::uint8_t small = 0;
  // The case for this field, -9000000000000, does not fit in 32 bits, so a conversion that passed
  // through int would be noticed.
  std::int64_t big = 0;
  float speed = 0.0f;
  double precise = 0.0;
  std::string label;
  Vec2 size{0.0f};
  Vec3 offset{0.0f};
  // Set from three angles in degrees and described as angles again, so its data has three numbers
  // although a quaternion has four.
  Quat turn = IdentityRotation();
  Colour tint;
  Colour32 tint32;
  SettingTraitsTestMode mode = SettingTraitsTestMode::Hover;
  SettingTraitsTestUnnamed unnamed = SettingTraitsTestUnnamed::Zero;
  std::vector<int> counts;
  // std::vector<bool> packs its elements and hands out proxies instead of bool references, so
  // array code that binds a reference to an element would not compile for it.
  std::vector<bool> flags;
  std::vector<std::string> names;
  std::vector<Vec3> points;
  std::vector<Colour> tints;
  std::vector<SettingTraitsTestMode> modes;
  Ref<SceneObject> target;
  // Data names the object, as for `target`, and the reference ends up at the component of this
  // type on that object.
  Ref<SettingTraitsTestSubject> peer;
  TemplateRef spawn;
  std::shared_ptr<SettingTraitsTestClip> clip;
  std::vector<std::shared_ptr<SettingTraitsTestClip>> clips;
  float lastSeen = 0.0f;  // readable state, not a setting
};

// Setting makes a field assignable from data, while Field only makes it readable. The strings are
// the names used by the cases, so a renamed entry makes Assign answer "no field" for it.
REGISTER_BEHAVIOUR(SettingTraitsTestSubject)
    .Setting("flag", &SettingTraitsTestSubject::flag)
    .Setting("count", &SettingTraitsTestSubject::count)
    .Setting("small", &SettingTraitsTestSubject::small)
    .Setting("big", &SettingTraitsTestSubject::big)
    .Setting("speed", &SettingTraitsTestSubject::speed)
    .Setting("precise", &SettingTraitsTestSubject::precise)
    .Setting("label", &SettingTraitsTestSubject::label)
    .Setting("size", &SettingTraitsTestSubject::size)
    .Setting("offset", &SettingTraitsTestSubject::offset)
    .Setting("turn", &SettingTraitsTestSubject::turn)
    .Setting("tint", &SettingTraitsTestSubject::tint)
    .Setting("tint32", &SettingTraitsTestSubject::tint32)
    .Setting("mode", &SettingTraitsTestSubject::mode)
    .Setting("unnamed", &SettingTraitsTestSubject::unnamed)
    .Setting("counts", &SettingTraitsTestSubject::counts)
    .Setting("flags", &SettingTraitsTestSubject::flags)
    .Setting("names", &SettingTraitsTestSubject::names)
    .Setting("points", &SettingTraitsTestSubject::points)
    .Setting("tints", &SettingTraitsTestSubject::tints)
    .Setting("modes", &SettingTraitsTestSubject::modes)
    .Setting("target", &SettingTraitsTestSubject::target)
    .Setting("peer", &SettingTraitsTestSubject::peer)
    .Setting("spawn", &SettingTraitsTestSubject::spawn)
    .Setting("clip", &SettingTraitsTestSubject::clip)
    .Setting("clips", &SettingTraitsTestSubject::clips)
    .Field("lastSeen", &SettingTraitsTestSubject::lastSeen);

namespace {

using ::testing::HasSubstr;

// Object references are kept until `Resolve`, as a scene load resolves them once every object
// exists; templates under "Templates/" exist.
class RecordingContext : public LoadContext {
 public:
  bool dryRun() const override { return false; }
  // Reports no error even for a name that no object has yet, since objects may be created later in
  // a load. The name and its callback are pushed together, so they share an index, and Resolve
  // depends on that.
  std::optional<std::string> ReferObject(std::string_view name,
                                         std::function<void(SceneObject*)> assign) override {
    referred.emplace_back(name);
    pending.push_back(std::move(assign));
    return std::nullopt;
  }
  std::optional<std::string> CheckTemplate(std::string_view path) override {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Templates/Ring" passes and "Elsewhere/Ring" does not.
    if (path.rfind("Templates/", 0) == 0) return std::nullopt;
    return "no template at '" + std::string(path) + "'";
  }
  // Looks up by name alone and uses `kind` only in the message. A texture is therefore returned to
  // a clip field that asks for its name, which leaves the type check to the code under test.
  // `error` is written only when nothing matches.
  std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name,
                                   std::string& error) override {
    for (const auto& asset : assets) {
      if (asset->name() == name) return asset;
    }
    error = "no " + std::string(kind) + " named '" + std::string(name) + "'";
    return nullptr;
  }
  std::vector<std::shared_ptr<Asset>> assets;
  // Runs each stored callback with the object found under the name at the same index. The
  // callbacks are dropped afterwards, but the names stay, so a test can still count what was asked
  // for.
  void Resolve(World& world) {
    for (std::size_t i = 0; i < pending.size(); ++i) pending[i](world.FindAny(referred[i]));
    pending.clear();
  }

  std::vector<std::string> referred;
  std::vector<std::function<void(SceneObject*)>> pending;
};

// Keeps the elements as integers. Colour32 channels are whole numbers, so their cases use this
// instead of Numbers.
Value Ints(std::initializer_list<std::int64_t> values) {
  std::vector<Value> items;
  for (std::int64_t v : values) items.push_back(Value::Int(v));
  return Value::Array(std::move(items));
}

// Each element becomes a float value, even when written as a whole number: Numbers({1, 2, 3})
// holds 1.0, 2.0 and 3.0.
Value Numbers(std::initializer_list<double> values) {
  std::vector<Value> items;
  for (double v : values) items.push_back(Value::Float(v));
  return Value::Array(std::move(items));
}

Value Texts(std::initializer_list<const char*> values) {
  std::vector<Value> items;
  for (const char* v : values) items.push_back(Value::String(v));
  return Value::Array(std::move(items));
}

class SettingTraitsTest : public ::testing::Test {
 protected:
  // Each test gets its own world, subject and context, so no assignment carries over from one case
  // to the next. The type information comes from the global registry, which the registration above
  // fills.
  SettingTraitsTest() {
    subject = t.Create("Subject")->AddComponent<SettingTraitsTestSubject>();
    type = TypeRegistry::Global().Find<SettingTraitsTestSubject>();
  }

  // The error text of assigning `value` to the setting, or its description after success.
  std::string Assign(const std::string& field, const Value& value) {
    // A field that is not registered gives a text instead of a null pointer, so a misspelt name in
    // a table fails as an ordinary mismatch.
    const FieldInfo* info = type->FindField(field);
    if (!info) return "no field " + field;
    // assign returns an error text on refusal and nothing on success. The "error: " prefix put on
    // here keeps a refusal apart from a description, and tests that care only about refusal look
    // for it.
    if (auto error = info->assign(*subject, value, context)) return "error: " + *error;
    return info->describe(*subject);
  }

  // Declared first and so destroyed last: callbacks still waiting in `context` go before the world
  // that holds the subject.
  TestWorld t;
  SettingTraitsTestSubject* subject = nullptr;
  const TypeInfo* type = nullptr;
  RecordingContext context;
};

// One assignment and its outcome. A single expected text covers both success and refusal, so a row
// has to give the exact wording.
struct Case {
  const char* field;
  Value value;
  const char* expected;  // the description after assigning, or "error: " and the error text
};

// Prints the field and the kind of value only, so rows that differ just in the value look alike
// here. The expected text in the failure tells them apart.
void PrintTo(const Case& c, std::ostream* os) { *os << c.field << " <- " << c.value.KindName(); }

// SettingTraitsTest derives from plain Test so that the TEST_F tests can use it too. The parameter
// interface is therefore added beside it, where TestWithParam would bring in a second Test base.
class SettingTraitsCases : public SettingTraitsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SettingTraitsCases, AssignsOrExplains) {
  EXPECT_EQ(Assign(GetParam().field, GetParam().value), GetParam().expected);
}

// Where a value has more than one form, the forms follow different rules. A whole float such as
// 3.0 is accepted for an int, but the text "4.0" is not, since text has to be written as an
// integer. For int and the one-byte field, rows on either side of a limit pin it down: 255 fits,
// 256 and -1 do not. The LL suffix lets a row hold a number beyond int.
INSTANTIATE_TEST_SUITE_P(Scalars, SettingTraitsCases, ::testing::Values(
    Case{"flag", Value::Bool(true), "true"},
    Case{"flag", Value::Int(1), "true"},
    Case{"flag", Value::String("false"), "false"},
    Case{"flag", Value::String("1"), "true"},
    Case{"flag", Value::Int(2), "error: expected true or false, got an integer"},
    Case{"flag", Value::String("yes"), "error: expected true or false, got \"yes\""},
    Case{"count", Value::Int(42), "42"},
    Case{"count", Value::Int(-5), "-5"},
    Case{"count", Value::Float(3.0), "3"},
    Case{"count", Value::Float(-3.0), "-3"},
    Case{"count", Value::String("-12"), "-12"},
    Case{"count", Value::Int(2147483647), "2147483647"},
    Case{"count", Value::Int(-2147483648LL), "-2147483648"},
    Case{"count", Value::Int(2147483648LL),
         "error: 2147483648 is out of range (-2147483648 to 2147483647)"},
    Case{"count", Value::Int(-2147483649LL),
         "error: -2147483649 is out of range (-2147483648 to 2147483647)"},
    Case{"count", Value::Float(2.5), "error: expected a whole number, got a number"},
    Case{"count", Value::String("ten"), "error: expected a whole number, got \"ten\""},
    Case{"count", Value::String("4.0"), "error: expected a whole number, got \"4.0\""},
    Case{"small", Value::Int(255), "255"},
    Case{"small", Value::Int(256), "error: 256 is out of range (0 to 255)"},
    Case{"small", Value::Int(-1), "error: -1 is out of range (0 to 255)"},
    Case{"big", Value::Int(-9000000000000LL), "-9000000000000"},
    Case{"speed", Value::Int(2), "2"},
    Case{"speed", Value::Float(0.1), "0.1"},
    Case{"speed", Value::Float(-0.0), "0"},
    Case{"speed", Value::String("-1.5"), "-1.5"},
    Case{"speed", Value::Bool(true), "error: expected a number, got a boolean"},
    Case{"speed", Value::String("fast"), "error: expected a number, got \"fast\""},
    Case{"speed", Value::Table({}), "error: expected a number, got a table"},
    Case{"precise", Value::Float(0.25), "0.25"},
    Case{"label", Value::String("Gate 1"), "Gate 1"},
    Case{"label", Value::String(""), ""},
    Case{"label", Value::Int(3), "error: expected a string, got an integer"}));

// Hex channels are divided by 255 for a float colour: 33 is 51, giving 0.2, and 66 is 102, giving
// 0.4. A missing alpha means opaque, 1 or 255 by type. Hex digits may be in either case, but the #
// is required and there must be six or eight digits. A wrong element count is reported for the
// array as a whole, a bad element by its index from 0.
INSTANTIATE_TEST_SUITE_P(VectorsAndColours, SettingTraitsCases, ::testing::Values(
    Case{"size", Numbers({1.5, 2.0}), "(1.5,2)"},
    Case{"offset", Value::Array({Value::Int(1), Value::Float(2.5), Value::String("-3")}),
         "(1,2.5,-3)"},
    Case{"offset", Numbers({1.0, 2.0}), "error: expected an array of 3 numbers, got an array"},
    Case{"offset", Value::String("1,2,3"),
         "error: expected an array of 3 numbers, got \"1,2,3\""},
    Case{"offset", Value::Array({Value::Int(1), Value::String("x"), Value::Int(3)}),
         "error: element 1: expected a number, got \"x\""},
    Case{"turn", Numbers({0.0, 90.0, 0.0}), "(0,90,0)"},
    Case{"turn", Numbers({10.0, 20.0}), "error: expected an array of 3 numbers, got an array"},
    Case{"tint", Numbers({1.0, 0.5, 0.0}), "(1,0.5,0,1)"},
    Case{"tint", Numbers({0.0, 0.0, 0.0, 0.25}), "(0,0,0,0.25)"},
    Case{"tint", Value::String("#FF0033"), "(1,0,0.2,1)"},
    Case{"tint", Value::String("#ff003366"), "(1,0,0.2,0.4)"},
    Case{"tint", Value::String("#FF03"),
         "error: expected a colour such as \"#RRGGBB\", got \"#FF03\""},
    Case{"tint", Value::String("#GG0000"),
         "error: expected a colour such as \"#RRGGBB\", got \"#GG0000\""},
    Case{"tint", Value::String("FF0033"),
         "error: expected a colour such as \"#RRGGBB\", got \"FF0033\""},
    Case{"tint", Numbers({1.0, 0.0, 0.0, 1.0, 0.5}),
         "error: expected [r, g, b] or [r, g, b, a] with 0..1 channels, got an array"},
    Case{"tint32", Ints({1, 2, 3, 4, 5}),
         "error: expected [r, g, b] or [r, g, b, a] with 0..255 channels, got an array"},
    Case{"tint", Numbers({1.0, 0.0}),
         "error: expected [r, g, b] or [r, g, b, a] with 0..1 channels, got an array"},
    Case{"tint", Value::Int(1),
         "error: expected [r, g, b] or [r, g, b, a] with 0..1 channels, got an integer"},
    Case{"tint32", Ints({255, 128, 0}), "(255,128,0,255)"},
    Case{"tint32", Ints({1, 2, 3, 4}), "(1,2,3,4)"},
    Case{"tint32", Value::String("#0A0b0C0D"), "(10,11,12,13)"},
    Case{"tint32", Ints({256, 0, 0}), "error: element 0: expected a whole number from 0 to 255"},
    Case{"tint32", Value::Array({Value::Int(0), Value::Float(0.5), Value::Int(0)}),
         "error: element 1: expected a whole number from 0 to 255"},
    Case{"tint32", Ints({1, 2}),
         "error: expected [r, g, b] or [r, g, b, a] with 0..255 channels, got an array"}));

// A number is accepted as an integer or as text, and one with a name reads back as that name: 7
// becomes Acro. 3 has no name and stays "3". A float is refused even when whole, unlike for an int
// field. An enum that is not registered has no names to match, so "One" is treated as a bad
// number.
INSTANTIATE_TEST_SUITE_P(Enums, SettingTraitsCases, ::testing::Values(
    Case{"mode", Value::String("Race"), "Race"},
    Case{"mode", Value::Int(7), "Acro"},
    Case{"mode", Value::String("7"), "Acro"},
    Case{"mode", Value::Int(3), "3"},
    Case{"mode", Value::String("Fast"),
         "error: 'Fast' is not a value of SettingTraitsTestMode (one of: Hover, Race, Acro)"},
    Case{"mode", Value::Float(1.0),
         "error: expected a value name of SettingTraitsTestMode, got a number"},
    Case{"unnamed", Value::Int(1), "1"},
    Case{"unnamed", Value::String("One"), "error: expected a number, got \"One\""}));

// Each element follows the rules of the element type, so one array may mix forms, as `flags` does
// with a boolean, a text and an integer. The index of the failing element goes in front of that
// element's own message.
INSTANTIATE_TEST_SUITE_P(Arrays, SettingTraitsCases, ::testing::Values(
    Case{"counts", Ints({1, -2, 3}), "[1, -2, 3]"},
    Case{"counts", Value::Array({}), "[]"},
    Case{"counts", Value::Array({Value::Int(1), Value::String("x")}),
         "error: element 1: expected a whole number, got \"x\""},
    Case{"counts", Value::Int(1), "error: expected an array, got an integer"},
    Case{"flags", Value::Array({Value::Bool(true), Value::String("false"), Value::Int(1)}),
         "[true, false, true]"},
    Case{"names", Texts({"Ring", "Gate"}), "[Ring, Gate]"},
    Case{"points", Value::Array({Numbers({1, 2, 3}), Ints({4, 5, 6})}), "[(1,2,3), (4,5,6)]"},
    Case{"points", Value::Array({Numbers({1, 2, 3}), Numbers({4, 5})}),
         "error: element 1: expected an array of 3 numbers, got an array"},
    Case{"tints", Value::Array({Value::String("#000000"), Numbers({1, 1, 1})}),
         "[(0,0,0,1), (1,1,1,1)]"},
    Case{"modes", Value::Array({Value::String("Hover"), Value::Int(7)}), "[Hover, Acro]"},
    Case{"modes", Texts({"Hover", "Fly"}),
         "error: element 1: 'Fly' is not a value of SettingTraitsTestMode (one of: Hover, Race, "
         "Acro)"}));

// Numbers that would not be finite once kept as a float: from a data file (a number) or from a
// script (text), as a scalar, inside a vector, a rotation, a colour and an array of vectors.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The limit is what survives rounding to float, not a plain comparison with the largest float.
// 0x1.fffffefffffffp127 lies just under the midpoint between that float and 2^128, so it rounds
// down and is kept. 0x1.ffffffp127 is the midpoint itself, which would round up to infinity, and
// is refused. An array of vectors reports two indexes, the outer one first.
INSTANTIATE_TEST_SUITE_P(NotFiniteAsFloats, SettingTraitsCases, ::testing::Values(
    Case{"speed", Value::Float(kNaN), "error: expected a finite number, got nan"},
    Case{"speed", Value::Float(kInf), "error: expected a finite number, got inf"},
    Case{"speed", Value::Float(-kInf), "error: expected a finite number, got -inf"},
    Case{"speed", Value::Float(1e39),
         "error: 1e+39 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"speed", Value::Float(-1e39),
         "error: -1e+39 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"speed", Value::Float(3.5e38),
         "error: 3.5e+38 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"speed", Value::String("nan"), "error: expected a finite number, got nan"},
    Case{"speed", Value::String("-nan"), "error: expected a finite number, got -nan"},
    Case{"speed", Value::String("inf"), "error: expected a finite number, got inf"},
    Case{"speed", Value::String("-infinity"), "error: expected a finite number, got -inf"},
    Case{"speed", Value::String("1e39"),
         "error: 1e+39 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"speed", Value::String("-3.5e38"),
         "error: -3.5e+38 is too large for a float (at most 3.4028235e+38 either way)"},
    // The largest float as it is written out reads back; so does the edge of its rounding.
    Case{"speed", Value::String("3.4028235e38"), "3.4028235e+38"},
    Case{"speed", Value::Float(-3.4028235e38), "-3.4028235e+38"},
    Case{"speed", Value::Float(0x1.fffffefffffffp127), "3.4028235e+38"},
    Case{"speed", Value::Float(0x1.ffffffp127),
         "error: 3.4028235677973366e+38 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"precise", Value::Float(kNaN), "error: expected a finite number, got nan"},
    Case{"precise", Value::String("-inf"), "error: expected a finite number, got -inf"},
    Case{"size", Numbers({1.0, kNaN}), "error: element 1: expected a finite number, got nan"},
    Case{"offset", Value::Array({Value::String("1e39"), Value::Int(0), Value::Int(0)}),
         "error: element 0: 1e+39 is too large for a float (at most 3.4028235e+38 either way)"},
    Case{"offset", Numbers({0.0, 0.0, -kInf}), "error: element 2: expected a finite number, got -inf"},
    Case{"turn", Numbers({0.0, kNaN, 0.0}), "error: element 1: expected a finite number, got nan"},
    Case{"tint", Numbers({1.0, 1.0, 1.0, kInf}), "error: element 3: expected a finite number, got inf"},
    Case{"points", Value::Array({Numbers({1, 2, 3}), Numbers({4, 3.5e38, 6})}),
         "error: element 1: element 1: 3.5e+38 is too large for a float (at most 3.4028235e+38 "
         "either way)"}));

// Whole numbers beyond what the field's type holds, from a file or from a script.
INSTANTIATE_TEST_SUITE_P(IntegersOutOfRange, SettingTraitsCases, ::testing::Values(
    Case{"count", Value::String("2147483648"),
         "error: 2147483648 is out of range (-2147483648 to 2147483647)"},
    Case{"count", Value::String("-2147483649"),
         "error: -2147483649 is out of range (-2147483648 to 2147483647)"},
    Case{"count", Value::Float(4294967296.0),
         "error: 4294967296 is out of range (-2147483648 to 2147483647)"},
    Case{"count", Value::String("99999999999999999999"),
         "error: expected a whole number, got \"99999999999999999999\""},
    Case{"count", Value::Float(kNaN), "error: expected a whole number, got a number"},
    Case{"count", Value::Float(kInf), "error: expected a whole number, got a number"},
    Case{"mode", Value::Int(2147483648LL),
         "error: 2147483648 is out of range (-2147483648 to 2147483647)"},
    Case{"mode", Value::String("-2147483649"),
         "error: -2147483649 is out of range (-2147483648 to 2147483647)"},
    Case{"unnamed", Value::Int(-9000000000LL),
         "error: -9000000000 is out of range (-2147483648 to 2147483647)"}));

// The starting values differ from the defaults and from the refused input, so a field that was
// reset is noticed as well as one that was overwritten.
TEST_F(SettingTraitsTest, ARefusedNumberLeavesTheFieldAsItWas) {
  ASSERT_EQ(Assign("speed", Value::Float(2.5)), "2.5");
  ASSERT_EQ(Assign("offset", Numbers({1, 2, 3})), "(1,2,3)");
  ASSERT_EQ(Assign("count", Value::Int(7)), "7");
  ASSERT_EQ(Assign("mode", Value::String("Race")), "Race");
  for (const Value& bad : {Value::Float(kNaN), Value::String("inf"), Value::Float(1e39)}) {
    // rfind with position 0 gives 0 when the text begins with the prefix and npos otherwise, so
    // "not npos" means that the value was refused.
    EXPECT_NE(Assign("speed", bad).rfind("error: ", 0), std::string::npos);
    EXPECT_EQ(subject->speed, 2.5f);
  }
  // An early element that was fine is not kept when a later one is refused.
  EXPECT_NE(Assign("offset", Numbers({9, 9, kNaN})).rfind("error: ", 0), std::string::npos);
  // The two nines were valid before the third element failed. The vector therefore has to be built
  // aside and stored only once all its elements are accepted.
  EXPECT_EQ(subject->offset, Vec3(1.0f, 2.0f, 3.0f));
  // The low 32 bits of 2^40 are all zero. Narrowing before the range check would turn it into a
  // valid 0 and overwrite the 7.
  EXPECT_NE(Assign("count", Value::Int(1LL << 40)).rfind("error: ", 0), std::string::npos);
  EXPECT_EQ(subject->count, 7);
  // The same number narrowed too early would give 0, which is Hover, so Race staying in place
  // shows that enums are checked at full width as well.
  EXPECT_NE(Assign("mode", Value::Int(1LL << 40)).rfind("error: ", 0), std::string::npos);
  EXPECT_EQ(subject->mode, SettingTraitsTestMode::Race);
}

// The second array is shorter on purpose. Appending would give [1, 2, 3, 9], and writing over the
// front would leave [9, 2, 3].
TEST_F(SettingTraitsTest, ArraysAreReplacedNotAppended) {
  EXPECT_EQ(Assign("counts", Ints({1, 2, 3})), "[1, 2, 3]");
  EXPECT_EQ(Assign("counts", Ints({9})), "[9]");
  EXPECT_EQ(subject->counts, std::vector<int>{9});
}

TEST_F(SettingTraitsTest, AssignedValuesReachTheFields) {
  EXPECT_EQ(Assign("offset", Numbers({1, 2, 3})), "(1,2,3)");
  EXPECT_EQ(subject->offset, Vec3(1.0f, 2.0f, 3.0f));
  // Hex 10, 20 and 30 are 16, 32 and 48, and the missing alpha becomes 255.
  EXPECT_EQ(Assign("tint32", Value::String("#102030")), "(16,32,48,255)");
  EXPECT_EQ(subject->tint32, (Colour32{16, 32, 48, 255}));
  // The same text on a float colour gives 16, 32 and 48 divided by 255. The next check is for
  // equality without tolerance, so parsing has to give the same floats as ToColour.
  EXPECT_EQ(Assign("tint", Value::String("#102030")), "(0.0627451,0.1254902,0.1882353,1)");
  EXPECT_EQ(subject->tint, ToColour(Colour32{16, 32, 48, 255}));
  EXPECT_EQ(Assign("mode", Value::String("Acro")), "Acro");
  EXPECT_EQ(subject->mode, SettingTraitsTestMode::Acro);
  EXPECT_EQ(Assign("turn", Numbers({0, 90, 0})), "(0,90,0)");
  // The rotation is compared through the tolerant helper, because quaternion parts computed from
  // angles are subject to rounding.
  EXPECT_TRUE(SameRotation(subject->turn, Euler(0.0f, 90.0f, 0.0f)));
}

TEST_F(SettingTraitsTest, ObjectReferencesResolveWhenTheLoadHasEveryObject) {
  // Neither object exists yet, so a successful assignment still describes itself as "none". Only
  // the name has been handed to the context.
  EXPECT_EQ(Assign("target", Value::String("Gate")), "none");
  EXPECT_EQ(Assign("peer", Value::String("Other")), "none");
  EXPECT_THAT(context.referred, ::testing::ElementsAre("Gate", "Other"));

  SceneObject* gate = t.Create("Gate");
  SceneObject* other = t.Create("Other");
  auto* peer = other->AddComponent<SettingTraitsTestSubject>();
  // Both objects and the peer's component have to exist by now, as the callbacks look for them at
  // this point and not when the names were assigned.
  context.Resolve(t.world);
  EXPECT_EQ(subject->target.get(), gate);
  EXPECT_EQ(subject->peer.get(), peer);
  EXPECT_EQ(type->FindField("target")->describe(*subject), "Gate");
  // A component reference describes itself by the name of its object, so the text matches what the
  // data file would say.
  EXPECT_EQ(type->FindField("peer")->describe(*subject), "Other");

  // An empty name clears the reference without asking the load.
  EXPECT_EQ(Assign("target", Value::String("")), "none");
  // Still the two names from the start: an empty name never reaches ReferObject.
  EXPECT_EQ(context.referred.size(), 2u);
  EXPECT_EQ(Assign("target", Value::Int(4)), "error: expected an object name, got an integer");
}

TEST_F(SettingTraitsTest, TemplatesAreCheckedByTheLoad) {
  EXPECT_EQ(Assign("spawn", Value::String("Templates/Ring")), "Templates/Ring");
  // The message is the one CheckTemplate returned, passed on unchanged behind the prefix.
  EXPECT_EQ(Assign("spawn", Value::String("Elsewhere/Ring")),
            "error: no template at 'Elsewhere/Ring'");
  // CheckTemplate would refuse an empty path, as it lacks the prefix. Getting "none" shows that an
  // empty text is taken as clearing the field and not as a path to check.
  EXPECT_EQ(Assign("spawn", Value::String("")), "none");
  EXPECT_EQ(Assign("spawn", Value::Bool(false)), "error: expected a template path, got a boolean");
}

// The context holds one asset of each type, so the cases can tell a name that does not exist from
// a name that exists with the wrong type. The first message comes from LoadAsset, the second from
// the check made after it.
TEST_F(SettingTraitsTest, AssetsAreLoadedByNameAndMustBeOfTheFieldsType) {
  auto whoosh = std::make_shared<SettingTraitsTestClip>();
  whoosh->SetName("Whoosh");
  auto grass = std::make_shared<SettingTraitsTestTexture>();
  grass->SetName("Grass");
  context.assets = {whoosh, grass};

  EXPECT_EQ(Assign("clip", Value::String("Whoosh")), "Whoosh");
  EXPECT_EQ(subject->clip, whoosh) << "the shared asset itself, not a copy";
  EXPECT_EQ(Assign("clip", Value::String("Grass")), "error: 'Grass' is not a clip");
  EXPECT_EQ(Assign("clip", Value::String("Thud")), "error: no clip named 'Thud'");
  EXPECT_EQ(Assign("clip", Value::Int(3)), "error: expected the name of a clip, got an integer");
  // No asset here has an empty name, so asking the context would have ended in an error. An empty
  // name clears the field instead.
  EXPECT_EQ(Assign("clip", Value::String("")), "none");
  // The same asset may appear more than once in an array, and duplicates are kept.
  EXPECT_EQ(Assign("clips", Texts({"Whoosh", "Whoosh"})), "[Whoosh, Whoosh]");
  EXPECT_EQ(Assign("clips", Texts({"Whoosh", "Thud"})), "error: element 1: no clip named 'Thud'");
}

// Type names are general: every enum is "enum" and every vector of values is "array", whatever
// they hold. `lastSeen` is the one row that is not settable, as it was registered with Field.
TEST_F(SettingTraitsTest, FieldsKnowTheirTypeAndWhetherScenesMaySetThem) {
  struct Expect {
    const char* field;
    const char* typeName;
    bool settable;
  };
  for (const Expect& e : {Expect{"flag", "bool", true}, Expect{"count", "int", true},
                          Expect{"speed", "float", true}, Expect{"label", "string", true},
                          Expect{"offset", "vector3", true}, Expect{"turn", "rotation", true},
                          Expect{"tint", "colour", true}, Expect{"tint32", "colour32", true},
                          Expect{"mode", "enum", true}, Expect{"counts", "array", true},
                          Expect{"target", "object", true}, Expect{"peer", "component", true},
                          Expect{"spawn", "template", true},
                          Expect{"lastSeen", "float", false}}) {
    const FieldInfo* f = type->FindField(e.field);
    // Stops the test here when a field is missing, since the next lines read through the pointer.
    ASSERT_NE(f, nullptr) << e.field;
    EXPECT_EQ(f->typeName, e.typeName) << e.field;
    EXPECT_EQ(f->settable, e.settable) << e.field;
  }
  EXPECT_EQ(type->FindField("nothing"), nullptr);
}

// ParseNumber, ParseInteger and ParseBool return true on success. They must use up the whole text,
// so "2.5m" and "17.0" fail, and "True" fails because case matters. 1e999 is well formed but too
// large for a double.
TEST(SettingText, ScriptTextParsesStrictly) {
  double d = 0.0;
  std::int64_t i = 0;
  bool b = false;
  EXPECT_TRUE(ParseNumber("-2.5e1", d));
  EXPECT_EQ(d, -25.0);
  EXPECT_FALSE(ParseNumber("", d));
  EXPECT_FALSE(ParseNumber("2.5m", d));
  EXPECT_FALSE(ParseNumber("1e999", d));
  EXPECT_TRUE(ParseInteger("-17", i));
  EXPECT_EQ(i, -17);
  EXPECT_FALSE(ParseInteger("17.0", i));
  EXPECT_FALSE(ParseInteger("99999999999999999999", i));
  EXPECT_TRUE(ParseBool("true", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(ParseBool("True", b));
  float f = 1.0f;
  // ParseFloat works the other way round from the parsers above: it returns an error message or
  // nothing, so false here means success. -0.25 has an exact float form, which makes the equality
  // checks on it reliable.
  EXPECT_FALSE(ParseFloat("-0.25", f));
  EXPECT_EQ(f, -0.25f);
  struct Refusal {
    const char* text;
    const char* message;
  };
  for (const Refusal& r : {Refusal{"nan", "'nan' is not a finite number"},
                           Refusal{"inf", "'inf' is not a finite number"},
                           Refusal{"-inf", "'-inf' is not a finite number"},
                           Refusal{"1e39", "'1e39' is too large for a float (at most 3.4028235e+38 either way)"},
                           Refusal{"-1e39", "'-1e39' is too large for a float (at most 3.4028235e+38 either way)"},
                           Refusal{"3.5e38", "'3.5e38' is too large for a float (at most 3.4028235e+38 either way)"},
                           Refusal{"fast", "'fast' is not a number"}}) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ParseFloat(r.text, f), std::optional<std::string>(r.message));
    // The output keeps the value of the last good parse through all the refusals, so a caller's
    // value survives bad text.
    EXPECT_EQ(f, -0.25f);
  }
  // The text is the shortest that reads back as the same float. A third as a float is not exactly
  // a third, which is why the last digit is a 4. Negative zero loses its sign, so it reads the
  // same as zero.
  EXPECT_EQ(DescribeFloat(1.0 / 3.0), "0.33333334");
  EXPECT_EQ(DescribeFloat(-0.0), "0");
  EXPECT_EQ(DescribeFloat(1e-7), "1e-07");
}

}  // namespace
}  // namespace engine::test
