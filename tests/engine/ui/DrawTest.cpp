// What canvases hand the renderer: hierarchy order, hidden things left out, CanvasGroup opacity
// in the vertex colours, and the selected control's frame.

#include <fmt/format.h>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// The two extras land in different tables. extra comes before the first component header, so it
// can set keys of the object, such as active, or add a whole component; imageExtra follows the
// Image's colour and sets keys of the Image.
std::string ImageObject(std::string_view name, std::string_view parent, std::string_view colour,
                        std::string_view extra = "", std::string_view imageExtra = "") {
  return UiObject(name, parent,
                  fmt::format("{}\n[[object.component]]\ntype = \"RectLayout\"\n"
                              "[[object.component]]\ntype = \"Image\"\ncolour = \"{}\"\n{}\n",
                              extra, colour, imageExtra));
}

// The colour of each quad in the list, in order.
std::vector<Colour32> QuadColours(const DrawList2D& list) {
  std::vector<Colour32> colours;
  // A quad is four vertices in a row, and the first one's colour stands for all four, so a quad
  // with differing corners would not be noticed.
  for (std::size_t i = 0; i < list.vertices().size(); i += 4) colours.push_back(list.vertices()[i].colour);
  return colours;
}

constexpr Colour32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST(CanvasDrawTest, ParentsBeforeChildrenSiblingsInOrderHiddenOnesLeftOut) {
  UiWorld w;
  w.Load(CanvasAndEventSystem() +                          //
         ImageObject("A", "Canvas", "#FF0000") +            //
         ImageObject("A child", "A", "#00FF00") +           //
         ImageObject("Off", "Canvas", "#FFFFFF", "active = false") +
         ImageObject("Disabled", "Canvas", "#FFFFFF", "", "enabled = false") +
         ImageObject("B", "Canvas", "#0000FF") +            //
         ImageObject("Under off", "Off", "#FFFFFF"));
  w.Frame();
  // "Under off" is active itself but is left out along with its inactive parent. "Disabled" has
  // only its Image switched off, which is enough to draw nothing.
  EXPECT_EQ(QuadColours(w.drawList), (std::vector<Colour32>{kRed, kGreen, kBlue}));

  // Turning things on and off at run time shows at once.
  w.Get("Off").SetActive(true);
  w.Get<Image>("A").SetEnabled(false);
  w.Frame();
  const Colour32 white{255, 255, 255, 255};
  // Disabling A's Image removes only its own quad, and its child still draws green. The two whites
  // are Off and "Under off": although written after B in the scene, the latter is drawn before it,
  // because a child follows its parent.
  EXPECT_EQ(QuadColours(w.drawList), (std::vector<Colour32>{kGreen, white, white, kBlue}));
}

struct GroupCase {
  float outer;
  float inner;
  std::uint8_t panelAlpha;  // the panel's image: colour alpha 0.8 under the outer group
  std::uint8_t childAlpha;  // its child: alpha 1 under both groups
};

class CanvasGroupDrawTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(CanvasGroupDrawTest, GroupAlphaMultipliesEverythingBelow) {
  const GroupCase c = GetParam();
  UiWorld w;
  w.Load(CanvasAndEventSystem() +
         ImageObject("Panel", "Canvas", "#FFFFFFCC",
                     fmt::format("[[object.component]]\ntype = \"CanvasGroup\"\nalpha = {}", c.outer)) +
         ImageObject("Inner", "Panel", "#FFFFFF",
                     fmt::format("[[object.component]]\ntype = \"CanvasGroup\"\nalpha = {}", c.inner)) +
         ImageObject("Outside", "Canvas", "#0000FF"));
  w.Frame();
  std::vector<Colour32> expected;
  // An alpha of 0 means that no quad is expected at all, not a quad with zero alpha. An outer
  // alpha of 0 therefore leaves only the blue image.
  if (c.panelAlpha) expected.push_back(Colour32{255, 255, 255, c.panelAlpha});
  if (c.childAlpha) expected.push_back(Colour32{255, 255, 255, c.childAlpha});
  expected.push_back(kBlue);  // groups do not reach beyond their objects
  EXPECT_EQ(QuadColours(w.drawList), expected);
}

INSTANTIATE_TEST_SUITE_P(Alphas, CanvasGroupDrawTest,
                         ::testing::Values(GroupCase{1.0f, 1.0f, 204, 255},
                                           GroupCase{0.5f, 1.0f, 102, 128},
                                           GroupCase{0.5f, 0.5f, 102, 64},
                                           GroupCase{0.0f, 1.0f, 0, 0},
                                           GroupCase{1.0f, 0.0f, 204, 0}));

// The rect spans (590, 310) to (690, 410). Keeping the 2:1 aspect leaves the width at 100 and
// halves the height to 50, centred, so y runs from 335 to 385.
struct ImageShapeCase {
  bool preserveAspect;
  const char* fill;
  float fillAmount;
  Vec2 min, max;  // the quad on the screen: a 2:1 texture in a 100 x 100 rect at the centre
  Vec2 uvMax;
};

class ImageShapeTest : public ::testing::TestWithParam<ImageShapeCase> {};

