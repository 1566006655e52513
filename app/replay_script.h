#pragma once
// Replay scripts: what a headless run of the game is fed, one event a line,
//   TICK EVENT [ARGS]   # a comment runs to the end of the line
// read whole before anything runs, and written line by line by a recording. Text to records and
// nothing else: no platform behind it, so any input can be thrown at it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell_state.h"

namespace game {

enum class ReplayAction : uint8_t {
  Move,     // the cursor to (x, y), back-buffer pixels of the client area
  Press,    // mouse button `code` (0 left, 1 right) goes down
  Release,  // and up again
  Hold,     // the game key of key code `code` goes down
  Lift,     // and up again
  Key,      // virtual-key code `code` reaches the window as a key-down message
  Shot,     // the back buffer, once the tick has run, into the PNG file `path`
  Quit,     // the run ends once the tick has run
  Memory,   // once the tick has run, the resident size and the fonts' caches on standard error
  Wheel,    // the wheel turned by `x` (WHEEL_NOTCH a notch) for the tick's mouse read
  Seed,     // start-up (tick 0): the random generator seeded with `code`
  Screen,   // start-up (tick 0): the game shown in ScreenModeKind `code`
};

struct ReplayEvent {
  // The first tick is 1; the event applies before it runs (Shot, Quit, Memory: after). Tick 0
  // is the start-up, Seed's and Screen's only tick.
  uint32_t tick = 0;
  ReplayAction action = ReplayAction::Quit;
  int32_t x = 0, y = 0;
  uint32_t code = 0;
  std::string path;
  int32_t line = 0;  // counted from 1
};

struct ReplayScript {
  // In tick order, and within a tick in the order written; the start-up's are below instead.
  std::vector<ReplayEvent> events;
  // The run ends after this tick: the quit's, or else the last event's; 0 runs no tick.
  uint32_t lastTick = 0;
  // The start-up: the seed the window's creation drew, if the script says, and the screen mode
  // chosen (the window unless it says). The last of each counts.
  std::optional<uint32_t> seed;
  ScreenModeKind screen = ScreenModeKind::Window;
};

struct ReplayError {
  int32_t line = 0;
  std::string message;
};

// The longest script read: far beyond any game played, and a file without end (a device) stops
// there instead of taking all memory.
constexpr size_t MAX_REPLAY_SCRIPT_BYTES = size_t{64} << 20;

// Mouse buttons as Press and Release name them.
constexpr uint32_t REPLAY_BUTTON_LEFT = 0;
constexpr uint32_t REPLAY_BUTTON_RIGHT = 1;

// False at the first line that is not an event, with its number and what is wrong with it (a
// word quoted is cut to about 80 characters); `script` is then left empty. Ticks must not go
// backwards, and nothing may follow a quit's tick. A text over MAX_REPLAY_SCRIPT_BYTES is
// refused whole, at line 0.
bool ParseReplayScript(std::string_view text, ReplayScript& script, ReplayError& error);

// Whether a script can name the key: a game key of `hold` and `lift` (a key code), a window key
// of `key` (a virtual-key code).
bool IsReplayGameKey(uint32_t code);
bool IsReplayWindowKey(uint32_t code);

// One event as its line, without a comment or a line end; what ParseReplayScript reads back as
// the same event. A Shot's path must hold no '#' and no line end.
std::string FormatReplayEvent(const ReplayEvent& event);

}  // namespace game
