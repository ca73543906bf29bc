/*
 * Checks how scenes and templates are found, loaded, replaced and spawned, by writing TOML files
 * into a content folder and running a scene manager over them. A test writes files through the
 * fixture, loads or requests a scene, then looks at three kinds of evidence: the objects in the
 * world, the error list and log lines, and the Journal. The Journal is shared by the whole program
 * and collects entries such as "Tree.destroy" from SceneTestProbe components, so it shows rebuilds
 * that the final set of objects would hide. Later tests build loops and long chains of templates
 * to pin down which nestings are refused and what the message says.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

// Text for one top-level object carrying a probe, so that its creation and destruction show up in
// the Journal. The results can be joined with + to make a scene of several objects. The name goes
// in unescaped, so it must not hold a quote or a backslash.
std::string Object(std::string_view name) {
  return "[[object]]\nname = \"" + std::string(name) +
         "\"\n  [[object.component]]\n  type = \"SceneTestProbe\"\n";
}

class SceneManagerTest : public ::testing::Test {
 protected:
  // The Journal outlives a single test, so it is emptied here for the counts to start from zero.
  // Members are built before this body runs, so entries made while setting up the world are
  // dropped too.
  SceneManagerTest() { Journal().clear(); }

  void Scene(const std::string& name, std::string_view text) {
    content_.Write("scenes/" + name + ".toml", text);
  }
  void Template(const std::string& path, std::string_view text) {
    content_.Write("templates/" + path + ".toml", text);
  }
  std::string ScenePath(const std::string& name) const {
    return (content_.path() / "scenes" / (name + ".toml")).string();
  }
  std::string TemplatePath(const std::string& path) const {
    return (content_.path() / "templates" / (path + ".toml")).string();
  }
  // ASSERT_TRUE returns from this helper, not from the test that called it: after a failed load
  // the test is marked as failed but still runs on.
  void Load(const std::string& name) {
    std::vector<std::string> errors;
    const bool loaded = w_.scenes.LoadNow(name, &errors);
    ASSERT_TRUE(loaded) << Join(errors);
  }
  bool Has(std::string_view name) const { return !w_.All(name).empty(); }
  // Counts entries equal to the whole text, so "Tree.destroy" does not match entries of other
  // objects or other events.
  int Count(std::string_view entry) const {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
  }

  // Must stay above w_: members are initialized in order of declaration and w_ takes its path from
  // here. Destruction runs the other way round, so the folder outlives the world that reads from
  // it.
  ContentFolder content_;
  SceneWorld w_{{content_.path()}};
};

// --- Loading and replacing --------------------------------------------------------------------

struct BadScene {
  // Put into the failure output by SCOPED_TRACE, to tell which case failed.
  const char* what;
  const char* text;      // the line the first message names is marked "#<-"
  const char* fragment;  // in the first message
};

// Runs each broken scene against a running "Good" scene and checks two things: that the message
// leads to the right line, and that nothing in the world was touched. A load therefore has to find
// its errors before it destroys anything.
TEST_F(SceneManagerTest, RefusedLoadLeavesTheRunningSceneAlone) {
  Scene("Good", Object("Keeper") + Object("Helper"));
  Template("Props/Empty", "# no objects\n");
  Template("Props/Twins", "[[object]]\nname = \"A\"\n[[object]]  #<-\nname = \"B\"\n");
  Load("Good");
  // A copy of the pointers, not just the names. Comparing it later shows that the very same
  // objects are still there, where a scene torn down and built again could pass a check by name.
  const std::vector<SceneObject*> before = w_.world.objects();
  ASSERT_EQ(before.size(), 2u);

  const BadScene cases[] = {
      {"not TOML", "[[object]]\nname = \"A\"\nname = \"B\"  #<-\n", "name"},
      {"unknown component type", "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"Nope\"  #<-\n",
       "unknown component type 'Nope'"},
      {"wrong setting value",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"SceneTestSettings\"\n  speed = \"x\"  #<-\n",
       "SceneTestSettings.speed: expected a number"},
      {"reference to nothing",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"SceneTestSettings\"\n"
       "  target = \"Keeper\"  #<-\n",
       "refers to 'Keeper', which is not an object of this scene"},
      {"unknown template", "[[object]]\nname = \"A\"\ntemplate = \"Props/Ghost\"  #<-\n",
       "template 'Props/Ghost': no such template in the content folders"},
      {"unknown template setting",
       "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"SceneTestSettings\"\n"
       "  spawn = \"Props/Ghost\"  #<-\n",
       "spawn: template 'Props/Ghost': no such template in the content folders"},
      {"template without objects", "[[object]]\nname = \"A\"\ntemplate = \"Props/Empty\"  #<-\n",
       "found 0"},
      {"template with two roots", "[[object]]\nname = \"A\"\ntemplate = \"Props/Twins\"  #<-\n",
       "found 2"},
  };
  for (const BadScene& c : cases) {
    SCOPED_TRACE(c.what);
    Scene("Bad", c.text);
    // Cleared for each case, since several share the same "not loaded" line and one left by an
    // earlier case would satisfy the check.
    w_.logLines.clear();
    std::vector<std::string> errors;
    EXPECT_FALSE(w_.scenes.LoadNow("Bad", &errors));
    ASSERT_FALSE(errors.empty());
    const std::string prefix = ScenePath("Bad") + ":" + std::to_string(LineOf(c.text)) + ": ";
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << prefix << "\n" << Join(errors);
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << Join(errors);
    EXPECT_TRUE(w_.Logged(errors[0]));
    EXPECT_TRUE(w_.Logged("scene 'Bad' not loaded; 'Good' keeps running"));

    EXPECT_EQ(w_.world.objects(), before);
    // Counts cannot be negative, so a sum of 0 means that neither probe was destroyed.
    EXPECT_EQ(Count("Keeper.destroy") + Count("Helper.destroy"), 0);
    EXPECT_EQ(w_.scenes.currentScene(), "Good");
  }
  // The broken template's own message says where it went wrong.
  std::vector<std::string> errors;
  Scene("Bad", "[[object]]\nname = \"A\"\ntemplate = \"Props/Twins\"\n");
  EXPECT_FALSE(w_.scenes.LoadNow("Bad", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(TemplatePath("Props/Twins") + ":3: a template holds exactly one"),
            std::string::npos)
      << errors[0];

  // The list still holds the message from the load before. Finding one entry afterwards, with the
  // new text, shows that LoadNow replaces the contents of the list and does not append to it.
  EXPECT_FALSE(w_.scenes.LoadNow("Ghost", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "no scene named 'Ghost' in the content folders");
  EXPECT_EQ(w_.world.objects(), before);
}

TEST_F(SceneManagerTest, GoodLoadReplacesTheSceneButKeepsSurvivors) {
  Scene("First", Object("Tree") + Object("Rock"));
  Scene("Second", Object("Lake"));
  Load("First");
  EXPECT_EQ(w_.scenes.currentScene(), "First");

  SceneObject* music = w_.world.CreateObject("Music");
  SceneObject* track = w_.world.CreateObject("Track");
  track->SetParent(music);
  track->AddComponent<SceneTestProbe>();
  // Only the root is marked, and Track has to come through the load as its child, still attached.
  music->SurviveSceneLoads();
  // Marking a child marks its root.
  SceneObject* hud = w_.world.CreateObject("Hud");
  SceneObject* panel = w_.world.CreateObject("Panel");
  panel->SetParent(hud);
  panel->SurviveSceneLoads();

  Load("Second");
  EXPECT_EQ(w_.scenes.currentScene(), "Second");
  EXPECT_FALSE(Has("Tree"));
  EXPECT_FALSE(Has("Rock"));
  EXPECT_EQ(Count("Tree.destroy"), 1);
  EXPECT_EQ(Count("Rock.destroy"), 1);
  EXPECT_TRUE(Has("Lake"));
  // Compares pointers: a survivor is the same object as before the load, not a copy, so pointers
  // held to it stay good.
  EXPECT_EQ(w_.One("Music"), music);
  EXPECT_EQ(w_.One("Track"), track);
  EXPECT_EQ(track->parent(), music);
  EXPECT_EQ(w_.One("Panel"), panel);
  EXPECT_EQ(panel->parent(), hud);
  EXPECT_EQ(Count("Track.destroy"), 0);
  // Music, Track, Hud and Panel survive and Lake is new: 4 + 1 = 5. Anything left over from
  // "First" would raise the count.
  EXPECT_EQ(w_.world.objectCount(), 5u);
}

TEST_F(SceneManagerTest, ContentRootsAreSearchedInOrder) {
  ContentFolder base;
  base.Write("scenes/Park.toml", Object("Base Park"));
  // The objects give no name of their own and take that of the template's root, so their names
  // tell which root folder the template came from.
  base.Write("scenes/Harbour.toml",
             "[[object]]\ntemplate = \"Props/Crate\"\n[[object]]\ntemplate = \"Props/Barrel\"\n");
  base.Write("templates/Props/Crate.toml", "[[object]]\nname = \"Base Crate\"\n");
  base.Write("templates/Props/Barrel.toml", "[[object]]\nname = \"Base Barrel\"\n");
  Scene("Park", Object("Mod Park"));
  Template("Props/Crate", "[[object]]\nname = \"Mod Crate\"\n");

  w_.scenes.SetContentRoots({content_.path(), base.path()});
  EXPECT_EQ(w_.scenes.ScenePath("Park"), std::optional<std::filesystem::path>(ScenePath("Park")));
  Load("Park");
  EXPECT_TRUE(Has("Mod Park"));
  EXPECT_FALSE(Has("Base Park"));

  // Harbour exists only in the second root, yet its Crate comes from the first. The search order
  // applies to each file by itself, so a scene does not tie its templates to the root it was found
  // in.
  Load("Harbour");
  EXPECT_TRUE(Has("Mod Crate"));
  EXPECT_TRUE(Has("Base Barrel"));
  EXPECT_FALSE(Has("Base Crate"));

  // New roots, new order: templates read for the old roots are forgotten.
  w_.scenes.SetContentRoots({base.path(), content_.path()});
  Load("Park");
  EXPECT_TRUE(Has("Base Park"));
  // This path was already read as "Mod Crate" when Harbour was loaded, so a template kept from the
  // old roots would show in the name.
  SceneObject* crate = w_.scenes.Spawn("Props/Crate", Vec3(0.0f), IdentityRotation());
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->name(), "Base Crate");
}

TEST_F(SceneManagerTest, NamesMustStayInsideTheContentFolders) {
  Scene("Park", Object("Park"));
  Scene("Main Menu", Object("Menu"));
  Scene("Levels/Canyon", Object("Canyon"));
  // Lies beside the scenes and templates folders, so "../Secret" would reach a file that exists
  // from either of them. The refusals below thus come from the check of the name and not from a
  // missing file.
  content_.Write("Secret.toml", Object("Secret"));
  Template("Props/Crate", "[[object]]\nname = \"Crate\"\n");

  // Joining a std::filesystem path with an absolute one drops the left side, so without a check of
  // the name this would lead straight to Park.toml.
  const std::string absolute = (content_.path() / "scenes" / "Park").string();
  // "Ghost" is a well-formed name without a file. "Levels/../Park", "./Park" and "Levels//Canyon"
  // are the opposite: the file system would resolve them to scenes that exist, but a scene may be
  // named in one way only.
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"Park", true},           {"Main Menu", true},       {"Levels/Canyon", true},
      {"Ghost", false},         {"../Secret", false},      {"Levels/../Park", false},
      {"./Park", false},        {absolute, false},         {"Levels//Canyon", false},
      {"Park/", false},         {"", false},               {"Levels\\Canyon", false},
      {"Park\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w_.scenes.SceneExists(c.name), c.exists);
  }

  std::vector<std::string> errors;
  EXPECT_FALSE(w_.scenes.LoadNow("../Secret", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'../Secret' is not a valid scene name");
  EXPECT_FALSE(Has("Secret"));

  EXPECT_TRUE(w_.scenes.TemplateExists("Props/Crate"));
  EXPECT_FALSE(w_.scenes.TemplateExists("Props/Ghost"));
  EXPECT_FALSE(w_.scenes.TemplateExists("../Secret"));
  EXPECT_FALSE(w_.scenes.TemplateExists((content_.path() / "templates/Props/Crate").string()));
  // A refused spawn gives a null pointer and a log line, so callers have to check the result.
  EXPECT_EQ(w_.scenes.Spawn("../Secret", Vec3(0.0f), IdentityRotation()), nullptr);
  EXPECT_TRUE(w_.Logged("cannot create '../Secret': not a valid template path"));
  EXPECT_FALSE(Has("Secret"));
}

// --- Loads at the end of the frame -------------------------------------------------------------

TEST_F(SceneManagerTest, RequestedLoadWaitsForProcessPendingLoad) {
  Scene("First", Object("Tree"));
  Scene("Second", Object("Lake"));
  Scene("Third", Object("Hill"));
  Load("First");

  // RequestLoad only notes the name. The world and currentScene stay as they are until
  // ProcessPendingLoad, so code running in the middle of a frame does not lose its objects.
  w_.scenes.RequestLoad("Second");
  EXPECT_TRUE(w_.scenes.loadPending());
  EXPECT_TRUE(Has("Tree"));
  EXPECT_FALSE(Has("Lake"));
  EXPECT_EQ(w_.scenes.currentScene(), "First");

  w_.scenes.ProcessPendingLoad();
  EXPECT_FALSE(w_.scenes.loadPending());
  EXPECT_FALSE(Has("Tree"));
  EXPECT_TRUE(Has("Lake"));
  EXPECT_EQ(w_.scenes.currentScene(), "Second");

  // Nothing more is pending: the scene is not loaded again.
  const std::size_t entries = Journal().size();
  w_.scenes.ProcessPendingLoad();
  // Loading "Second" again would add at least a destroy and a create entry for Lake, so an
  // unchanged size shows that nothing was rebuilt.
  EXPECT_EQ(Journal().size(), entries);

  // The last request of a frame wins.
  w_.scenes.RequestLoad("First");
  w_.scenes.RequestLoad("Third");
  w_.scenes.ProcessPendingLoad();
  EXPECT_EQ(w_.scenes.currentScene(), "Third");
  EXPECT_TRUE(Has("Hill"));
  EXPECT_FALSE(Has("Tree"));

  // A request that cannot be met leaves the scene running and is not retried.
  w_.scenes.RequestLoad("Ghost");
  w_.scenes.ProcessPendingLoad();
  EXPECT_FALSE(w_.scenes.loadPending());
  EXPECT_EQ(w_.scenes.currentScene(), "Third");
  EXPECT_TRUE(Has("Hill"));
  EXPECT_TRUE(w_.Logged("no scene named 'Ghost'"));
}

TEST_F(SceneManagerTest, ReloadReadsTheCurrentSceneAgain) {
  // No scene has been loaded yet, so there is nothing to read again and the request leaves nothing
  // pending.
  w_.scenes.RequestReload();
  EXPECT_FALSE(w_.scenes.loadPending());

  Scene("Park", Object("Bench"));
  Load("Park");
  SceneObject* bench = w_.One("Bench");

  // Unchanged, the scene is still rebuilt from scratch.
  w_.scenes.RequestReload();
  EXPECT_TRUE(w_.scenes.loadPending());
  EXPECT_EQ(w_.One("Bench"), bench);
  w_.scenes.ProcessPendingLoad();
  // From here on `bench` points to a destroyed object. A new Bench might be given the same
  // address, so the Journal and not the pointer shows the rebuild: one create from Load, one
  // destroy and a second create from the reload.
  EXPECT_EQ(Count("Bench.destroy"), 1);
  EXPECT_EQ(Count("Bench.create"), 2);
  EXPECT_EQ(w_.All("Bench").size(), 1u);

  Scene("Park", Object("Fountain"));
  w_.scenes.RequestReload();
  w_.scenes.ProcessPendingLoad();
  EXPECT_EQ(w_.scenes.currentScene(), "Park");
  EXPECT_FALSE(Has("Bench"));
  EXPECT_TRUE(Has("Fountain"));
}

// --- Templates that refer to templates ---------------------------------------------------------

struct LoopCase {
  const char* what;
  const char* use;                              // the template the scene instances
  std::vector<std::pair<std::string, std::string>> templates;
  std::vector<std::string> named;               // "path:line" of each step of the loop
};

TEST_F(SceneManagerTest, TemplateThatContainsItselfIsRefused) {
  const LoopCase cases[] = {
      {"as its own child",
       "Loop",
       {{"Loop", "[[object]]\nname = \"Loop\"\n  [[object.child]]\n  template = \"Loop\"\n"}},
       {"Loop:4"}},
      {"as its own root", "Self", {{"Self", "[[object]]\ntemplate = \"Self\"\n"}}, {"Self:2"}},
      {"through another template",
       "Ping",
       {{"Ping", "[[object]]\nname = \"Ping\"\n  [[object.child]]\n  template = \"Pong\"\n"},
        {"Pong", "[[object]]\nname = \"Pong\"\n\n[[object]]\nname = \"Inner\"\nparent = \"Pong\"\n"
                 "template = \"Ping\"\n"}},
       {"Ping:4", "Pong:7"}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    w_.scenes.ForgetTemplates();
    for (const auto& [path, text] : c.templates) Template(path, text);
    Scene("Loopy", std::string("[[object]]\nname = \"X\"\ntemplate = \"") + c.use + "\"\n");
    std::vector<std::string> errors;
    EXPECT_FALSE(w_.scenes.LoadNow("Loopy", &errors));
    ASSERT_EQ(errors.size(), 1u) << Join(errors);
    EXPECT_EQ(errors[0].rfind(ScenePath("Loopy") + ":3: template '" + c.use + "': ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("the template contains an instance of itself"), std::string::npos)
        << errors[0];
    for (const std::string& step : c.named) {
      // Splits "Pong:7" at the colon. The second part keeps its colon, so the text searched for is
      // the path of Pong.toml followed by ":7: ".
      const std::size_t colon = step.find(':');
      const std::string where = TemplatePath(step.substr(0, colon)) + step.substr(colon) + ": ";
      EXPECT_NE(errors[0].find(where), std::string::npos) << "no " << where << " in " << errors[0];
    }
  }
}

// Naming a template to spawn is not containing it: a template may spawn copies of itself.
TEST_F(SceneManagerTest, TemplateMayNameItselfAsSomethingToSpawn) {
  const std::string spawner = R"([[object]]
name = "Cluster"
  [[object.component]]
  type = "SceneTestSettings"
  spawn = "Cluster"
)";
  Template("Cluster", spawner);
  Template("Ping", "[[object]]\nname = \"Ping\"\n  [[object.component]]\n"
                   "  type = \"SceneTestSettings\"\n  spawn = \"Pong\"\n");
  Template("Pong", "[[object]]\nname = \"Pong\"\n  [[object.component]]\n"
                   "  type = \"SceneTestSettings\"\n  spawn = \"Ping\"\n");
  Scene("Field", "[[object]]\ntemplate = \"Cluster\"\n[[object]]\ntemplate = \"Ping\"\n");
  // Spawn paths are looked up at load, as the refused "Props/Ghost" setting shows, but they are
  // not followed as nesting. Otherwise Cluster, and Ping with Pong, would be refused as loops.
  Load("Field");

  SceneTestSettings* cluster = ComponentOn<SceneTestSettings>(w_.One("Cluster"));
  ASSERT_TRUE(cluster);
  EXPECT_EQ(cluster->spawn.path, "Cluster");
  SceneObject* copy = w_.scenes.Spawn(cluster->spawn.path, Vec3(0.0f), IdentityRotation());
  ASSERT_TRUE(copy);
  // One from the scene and one from Spawn. The setting is just data, so creating a Cluster does
  // not create the next one.
  EXPECT_EQ(w_.All("Cluster").size(), 2u);
  SceneObject* pong = w_.scenes.Spawn("Pong", Vec3(0.0f), IdentityRotation());
  ASSERT_TRUE(pong);
  EXPECT_EQ(ComponentOn<SceneTestSettings>(pong)->spawn.path, "Ping");
}

// --- How deep templates go --------------------------------------------------------------------

// Templates "Chain/1" .. "Chain/<length>", each holding an instance of the next on its line 4.
void WriteChain(const ContentFolder& content, int length) {
  for (int k = 1; k <= length; ++k) {
    std::string text = "[[object]]\nname = \"Link " + std::to_string(k) + "\"\n";
    // The last template has no child, which ends the chain; a link to a missing file would be
    // refused for another reason.
    if (k < length) text += "  [[object.child]]\n  template = \"Chain/" + std::to_string(k + 1) + "\"\n";
    content.Write("templates/Chain/" + std::to_string(k) + ".toml", text);
  }
}

// "Chain/<first> -> ... -> Chain/<last>"
std::string ChainText(int first, int last) {
  std::string text;
  for (int k = first; k <= last; ++k) text += (k > first ? " -> Chain/" : "Chain/") + std::to_string(k);
  return text;
}

// An int, to fit the loop counters and lengths here. Some messages expected below spell out 64 and
// 63, so a change of kMaxTemplateNesting has to be carried into those texts as well.
constexpr int kLimit = static_cast<int>(kMaxTemplateNesting);

TEST_F(SceneManagerTest, TemplatesNestUpToTheLimit) {
  WriteChain(content_, kLimit);
  Scene("Deep", "[[object]]\nname = \"Top\"\ntemplate = \"Chain/1\"\n");
  Load("Deep");
  SceneObject* link = w_.One("Link " + std::to_string(kLimit));
  ASSERT_TRUE(link);
  int above = 0;
  for (SceneObject* o = link->parent(); o; o = o->parent()) ++above;
  // The scene's "Top" is the root of Chain/1 under another name and counts as the first level.
  // With a limit of 64, Link 64 has Links 63 to 2 and Top above it, which makes 63.
  EXPECT_EQ(above, kLimit - 1);
}

TEST_F(SceneManagerTest, TemplatesNestedTooDeepAreRefusedWithTheirChain) {
  // One level too many, and far too many. Both must give the same message, as the expected text
  // depends on kLimit alone and ends at the first template beyond it.
  for (const int length : {kLimit + 1, 2500}) {
    SCOPED_TRACE(length);
    // Both passes write to the same paths with different contents: Chain/65 ends the chain in the
    // first and names Chain/66 in the second.
    w_.scenes.ForgetTemplates();
    WriteChain(content_, length);
    Scene("Good", Object("Keeper"));
    Load("Good");
    Scene("Deep", "[[object]]\nname = \"Top\"\ntemplate = \"Chain/1\"\n");
    std::vector<std::string> errors;
    EXPECT_FALSE(w_.scenes.LoadNow("Deep", &errors));
    ASSERT_EQ(errors.size(), 1u) << Join(errors);
    // Every file of the chain names the line that instances the next, down to the one too many.
    EXPECT_EQ(errors[0].rfind(ScenePath("Deep") + ":3: template 'Chain/1': " + TemplatePath("Chain/1") +
                                  ":4: template 'Chain/2': ",
                              0),
              0u)
        << errors[0];
    const std::string last = TemplatePath("Chain/" + std::to_string(kLimit)) + ":4: template 'Chain/" +
                             std::to_string(kLimit + 1) + "': templates nest more than 64 levels deep: " +
                             ChainText(1, kLimit + 1);
    // An "ends with" test: what follows the start of the last match must be exactly as long as
    // `last`, so nothing may come after the chain.
    EXPECT_EQ(errors[0].size() - errors[0].rfind(last), last.size()) << errors[0];
    EXPECT_EQ(w_.scenes.currentScene(), "Good");
    EXPECT_TRUE(Has("Keeper"));
    EXPECT_FALSE(Has("Link 1"));
  }
}

// A template refused for its depth in one place is not refused where there is room for it.
TEST_F(SceneManagerTest, DepthOfATemplateCountsWhereItIsUsed) {
  // With 65 templates, starting at Chain/1 takes 65 levels and is refused, while starting at
  // Chain/2 takes 64 and fits. The refusal must not stick to the templates that were read on the
  // way.
  WriteChain(content_, kLimit + 1);
  Scene("Deep", "[[object]]\ntemplate = \"Chain/1\"\n");
  EXPECT_FALSE(w_.scenes.LoadNow("Deep"));
  Scene("Shallower", "[[object]]\ntemplate = \"Chain/2\"\n");
  Load("Shallower");
  EXPECT_TRUE(Has("Link " + std::to_string(kLimit + 1)));
  EXPECT_TRUE(w_.scenes.Spawn("Chain/2", Vec3(0.0f), IdentityRotation()));

  // Read once at full depth, a template is refused inside another that leaves too little room.
  Template("Wrapper", "[[object]]\nname = \"Wrapper\"\n  [[object.child]]\n  template = \"Chain/2\"\n");
  Scene("Wrapped", "[[object]]\ntemplate = \"Wrapper\"\n");
  std::vector<std::string> errors;
  EXPECT_FALSE(w_.scenes.LoadNow("Wrapped", &errors));
  ASSERT_EQ(errors.size(), 1u) << Join(errors);
  // Chain/2 to Chain/65 are 64 levels: Chain/2 itself and 63 below it. Wrapper makes that 65. As
  // Chain/2 was read before, the message gives the number of levels it holds and does not list
  // them.
  EXPECT_NE(errors[0].find(TemplatePath("Wrapper") + ":4: template 'Chain/2': templates nest more "
                           "than 64 levels deep: Wrapper -> Chain/2 (which holds 63 more levels)"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(w_.scenes.currentScene(), "Shallower");
}

}  // namespace
}  // namespace engine::test
