#pragma once
// Start-up, one tick and shutdown. Every program that runs the game (the game itself, the
// sample frame, the benchmarks) starts it through StartUp, on whatever backend it installed;
// the game itself asks for the screen mode first, through RunProgram.
#include <cstdint>
#include <optional>

#include "core/shell_state.h"

namespace game {

// The whole program on the installed backend: the screen-mode dialog (EXIT ends it at once,
// before any window exists) unless the mode was chosen before, StartUp, the main loop with
// RunTick and ReportFrameRate, then ShutDown. The exit code: 0 whichever way it ends.
int32_t RunProgram(std::optional<ScreenModeKind> chosen = std::nullopt);

// The main window, the device, the atlas, the input devices, the sound, the music and the fonts,
// then the system cursor hidden. False when the program cannot go on: without a device or a
// keyboard; nothing is released then.
bool StartUp();

// Input read with the client area's screen origin, the frame cleared, the game's frame run
// only when the scene began, the frame presented whatever happened, the one-tick click flags
// cleared, and the sound cool-downs stepped.
void RunTick();

// The ticks run in the last second, into text slot 0.
void ReportFrameRate(float count);

// Music, sound, input, graphics, in that order, each only if held.
void ReleaseAll();

// The system cursor shown again, ReleaseAll, and the main window closed.
void ShutDown();

// Every layer's state as a fresh program has it, the loop's too; releases nothing. For tests
// and tools that run the game more than once in one process.
void ResetGameState();

}  // namespace game
