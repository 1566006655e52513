#pragma once
// Start-up, one tick and shutdown, as far as the game has been built. Every program that
// runs the game (the game itself, the sample frame, the benchmarks) starts it through here,
// on whatever backend it installed.

namespace game {

// The main window, the device and the atlas, then sound and music. False when the program
// cannot go on; sound and music may fail and the game runs silent.
bool StartUp();

// Clear, and only when the scene began the game's frame and its end; the frame is
// presented whatever happened; the sound cool-downs count down last.
void RunTick();

// Music, sound and graphics released and the main window closed, each only if held.
void ShutDown();

}  // namespace game
