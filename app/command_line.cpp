/*
 * Turns argv into a CommandLine by way of one table, OPTIONS, whose rows pair an option's name
 * with whether it takes a value and a function that stores it. ParseCommandLine splits each
 * argument into name and value, looks the name up, and runs the row's function on a local
 * CommandLine. Rules that involve two options wait until the arguments are read, as options may
 * come in either order. The caller's result is assigned only on success; a failure leaves it
 * untouched and puts one line in the fault.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

namespace game {

// The ranges here are plain text: "1 to 8" has to follow MAX_WINDOW_SCALE by hand, while the fault
// from ReadNumber builds its range from the limits it is given.
const char* const USAGE =
    "usage: garden [OPTION]...\n"
    "Without options a dialog first asks whether to play in a window or full screen.\n"
    "\n"
    "  --window          play in a 640 x 480 window, without the dialog\n"
    "  --fullscreen      play full screen, without the dialog\n"
    "  --scale N         open the window at N times 640 x 480, 1 to 8, the picture\n"
    "                    N times its size; lowered to what the desktop holds\n"
    "  --replay SCRIPT   play a replay script headless, without a display or sound\n"
    "  --seed N          the replay's random seed, 0 to 4294967295 (else the script's,\n"
    "                    else 1)\n"
    "  --record FILE     write the game into FILE as it is played, a replay script\n"
    "                    that plays it again\n"
    "  --data-dir DIR    the folder that holds files/ (the atlas and the save file\n"
    "                    sf.dat) instead of the working folder\n"
    "  --verbose         say on standard error what the game does without (sound)\n"
    "  --help            show this help and end\n"
    "  --version         show the version and end\n"
    "\n"
    "Values are given as --option VALUE or --option=VALUE.\n"
    "Exit status: 0 when the game ran, 1 when it cannot run here (no display),\n"
    "2 for a command line or a replay script that cannot be used.\n";

// Joined by literal concatenation, so GARDEN_VERSION must be a macro that expands to a string
// literal.
const char* const VERSION_LINE = "garden " GARDEN_VERSION "\n";

namespace {

// The argument, or one found wrong, as the fault quotes it. Built by appending: GCC 12 at -O3
// takes "'" + std::string(text) for an overlapping copy and fails the Release build.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// A whole number from `low` to `high`, digits only: no sign, no space, no wrapping.
bool ReadNumber(std::string_view name, std::string_view value, uint32_t low, uint32_t high,
                uint32_t& out, std::string& fault) {
  uint32_t number = 0;
  const bool digits =
      !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // Overflow arrives as an error from from_chars, not as a wrapped number: 4294967296 is refused
  // rather than read as 0. A value such as 9 for --scale parses well and fails on `high`.
  if (!digits || error != std::errc{} || end != value.data() + value.size() || number < low ||
      number > high) {
    fault = std::string(name) + " takes one whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not " + Quoted(value);
    return false;
  }
  // Written only once every check has passed, so a refused value leaves the caller's default
  // standing.
  out = number;
  return true;
}

// Naming the same mode twice is accepted; only two different modes clash.
bool ChooseMode(CommandLine& line, ScreenModeKind mode, std::string& fault) {
  if (line.screenMode && *line.screenMode != mode) {
    fault = "--window and --fullscreen: one screen mode at a time";
    return false;
  }
  line.screenMode = mode;
  return true;
}

using Apply = bool (*)(CommandLine&, std::string_view, std::string&);

struct Option {
  std::string_view name;
  bool takesValue;
  // False refuses the value. It may leave the fault empty, and ParseCommandLine then says that the
  // option needs a value.
  Apply apply;
};

// An assignment yields what was assigned, so `return l.help = true` both sets the flag and reports
// success. The file and folder options store the value first and refuse it if it is empty.
const Option OPTIONS[] = {
    {"--help", false, [](CommandLine& l, std::string_view, std::string&) { return l.help = true; }},
    {"--version", false,
     [](CommandLine& l, std::string_view, std::string&) { return l.version = true; }},
    {"--window", false,
     [](CommandLine& l, std::string_view, std::string& f) {
       return ChooseMode(l, ScreenModeKind::Window, f);
     }},
    {"--fullscreen", false,
     [](CommandLine& l, std::string_view, std::string& f) {
       return ChooseMode(l, ScreenModeKind::FullScreen, f);
     }},
    {"--scale", true,
     [](CommandLine& l, std::string_view v, std::string& f) {
       return ReadNumber("--scale", v, 1, MAX_WINDOW_SCALE, l.scale, f);
     }},
    {"--record", true,
     [](CommandLine& l, std::string_view v, std::string&) { return !(l.record = v).empty(); }},
    {"--replay", true,
     [](CommandLine& l, std::string_view v, std::string&) { return !(l.replay = v).empty(); }},
    {"--seed", true,
     [](CommandLine& l, std::string_view v, std::string& f) {
       // Read into a plain number first because the field is an optional: a given seed of 0 must
       // stay distinct from no seed.
       uint32_t seed = 0;
       if (!ReadNumber("--seed", v, 0, UINT32_MAX, seed, f)) return false;
       l.seed = seed;
       return true;
     }},
    {"--data-dir", true,
     [](CommandLine& l, std::string_view v, std::string&) { return !(l.dataFolder = v).empty(); }},
    {"--verbose", false,
     [](CommandLine& l, std::string_view, std::string&) { return l.verbose = true; }},
};
constexpr size_t OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];

// Whole names only, no abbreviations. The pointer leads into OPTIONS itself, which lets the caller
// work out the row's index.
const Option* FindOption(std::string_view name) {
  for (const Option& option : OPTIONS) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// What a replay, which runs without a window, cannot honour. It can be recorded like a game.
bool ReplayCompatible(const CommandLine& line, std::string& fault) {
  // Names the first clash in this order. An explicit `--scale 1` equals the default, so it passes
  // beside --replay.
  const char* alien = line.screenMode == ScreenModeKind::Window       ? "--window"
                      : line.screenMode == ScreenModeKind::FullScreen ? "--fullscreen"
                      : line.scale != 1                               ? "--scale"
                                                                      : nullptr;
  if (line.replay.empty() || alien == nullptr) return true;
  fault = std::string(alien) + " cannot go with --replay, which plays without a window";
  return false;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& fault) {
  CommandLine line;
  bool given[OPTION_COUNT] = {};
  // A leftover message would hide an empty refusal further down, where an empty fault is what
  // brings in the "needs a value" line.
  fault.clear();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // No operands are taken, so anything after `--` is a fault; a `--` in last place just ends the
    // reading.
    if (argument == "--" && i + 1 < argc) {
      fault = "unknown argument " + Quoted(argv[i + 1]);
      return false;
    }
    if (argument == "--") break;
    // Split at the first equals sign: `--record=a=b` gives the value `a=b`. Without one, find
    // returns npos and the name is the whole argument.
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const Option* option = argument.starts_with("--") ? FindOption(name) : nullptr;
    if (option == nullptr) {
      fault = "unknown argument " + Quoted(argument);
      return false;
    }
    std::string_view value;
    if (!option->takesValue && equals != std::string_view::npos) {
      fault = std::string(name) + " takes no value, not " + Quoted(argument.substr(equals + 1));
      return false;
    }
    if (option->takesValue && equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (option->takesValue && i + 1 < argc) {
      // The next argument is taken whatever it looks like, even with leading dashes, and the loop
      // steps past it.
      value = argv[++i];
    } else if (option->takesValue) {
      fault = std::string(name) + " needs a value";
      return false;
    }
    bool& seen = given[option - OPTIONS];
    // Only options with a value refuse a repeat, as the second value would replace the first; a
    // repeated flag changes nothing.
    if (option->takesValue && seen) {
      fault = "one " + std::string(name) + " at a time, not " + Quoted(value) + " too";
      return false;
    }
    seen = true;
    if (!option->apply(line, value, fault)) {
      if (fault.empty()) fault = std::string(name) + " needs a value";
      return false;
    }
    // What follows stays unread: `--help --bogus` succeeds, `--bogus --help` does not.
    if (line.help || line.version) break;
  }
  // Skipped for --help and --version, so `--seed 5 --help` still shows the help.
  if (!line.help && !line.version) {
    if (line.seed && line.replay.empty()) {
      fault = "--seed without --replay";
      return false;
    }
    if (!ReplayCompatible(line, fault)) return false;
  }
  out = line;
  return true;
}

}  // namespace game
