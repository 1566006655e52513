#include "gfx/widgets.h"

#include <initializer_list>

#include "core/random.h"
#include "core/wrap.h"
#include "geom/geom.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "input/input.h"

namespace game {

namespace {

// In logical pixels this is twice the screen: it covers it whatever the caller drew.
constexpr int32_t FADE_WIDTH = 640;
constexpr int32_t FADE_HEIGHT = 480;

constexpr int32_t CYCLE_PERIOD = 256;
constexpr int32_t CYCLE_TARGET_SUM = 450;

// Panel and buttons in logical pixels, offsets from (x / 2, y / 2); labels in back-buffer
// pixels, offsets from (x, y).
constexpr int32_t PANEL_WIDTH = 183, PANEL_HEIGHT = 20;
constexpr int32_t BUTTON_WIDTH = 28, BUTTON_HEIGHT = 11;
constexpr int32_t YES_X = 118, NO_X = 150, BUTTON_Y = 22;
constexpr int32_t PANEL_ALPHA = 150;
// " はい" and "いいえ" in Shift-JIS; the yes label starts with a half-width space.
constexpr const char* YES_LABEL = "\x20\x82\xcd\x82\xa2";
constexpr const char* NO_LABEL = "\x82\xa2\x82\xa2\x82\xa6";

constexpr float POINTER_PIVOT_X = 160.0f, POINTER_PIVOT_Y = 116.0f;
constexpr int32_t POINTER_FIXED_BEARING = -30;
constexpr float SQUASH_STEP = 0.1f;
constexpr float SQUASH_REST = 0.5f;
constexpr float SQUASH_NARROWEST = 0.25f;
constexpr float SQUASH_TALLEST = 0.7f;
constexpr int32_t POINTER_HELD_X = 208, POINTER_UP_X = 176, POINTER_Y = 32;
constexpr int32_t POINTER_WIDTH = 32, POINTER_HEIGHT = 64;

void Shade(int32_t x, int32_t y, int32_t width, int32_t height) {
  FillRect(x, y, width, height, 0, 0, 0, PANEL_ALPHA, false);
}

void Highlight(int32_t x, int32_t y) {
  FillRect(x, y, BUTTON_WIDTH, BUTTON_HEIGHT, 200, 255, 255, 80, false);
}

void Label(int32_t x, int32_t y, const char* text) {
  DrawText(x, y, text, 255, 255, 255, 255, FONT_MEDIUM);
}

// One step toward the target; a channel already there stays.
void StepToward(int32_t& current, int32_t target) {
  if (target > current) ++current;
  if (target < current) --current;
}

}  // namespace

bool FadeStep(int32_t red, int32_t green, int32_t blue, int32_t step, bool reverse) {
  const int32_t alpha = reverse ? 255 - FadeTotal : FadeTotal;
  FillRect(0, 0, FADE_WIDTH, FADE_HEIGHT, red, green, blue, alpha, false);
  // A caller's step may be anything; the total wraps instead of overflowing.
  FadeTotal = WrapAdd(FadeTotal, step);
  if (FadeTotal > 255) {
    FadeTotal = 0;
    return true;
  }
  return false;
}

uint32_t CycleColor() {
  ColourCycler& c = CycleState;
  StepToward(c.red, c.targetRed);
  StepToward(c.green, c.targetGreen);
  StepToward(c.blue, c.targetBlue);
  c.counter = (c.counter + 1) % CYCLE_PERIOD;
  if (c.counter == 0) {
    c.targetGreen = Random() % 100 + 100;
    c.targetBlue = Random() % 100 + 100;
    c.targetRed = CYCLE_TARGET_SUM - c.targetBlue - c.targetGreen;
  }
  return 0xFF000000u | (static_cast<uint32_t>(c.red) & 255u) << 16 |
         (static_cast<uint32_t>(c.green) & 255u) << 8 | (static_cast<uint32_t>(c.blue) & 255u);
}

int32_t YesNoBox(int32_t x, int32_t y, const char* firstLine, const char* secondLine) {
  const int32_t c = x / 2;
  const int32_t d = y / 2;
  Shade(c + 1, d + 1, PANEL_WIDTH, PANEL_HEIGHT);
  Shade(c, d, PANEL_WIDTH, PANEL_HEIGHT);
  Label(x + 4, y + 4, firstLine);
  Label(x + 4, y + 22, secondLine);

  // Each button's shadow, then its face: highlighted under the mouse, where a left click
  // answers at once and leaves the rest undrawn.
  Shade(c + YES_X + 1, d + BUTTON_Y + 1, BUTTON_WIDTH, BUTTON_HEIGHT);
  if (MouseInRect(c + YES_X, d + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT)) {
    Highlight(c + YES_X, d + BUTTON_Y);
    if (InputPressed.mouseLeft != 0) return YES_NO_YES;
  } else {
    Shade(c + YES_X, d + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
  }
  Shade(c + NO_X + 1, d + BUTTON_Y + 1, BUTTON_WIDTH, BUTTON_HEIGHT);
  if (MouseInRect(c + NO_X, d + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT)) {
    if (InputPressed.mouseLeft != 0) return YES_NO_NO;
    Highlight(c + NO_X, d + BUTTON_Y);
  } else {
    Shade(c + NO_X, d + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
  }

  Label(x + 240, y + 48, YES_LABEL);
  Label(x + 304, y + 48, NO_LABEL);
  return InputPressed.mouseRight != 0 ? YES_NO_NO : YES_NO_PENDING;
}

void DrawPointer(bool fixed) {
  const float mouseX = static_cast<float>(InputHeld.mouseX);
  const float mouseY = static_cast<float>(InputHeld.mouseY);
  const int32_t bearing = fixed ? POINTER_FIXED_BEARING
                                : AngleBetween(POINTER_PIVOT_X, POINTER_PIVOT_Y, mouseX, mouseY);

  // One step a call, clamped only once past the bound: the squash overshoots once.
  float& sx = Squash.squashX;
  float& sy = Squash.squashY;
  int32_t srcX = POINTER_UP_X;
  if (InputHeld.mouseLeft != 0) {
    sx = sx > SQUASH_NARROWEST ? sx - SQUASH_STEP : SQUASH_NARROWEST;
    sy = sy < SQUASH_TALLEST ? sy + SQUASH_STEP : SQUASH_TALLEST;
    srcX = POINTER_HELD_X;
  } else {
    sx = sx < SQUASH_REST ? sx + SQUASH_STEP : SQUASH_REST;
    sy = sy > SQUASH_REST ? sy - SQUASH_STEP : SQUASH_REST;
  }

  // The bearing turns clockwise, the renderer's angle counter-clockwise.
  const float angle = static_cast<float>(-bearing * GEOM_PI / 180.0);
  DrawSprite(mouseX - 16.0f * sx, mouseY - 32.0f * sy, sx, sy, angle, 0, 255, 255, 255, 255, srcX,
             POINTER_Y, POINTER_WIDTH, POINTER_HEIGHT, false, true);
}

void SetResettableValues(const FiveValues& values) {
  Resettables.first = values.first;
  Resettables.second = values.second;
  Resettables.third = {values.third, values.third};
  Resettables.fourth = {values.fourth, values.fourth};
  Resettables.fifth = {values.fifth, values.fifth};
}

void RestoreResettableValues() {
  for (ResettablePair* pair : {&Resettables.third, &Resettables.fourth, &Resettables.fifth}) {
    pair->current = pair->start;
  }
}

}  // namespace game
