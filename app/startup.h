#pragma once
// Start-up, one tick and shutdown, as far as the game has been built. Every program that
// runs the game (the game itself, the sample frame, the benchmarks) starts it through here,
// on whatever backend it installed.

namespace game {

// The main window, the device, the atlas, the input devices, sound and music and the fonts,
// then the system cursor hidden. False when the program cannot go on: without a device or a
// keyboard; sound and music may fail and the game runs silent.
bool StartUp();

// Input read with the client area's screen origin, the frame cleared, the game's frame run
// only when the scene began, the frame presented whatever happened, the one-tick click flags
// cleared and the sound cool-downs counted down last.
void RunTick();

// The system cursor shown again; music, sound, input and graphics released and the main
// window closed, each only if held.
void ShutDown();

}  // namespace game
