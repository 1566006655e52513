#pragma once
// Start-up, one tick and shutdown, as far as the game has been built. Every program that
// runs the game (the game itself, the sample frame, the benchmarks) starts it through here,
// on whatever backend it installed.

namespace game {

// The main window, the device, the atlas and the fonts. False when the program cannot go on.
bool StartUp();

// Clear, and only when the scene began the game's frame and its end; the frame is
// presented whatever happened.
void RunTick();

// Graphics released and the main window closed, each only if held.
void ShutDown();

}  // namespace game
