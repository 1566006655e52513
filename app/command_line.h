#pragma once
// The program's command line, GNU style: long options only, a value given as `--opt VALUE` or
// `--opt=VALUE`, `--` ending the options. Nothing but reading: what the options do is the
// program's.
#include <cstdint>
#include <optional>
#include <string>

#include "core/shell_state.h"

namespace game {

constexpr uint32_t MAX_WINDOW_SCALE = 8;

struct CommandLine {
  bool help = false;     // --help
  bool version = false;  // --version
  // --window or --fullscreen: the dialog's choice made before it shows; none without them.
  std::optional<ScreenModeKind> screenMode;
  uint32_t scale = 1;            // --scale N: the window at N times 640 x 480
  std::string record;            // --record FILE: empty when not asked
  std::string replay;            // --replay SCRIPT: empty when not asked
  std::optional<uint32_t> seed;  // --seed N, the replay's
  std::string dataFolder;        // --data-dir DIR: empty for the working folder
  bool verbose = false;          // --verbose

  bool operator==(const CommandLine&) const = default;
};

// Reads argv[1] on into `out`. False at the first argument that cannot be used, with one line
// naming it in `fault`. --help and --version end the reading where they stand, as they would
// end the program; what came before them was read as usual.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& fault);

// What --help prints, lines ending in newlines.
extern const char* const USAGE;
// What --version prints: the program's name and version, one line.
extern const char* const VERSION_LINE;

}  // namespace game