TEST_P(ImageShapeTest, AspectAndFillShapeTheQuadAndItsTextureCoordinates) {
  const ImageShapeCase c = GetParam();
  UiWorld w;
  w.Load(CanvasAndEventSystem() +
         ImageObject("Bar", "Canvas", "#FFFFFF", "",
                     fmt::format("preserveAspect = {}\nfill = \"{}\"\nfillAmount = {}", c.preserveAspect,
                                 c.fill, c.fillAmount)));
  // Set from code after loading; only the proportions of the 64 x 32 texture matter to the
  // expected corners.
  w.Get<Image>("Bar").texture = std::make_shared<Texture>(64, 32);
  w.Frame();
  const auto& v = w.drawList.vertices();
  // Stops the test here if there is not exactly one quad, since the checks below index its
  // vertices.
  ASSERT_EQ(v.size(), 4u);
  // Vertices 0 and 2 are opposite corners, the lowest and the highest, so these two fix the whole
  // rectangle.
  EXPECT_EQ(v[0].position, c.min);
  EXPECT_EQ(v[2].position, c.max);
  EXPECT_EQ(v[2].uv, c.uvMax);
  EXPECT_EQ(w.drawList.batches().at(0).texture, w.Get<Image>("Bar").texture);
}

// A partial fill keeps the low edge and cuts the texture by the same share: a quarter of 100 ends
// at x = 615 with u = 0.25, and half ends at y = 360 with v = 0.5. The picture is cropped, not
// squeezed.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ImageShapeTest,
    ::testing::Values(ImageShapeCase{false, "Whole", 1.0f, {590, 310}, {690, 410}, {1, 1}},
                      ImageShapeCase{true, "Whole", 1.0f, {590, 335}, {690, 385}, {1, 1}},
                      ImageShapeCase{false, "Horizontal", 0.25f, {590, 310}, {615, 410}, {0.25f, 1}},
                      ImageShapeCase{false, "Vertical", 0.5f, {590, 310}, {690, 360}, {1, 0.5f}}));

TEST(CanvasDrawTest, CanvasesRegisterWithTheRendererWhileEnabled) {
  UiWorld w;
  w.Load(CanvasAndEventSystem() + ImageObject("A", "Canvas", "#FF0000"));
  w.Frame();
  EXPECT_EQ(w.renderer.registry().overlays().size(), 1u);
  EXPECT_FALSE(w.drawList.empty());
  // The image under the canvas stays enabled; it vanishes from the draw list because its canvas is
  // no longer registered.
  w.Get<Canvas>("Canvas").SetEnabled(false);
  w.Frame();
  EXPECT_TRUE(w.renderer.registry().overlays().empty());
  EXPECT_TRUE(w.drawList.empty());
}

TEST(CanvasDrawTest, TheSelectedControlIsTintedAndFramed) {
  UiWorld w;
  w.Load(CanvasAndEventSystem(0.5f, "firstSelected = \"Play\"") +
         UiObject("Play", "Canvas",
                  "[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [200, 60]\n"
                  "[[object.component]]\ntype = \"Image\"\n"
                  "[[object.component]]\ntype = \"Button\"\nfadeDuration = 0\n"
                  "highlightedColour = [1, 0.5, 0.25, 1]\nselectionFrame = 4\n"
                  "selectionFrameColour = \"#00FF00\"\n") +
         UiObject("Quit", "Canvas",
                  "[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [200, 60]\n"
                  "anchoredPosition = [0, -100]\n"
                  "[[object.component]]\ntype = \"Image\"\n"
                  "[[object.component]]\ntype = \"Button\"\nfadeDuration = 0\n"));
  w.Frames(2);
  ASSERT_EQ(w.Get<EventSystem>("Event System").selected(), &w.Get("Play"));
  // The test sends no pointer input, so the highlight comes from being selected.
  EXPECT_EQ(w.Get<Button>("Play").state(), Selectable::State::Highlighted);
  const std::vector<Colour32> colours = QuadColours(w.drawList);
  // Play's tinted image, its four frame bars, then Quit untinted.
  ASSERT_EQ(colours.size(), 6u);
  // The tint 1, 0.5, 0.25 becomes 255, 127.5 and 63.75, rounded to 128 and 64. A fadeDuration of 0
  // lets the test expect the full tint without waiting for a fade.
  EXPECT_EQ(colours[0], (Colour32{255, 128, 64, 255}));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(colours[static_cast<std::size_t>(i)], kGreen);
  EXPECT_EQ(colours[5], (Colour32{255, 255, 255, 255}));
  // The frame lies around the control: 4 reference units outside each edge.
  const Vec2 lo = w.drawList.vertices()[4].position;  // the bottom bar's bottom-left
  // Play's image takes vertices 0 to 3, so index 4 opens the first frame bar. Half the 200 x 60
  // size plus the frame gives 640 - 104 = 536 and 360 - 34 = 326.
  EXPECT_NEAR(lo.x, 640 - 100 - 4, 1e-3f);
  EXPECT_NEAR(lo.y, 360 - 30 - 4, 1e-3f);
}

}  // namespace
}  // namespace engine::test
