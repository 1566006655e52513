#include "gfx/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "geom/geom.h"
#include "gfx_test_support.h"
#include "input/input.h"
#include "sjis.h"

namespace {

using gfxtest::DrawList;
using gfxtest::Fill;
using gfxtest::Sprite;
using gfxtest::Text;
using testsupport::Sjis;
using Strings = std::vector<std::string>;

class WidgetTest : public gfxtest::GfxTest {
 protected:
  // The graphics fixture puts the widgets' state back; the input records are read too.
  WidgetTest() { game::ResetInputLayer(); }
  ~WidgetTest() override { game::ResetInputLayer(); }
  void SetUp() override { StartUp(); }

  Strings Drawn() {
    Strings list = DrawList(graphics);
    graphics.log.clear();
    graphics.draws.clear();
    return list;
  }
};

// The alpha drawn on each call, and the calls that complete the fade.
TEST_F(WidgetTest, FadeStepCoversTheScreenAtTheFadesAlphaAndCompletesPast255) {
  struct Case {
    const char* name;
    int32_t step;
    bool reverse;
    std::vector<uint32_t> alphas;
    std::vector<size_t> completing;
  };
  const Case cases[] = {
      {"step 256", 256, false, {0, 0}, {1, 2}},
      {"step 256 reversed", 256, true, {255, 255}, {1, 2}},
      {"step 0", 0, false, {0, 0, 0}, {}},
      {"step 0 reversed", 0, true, {255, 255, 255}, {}},
      {"step 16",
       16,
       false,
       {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 0},
       {16}},
      {"step 100 reversed", 100, true, {255, 155, 55, 255}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::FadeTotal = 0;  // each case a fresh fade
    for (size_t call = 1; call <= c.alphas.size(); ++call) {
      SCOPED_TRACE(testing::Message() << "call " << call);
      // Only the low 8 bits of each channel count.
      const bool completes =
          std::find(c.completing.begin(), c.completing.end(), call) != c.completing.end();
      EXPECT_EQ(game::FadeStep(300, -1, 7, c.step, c.reverse), completes);
      EXPECT_EQ(Drawn(), Strings{Fill(0, 0, 640, 480, c.alphas[call - 1] << 24 | 0x2CFF07u)});
    }
  }
}

TEST_F(WidgetTest, FadeStepWithStepFiveCompletesOnItsFiftySecondCallAfterAlpha255) {
  for (int call = 1; call < 52; ++call) ASSERT_FALSE(game::FadeStep(0, 0, 0, 5, false)) << call;
  graphics.log.clear();
  graphics.draws.clear();
  EXPECT_TRUE(game::FadeStep(0, 0, 0, 5, false));
  EXPECT_EQ(Drawn(), Strings{Fill(0, 0, 640, 480, 0xFF000000u)});
}

// Every fade moves the one total: a reversed fade after half a fade starts half-way.
TEST_F(WidgetTest, FadesShareOneTotal) {
  game::FadeStep(0, 0, 0, 100, false);
  Drawn();
  game::FadeStep(0, 0, 0, 100, true);
  EXPECT_EQ(Drawn(), Strings{Fill(0, 0, 640, 480, 155u << 24)});
}

TEST_F(WidgetTest, CycleColorRaisesBlueFirstAndDrawsTargetsAddingUpTo450EveryTheCall256) {
  EXPECT_EQ(game::CycleColor(), 0xFF000001u);
  for (int call = 2; call < 255; ++call) game::CycleColor();
  EXPECT_EQ(game::CycleColor(), 0xFF0000FFu);  // the 255th

  game::SeedRandom(42);
  EXPECT_EQ(game::CycleColor(), 0xFF0000FFu);  // the 256th steps first, then draws
  game::SeedRandom(42);
  const int32_t green = game::Random() % 100 + 100;
  const int32_t blue = game::Random() % 100 + 100;
  EXPECT_EQ(game::CycleState.targetGreen, green);
  EXPECT_EQ(game::CycleState.targetBlue, blue);
  EXPECT_EQ(game::CycleState.targetRed, 450 - green - blue);
  EXPECT_EQ(game::CycleState.counter, 0);

  // One step toward each new target: red and green up, blue down from 255.
  EXPECT_EQ(game::CycleColor(), 0xFF0101FEu);
}

// The box at (0, 0): panel shadow and panel, the two lines, each button's shadow and face,
// the two labels. A face is black, or highlighted under the mouse.
constexpr uint32_t SHADE = 0x96000000u;
constexpr uint32_t LIT = 0x50C8FFFFu;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

Strings BoxAtOrigin(uint32_t yesFace, uint32_t noFace) {
  return {Fill(1, 1, 183, 20, SHADE),
          Fill(0, 0, 183, 20, SHADE),
          Text(16, 4, 4, WHITE, "Quit?"),
          Text(16, 4, 22, WHITE, "Unsaved plants wilt."),
          Fill(119, 23, 28, 11, SHADE),
          Fill(118, 22, 28, 11, yesFace),
          Fill(151, 23, 28, 11, SHADE),
          Fill(150, 22, 28, 11, noFace),
          Text(16, 240, 48, WHITE, Sjis(" はい")),
          Text(16, 304, 48, WHITE, Sjis("いいえ"))};
}

Strings FirstOf(Strings list, size_t count) {
  list.resize(count);
  return list;
}

// Both edges of a button count; a left click on a button answers at once and leaves the rest
// undrawn; a right click anywhere answers no.
TEST_F(WidgetTest, YesNoBoxAnswersByTheButtonUnderTheMouseOrARightClick) {
  struct Case {
    const char* name;
    int32_t mouseX, mouseY;
    uint8_t left, right;
    int32_t answer;
    Strings drawn;
  };
  const Case cases[] = {
      {"yes, top-left corner", 118, 22, 1, 0, 1, FirstOf(BoxAtOrigin(LIT, SHADE), 6)},
      {"yes, bottom-right corner", 146, 33, 1, 0, 1, FirstOf(BoxAtOrigin(LIT, SHADE), 6)},
      {"just right of yes", 147, 33, 1, 0, 0, BoxAtOrigin(SHADE, SHADE)},
      {"just below yes", 130, 34, 1, 0, 0, BoxAtOrigin(SHADE, SHADE)},
      {"right click beside yes", 147, 33, 0, 1, 2, BoxAtOrigin(SHADE, SHADE)},
      {"right click over yes", 118, 22, 0, 1, 2, BoxAtOrigin(LIT, SHADE)},
      {"over yes, no click", 130, 30, 0, 0, 0, BoxAtOrigin(LIT, SHADE)},
      {"no, top-left corner", 150, 22, 1, 0, 2, FirstOf(BoxAtOrigin(SHADE, SHADE), 7)},
      {"over no's bottom-right corner", 178, 33, 0, 0, 0, BoxAtOrigin(SHADE, LIT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::InputHeld.mouseX = c.mouseX;
    game::InputHeld.mouseY = c.mouseY;
    game::InputPressed.mouseLeft = c.left;
    game::InputPressed.mouseRight = c.right;
    EXPECT_EQ(game::YesNoBox(0, 0, "Quit?", "Unsaved plants wilt."), c.answer);
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

// Odd back-buffer positions halve with truncation: the rectangles at (50, 50), the texts
// where asked.
TEST_F(WidgetTest, YesNoBoxAt101By101PlacesItsRectanglesFrom50By50) {
  game::InputHeld.mouseX = 168;
  game::InputHeld.mouseY = 72;
  EXPECT_EQ(game::YesNoBox(101, 101, "a", "b"), 0);
  const Strings expected = {Fill(51, 51, 183, 20, SHADE),
                            Fill(50, 50, 183, 20, SHADE),
                            Text(16, 105, 105, WHITE, "a"),
                            Text(16, 105, 123, WHITE, "b"),
                            Fill(169, 73, 28, 11, SHADE),
                            Fill(168, 72, 28, 11, LIT),
                            Fill(201, 73, 28, 11, SHADE),
                            Fill(200, 72, 28, 11, SHADE),
                            Text(16, 341, 149, WHITE, Sjis(" はい")),
                            Text(16, 405, 149, WHITE, Sjis("いいえ"))};
  EXPECT_EQ(Drawn(), expected);
}

double Radians(double degrees) { return degrees * game::GEOM_PI / 180.0; }

// At rest the 32x64 picture is drawn at half size centred on the mouse, smoothed, turned so
// that its top points from (160, 116) toward the mouse.
TEST_F(WidgetTest, DrawPointerTurnsFromThePivotTowardTheMouseOrLeansWhenFixed) {
  struct Case {
    const char* name;
    int32_t mouseX, mouseY;
    bool fixed;
    double degrees;  // counter-clockwise on screen
  };
  const Case cases[] = {
      {"straight below: 179, not 180", 160, 200, false, -179},
      {"right of the pivot", 200, 116, false, -90},
      {"above it", 160, 20, false, 0},
      {"fixed", 10, 200, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::InputHeld.mouseX = c.mouseX;
    game::InputHeld.mouseY = c.mouseY;
    game::DrawPointer(c.fixed);
    EXPECT_EQ(Drawn(), Strings{Sprite(c.mouseX - 8, c.mouseY - 16, 0.5, 0.5, WHITE, 176, 32, 32, 64,
                                      Radians(c.degrees), true)});
  }
}

// From rest, four calls held and four released: one step a call, overshooting once past each
// bound before settling on it.
TEST_F(WidgetTest, DrawPointerSquashesAStepACallAndOvershootsOnceBeforeSettling) {
  game::InputHeld.mouseX = 160;  // straight above the pivot: not turned
  game::InputHeld.mouseY = 100;
  struct Step {
    uint8_t held;
    float squashX, squashY;
    int srcX;
  };
  const Step steps[] = {
      {1, 0.4f, 0.6f, 208},  {1, 0.3f, 0.7f, 208},  {1, 0.2f, 0.7f, 208},
      {1, 0.25f, 0.7f, 208}, {1, 0.25f, 0.7f, 208}, {0, 0.35f, 0.6f, 176},
      {0, 0.45f, 0.5f, 176}, {0, 0.55f, 0.5f, 176}, {0, 0.5f, 0.5f, 176},
  };
  int call = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "call " << ++call);
    game::InputHeld.mouseLeft = step.held;
    game::DrawPointer(false);
    EXPECT_NEAR(game::Squash.squashX, step.squashX, 1e-6);
    EXPECT_NEAR(game::Squash.squashY, step.squashY, 1e-6);
    const double sx = game::Squash.squashX, sy = game::Squash.squashY;
    EXPECT_EQ(Drawn(), Strings{Sprite(160 - 16 * sx, 100 - 32 * sy, sx, sy, WHITE, step.srcX, 32,
                                      32, 64, 0.0, true)});
    // The overshoots: just above 0.7 on the second held call, just below 0.5 on the second
    // released one; a bound reached exactly would have clamped a call early.
    if (call == 2) {
      EXPECT_GT(game::Squash.squashY, 0.7f);
    }
    if (call == 7) {
      EXPECT_LT(game::Squash.squashY, 0.5f);
    }
  }
}

TEST_F(WidgetTest, RestoringResettableValuesPutsBackThePairsAndLeavesTheFirstTwo) {
  game::RestoreResettableValues();
  EXPECT_EQ(game::Resettables.first, 0);
  EXPECT_EQ(game::Resettables.fifth.current, 0);

  game::SetResettableValues({1, 2, 3, 4, 5});
  EXPECT_EQ(game::Resettables.first, 1);
  EXPECT_EQ(game::Resettables.second, 2);
  for (const auto& [pair, value] :
       {std::pair{&game::Resettables.third, 3}, std::pair{&game::Resettables.fourth, 4},
        std::pair{&game::Resettables.fifth, 5}}) {
    EXPECT_EQ(pair->start, value);
    EXPECT_EQ(pair->current, value);
  }
  game::RestoreResettableValues();  // nothing changed: nothing moves
  EXPECT_EQ(game::Resettables.fourth.current, 4);

  game::Resettables.first = 10;
  game::Resettables.second = 20;
  game::Resettables.third.current = 30;
  game::Resettables.fourth.current = 40;
  game::Resettables.fifth.current = 50;
  game::RestoreResettableValues();
  EXPECT_EQ(game::Resettables.first, 10);
  EXPECT_EQ(game::Resettables.second, 20);
  EXPECT_EQ(game::Resettables.third.current, 3);
  EXPECT_EQ(game::Resettables.fourth.current, 4);
  EXPECT_EQ(game::Resettables.fifth.current, 5);
  EXPECT_EQ(game::Resettables.fifth.start, 5);
}

}  // namespace
