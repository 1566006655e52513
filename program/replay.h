#pragma once
// The replay mode: the whole game, headless, fed from a script instead of a desktop.
//   garden --replay SCRIPT [--seed N] [--record FILE]
#include <functional>
#include <string>

#include "app/command_line.h"
#include "platform/image/image.h"

namespace program {

// Puts a script's shot of the frame where its path says; false, with the reason, when it
// cannot. By default a PNG file.
using ShotWriter = std::function<bool(const std::string& path, const platform::image::Image& frame,
                                      std::string* why)>;
bool WritePngShot(const std::string& path, const platform::image::Image& frame, std::string* why);

// Exit code of a script that cannot be played.
constexpr int REPLAY_UNUSABLE = 2;

// Plays the replay the command line names on the null backend: the game's own start-up,
// loop, ticks, window procedure and shutdown, in the script's screen mode, on a clock that
// makes one tick due per loop pass, with the random generator seeded with the command line's
// seed, else the script's, else 1; recorded when the command line says. 0 when it ran,
// REPLAY_UNUSABLE, with the reason on standard error, before anything runs.
int RunReplay(const game::CommandLine& line, const ShotWriter& writeShot = WritePngShot);

}  // namespace program
