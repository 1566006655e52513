#pragma once
// Ready-made pieces of screen behaviour, each called once a tick while it is shown, inside
// the frame: a full-screen fade, a slowly drifting colour, a yes/no question and a pointer
// that squashes while the left button is held. Beside them, a record of values that can be
// put back to where they started.
// Kept as part of the system: this game calls none of them today, tests do.
#include <cstdint>

#include "gfx/graphics_state.h"

namespace game {

// The progress of every fade: one total shared by all, so two fades interleaved mix.
inline constexpr int32_t& FadeTotal = GraphicsLayer.fadeTotal;

// Covers the screen with the colour at the fade's alpha (rising from 0, or falling from 255
// when reversed), then advances the fade by step. True on the call that completes it; the
// next fade starts from the beginning.
bool FadeStep(int32_t red, int32_t green, int32_t blue, int32_t step, bool reverse);

inline constexpr ColourCycler& CycleState = GraphicsLayer.cycleState;

// Each channel one step toward its target; every 256 calls new targets that add up to 450.
// Returns the colour as alpha<<24 | red<<16 | green<<8 | blue, alpha 255.
uint32_t CycleColor();

// YesNoBox's answers.
constexpr int32_t YES_NO_PENDING = 0;
constexpr int32_t YES_NO_YES = 1;
constexpr int32_t YES_NO_NO = 2;

// A two-line question with yes and no buttons at back-buffer pixel (x, y), answered by a
// left click on a button or a right click anywhere. Keeps no state: shown again every tick
// until it answers.
int32_t YesNoBox(int32_t x, int32_t y, const char* firstLine, const char* secondLine);

inline constexpr PointerSquash& Squash = GraphicsLayer.squash;

// A 32x64 pointer centred on the mouse, turned from (160, 116) toward it (or leaning 30
// degrees when fixed), squashed one step further each call while the left button is held
// and relaxed once it is let go.
void DrawPointer(bool fixed);

inline constexpr ResettableValues& Resettables = GraphicsLayer.resettables;

struct FiveValues {
  int32_t first, second, third, fourth, fifth;
};

// First and second as they are; third to fifth as both the start and the current value.
void SetResettableValues(const FiveValues& values);
// The three pairs' current values back to their start values.
void RestoreResettableValues();

}  // namespace game
