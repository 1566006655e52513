#pragma once
// Rebuilding the device after a loss or a change of screen mode, and the release at exit.

namespace game {

// Resets the device in place for the current ScreenMode, recreating the objects that
// belong to the old device state (fonts, frame bracket) and rebinding the atlas.
void ResetDevice();
// Releases fonts, frame bracket, device and rendering system, each only if held.
void ReleaseGraphics();

}  // namespace game
