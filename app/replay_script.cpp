/*
 * Turns the text of a replay script into event records, or into a single error for the first line
 * that does not fit. ParseReplayScript cuts the text into lines, strips comments and blanks, and
 * hands what is left to ParseLine, which takes words off the front and looks them up in the name
 * tables. Rules that need earlier lines, tick order and the end at a quit, are checked back in
 * ParseReplayScript before the event is stored. Words are views into the caller's text; paths and
 * messages are copied into strings of their own.
 */
#include "app/replay_script.h"

#include <charconv>
#include <cstddef>
#include <limits>

#include "app/main_window.h"
#include "platform/input.h"

namespace game {
namespace {

// One spelling and its number. Key codes, virtual-key codes, buttons and ReplayAction values all
// take this shape, so that one Look serves the four tables.
struct Name {
  std::string_view name;
  uint32_t code;
};

// The keys the game reads as its buttons and directions, by key code.
constexpr Name GAME_KEYS[] = {
    {"Return", platform::KEYCODE_RETURN}, {"Z", platform::KEYCODE_Z},
    {"Space", platform::KEYCODE_SPACE},   {"X", platform::KEYCODE_X},
    {"C", platform::KEYCODE_C},           {"V", platform::KEYCODE_V},
    {"A", platform::KEYCODE_A},           {"S", platform::KEYCODE_S},
    {"D", platform::KEYCODE_D},           {"F", platform::KEYCODE_F},
    {"Up", platform::KEYCODE_UP},         {"Down", platform::KEYCODE_DOWN},
    {"Left", platform::KEYCODE_LEFT},     {"Right", platform::KEYCODE_RIGHT},
};
// Written by hand for the error messages: a key added to GAME_KEYS works without it but stays out
// of the list the user is shown.
constexpr std::string_view GAME_KEY_LIST =
    "Return, Z, Space, X, C, V, A, S, D, F, Up, Down, Left, Right";

// The keys the main window acts on, by virtual-key code.
constexpr Name WINDOW_KEYS[] = {
    {"Esc", KEY_ESCAPE}, {"F", KEY_F}, {"F1", KEY_F1}, {"F2", KEY_F2}, {"F5", KEY_F5},
};
constexpr std::string_view WINDOW_KEY_LIST = "Esc, F, F1, F2, F5";

constexpr Name BUTTONS[] = {{"left", REPLAY_BUTTON_LEFT}, {"right", REPLAY_BUTTON_RIGHT}};

// The actions travel as plain numbers through Look and are cast back in ParseLine.
constexpr Name EVENTS[] = {
    {"move", static_cast<uint32_t>(ReplayAction::Move)},
    {"press", static_cast<uint32_t>(ReplayAction::Press)},
    {"release", static_cast<uint32_t>(ReplayAction::Release)},
    {"hold", static_cast<uint32_t>(ReplayAction::Hold)},
    {"lift", static_cast<uint32_t>(ReplayAction::Lift)},
    {"key", static_cast<uint32_t>(ReplayAction::Key)},
    {"shot", static_cast<uint32_t>(ReplayAction::Shot)},
    {"quit", static_cast<uint32_t>(ReplayAction::Quit)},
    {"memory", static_cast<uint32_t>(ReplayAction::Memory)},
};
constexpr std::string_view EVENT_LIST = "move, press, release, hold, lift, key, shot, quit, memory";

// The match is exact, case included: "Up" is found, "up" is not. On a miss `code` keeps its old
// value.
template <size_t N>
bool Look(const Name (&names)[N], std::string_view word, uint32_t& code) {
  for (const Name& entry : names) {
    if (entry.name == word) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

// A carriage return is not a blank here, which is why ParseReplayScript takes it off the line end
// itself.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the next blank-separated word off the front of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // With nothing but blanks left this gives an empty word, which callers read as the end of the
  // line.
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// The whole word, and nothing but the word, as a number of the type's range; no plus sign.
template <typename T>
bool ParseWhole(std::string_view word, T& value) {
  // from_chars stops at the first character that does not belong, so "12px" parses as 12 and only
  // the end check refuses it. A number too large for the type comes back as a fault. Signed types
  // take a leading minus.
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  return fault == std::errc{} && end == word.data() + word.size();
}

// Appended piece by piece: a "'" + string chain draws a false -Wrestrict in optimised builds.
std::string Quoted(std::string_view word) {
  std::string quoted = "'";
  quoted += word;
  quoted += '\'';
  return quoted;
}

// One line, already free of its comment and not blank. Empty on success, otherwise the fault.
std::string ParseLine(std::string_view rest, ReplayEvent& event) {
  const std::string_view tickWord = NextWord(rest);
  // Checking the digits first leaves overflow as the one way ParseWhole can fail below, so each
  // fault gets its own message: "-3" is not a tick, while 4294967296 is beyond the last one.
  const bool digits =
      !tickWord.empty() && tickWord.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits)
    return Quoted(tickWord) + " is not a tick: a line starts with the tick, a whole number from 1";
  if (!ParseWhole(tickWord, event.tick)) {
    return "tick " + std::string(tickWord) + " is beyond the last one, " +
           std::to_string(std::numeric_limits<uint32_t>::max());
  }
  if (event.tick == 0) return "ticks count from 1";

  const std::string_view eventWord = NextWord(rest);
  if (eventWord.empty())
    return "an event is missing after the tick (" + std::string(EVENT_LIST) + ")";
  uint32_t action = 0;
  if (!Look(EVENTS, eventWord, action)) {
    return "unknown event " + Quoted(eventWord) + " (" + std::string(EVENT_LIST) + ")";
  }
  event.action = static_cast<ReplayAction>(action);

  // A file name is the rest of the line, spaces and all.
  if (event.action == ReplayAction::Shot) {
    // "12 shot my frame.png" gives the path "my frame.png". A '#' cannot be part of the name,
    // since the caller has already cut the line there.
    event.path = std::string(Trim(rest));
    if (event.path.empty()) return "shot takes the name of the file to write";
    return {};
  }

  // All remaining words are collected before the event is judged, so that surplus ones are refused
  // too: "move 10 20 30" has three arguments and fails.
  std::vector<std::string_view> arguments;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest))
    arguments.push_back(word);
  const std::string name(eventWord);
  switch (event.action) {
    case ReplayAction::Move: {
      if (arguments.size() != 2) return "move takes X and Y, back-buffer pixels of the client area";
      // Negative positions pass, and neither coordinate is checked against the size of the client
      // area.
      if (!ParseWhole(arguments[0], event.x))
        return Quoted(arguments[0]) + " is not a whole number of pixels";
      if (!ParseWhole(arguments[1], event.y))
        return Quoted(arguments[1]) + " is not a whole number of pixels";
      return {};
    }
    case ReplayAction::Press:
    case ReplayAction::Release:
      if (arguments.size() != 1) return name + " takes one button, left or right";
      if (!Look(BUTTONS, arguments[0], event.code)) {
        return name + " takes left or right, not " + Quoted(arguments[0]);
      }
      return {};
    case ReplayAction::Hold:
    case ReplayAction::Lift:
      if (arguments.size() != 1)
        return name + " takes one game key (" + std::string(GAME_KEY_LIST) + ")";
      // "hold F" is looked up here and "key F" in WINDOW_KEYS: the same letter, but codes from two
      // different sets.
      if (!Look(GAME_KEYS, arguments[0], event.code)) {
        return Quoted(arguments[0]) + " is not a game key (" + std::string(GAME_KEY_LIST) + ")";
      }
      return {};
    case ReplayAction::Key:
      if (arguments.size() != 1)
        return "key takes one window key (" + std::string(WINDOW_KEY_LIST) + ")";
      if (!Look(WINDOW_KEYS, arguments[0], event.code)) {
        return Quoted(arguments[0]) + " is not a window key (" + std::string(WINDOW_KEY_LIST) + ")";
      }
      return {};
    case ReplayAction::Quit:
      if (!arguments.empty()) return "quit takes nothing after it";
      return {};
    case ReplayAction::Memory:
      if (!arguments.empty()) return "memory takes nothing after it";
      return {};
    // Shot has returned above; it is listed so that the switch names every action.
    case ReplayAction::Shot: break;
  }
  return {};
}

}  // namespace

