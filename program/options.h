#pragma once
// What both programs do with their command line before anything runs.
#include <optional>

#include "app/command_line.h"

namespace program {

// Exit codes besides the game's own 0.
constexpr int EXIT_CANNOT_RUN = 1;  // the game cannot be played here: no display
constexpr int EXIT_UNUSABLE = 2;    // a command line, or a replay script, that cannot be used

// Reads the command line into `line`, and takes its data folder into use. Nothing when the
// program goes on with it; else the exit code of a program that has said all it had to: --help
// or --version on standard output, or a fault's line and the usage on standard error.
std::optional<int> TakeCommandLine(int argc, char** argv, game::CommandLine& line);

}  // namespace program