bool ParseReplayScript(std::string_view text, ReplayScript& script, ReplayError& error) {
  // Both results are cleared first, so nothing from an earlier parse survives. An empty text
  // succeeds with no events and lastTick 0.
  script = {};
  error = {};
  const auto fail = [&](int32_t line, std::string message) {
    script = {};
    error = {line, std::move(message)};
    return false;
  };

  bool quits = false;
  uint32_t quitTick = 0;
  int32_t number = 0;
  // For "a\nb" the lines start at 0 and 2, and the next start, 4, is past the size of 3 and ends
  // the loop. A newline at the very end opens no further line.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so that the number matches what an
    // editor shows.
    ++number;

    // A NUL would end a file name early without anyone seeing it.
    if (line.find('\0') != std::string_view::npos) return fail(number, "the line holds a NUL byte");
    // Lines ending in CR LF keep the CR after the split; left there, it would stick to the last
    // word and spoil its lookup.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a '#', find gives npos and substr keeps the whole line.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;

    ReplayEvent event;
    event.line = number;
    std::string fault = ParseLine(line, event);
    if (!fault.empty()) return fail(number, std::move(fault));
    // Only later ticks are refused: after a quit at tick 50 a shot at tick 50 is still accepted,
    // one at 51 is not.
    if (quits && event.tick > quitTick) {
      return fail(number, "tick " + std::to_string(event.tick) + " comes after the quit at tick " +
                              std::to_string(quitTick));
    }
    // Equal ticks pass and keep their written order. The previous event is enough to compare with,
    // as the stored ticks never go down.
    if (!script.events.empty() && event.tick < script.events.back().tick) {
      return fail(number, "tick " + std::to_string(event.tick) + " comes after tick " +
                              std::to_string(script.events.back().tick) + " of line " +
                              std::to_string(script.events.back().line) +
                              ": events go in tick order");
    }
    if (event.action == ReplayAction::Quit && !quits) {
      quits = true;
      quitTick = event.tick;
    }
    // The ticks never decrease, so the latest one is also the highest.
    script.lastTick = event.tick;
    script.events.push_back(std::move(event));
  }
  return true;
}

}  // namespace game
