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

// The keys the main window acts on, and the program's screenshot key, by virtual-key code.
constexpr Name WINDOW_KEYS[] = {
    {"Esc", KEY_ESCAPE}, {"F", KEY_F},   {"F1", KEY_F1},
    {"F2", KEY_F2},      {"F5", KEY_F5}, {"F12", KEY_F12},
};

constexpr Name BUTTONS[] = {{"left", REPLAY_BUTTON_LEFT}, {"right", REPLAY_BUTTON_RIGHT}};

constexpr Name SCREENS[] = {
    {"window", static_cast<uint32_t>(ScreenModeKind::Window)},
    {"fullscreen", static_cast<uint32_t>(ScreenModeKind::FullScreen)},
};

template <typename Entry, size_t N>
const Entry* Find(const Entry (&entries)[N], std::string_view word) {
  for (const Entry& entry : entries) {
    if (entry.name == word) return &entry;
  }
  return nullptr;
}

// The name of a code, "?" for one the table lacks.
template <size_t N>
std::string_view NameOf(const Name (&names)[N], uint32_t code) {
  for (const Name& name : names) {
    if (name.code == code) return name.name;
  }
  return "?";
}

// The names as a fault lists them: "a, b, c".
template <typename Entry, size_t N>
std::string List(const Entry (&entries)[N]) {
  std::string list;
  for (const Entry& entry : entries) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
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

std::vector<std::string_view> Words(std::string_view rest) {
  std::vector<std::string_view> words;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest))
    words.push_back(word);
  return words;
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

// A word as a fault shows it: a word of a megabyte would otherwise fill the terminal. Cut on a
// character's first byte, so that a UTF-8 sequence is never split.
std::string Shown(std::string_view word) {
  constexpr size_t MAX_SHOWN_BYTES = 80;
  if (word.size() <= MAX_SHOWN_BYTES) return std::string(word);
  size_t cut = MAX_SHOWN_BYTES;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  std::string shown(word.substr(0, cut));
  shown += "...";
  return shown;
}

// Appended piece by piece: a "'" + string chain draws a false -Wrestrict in optimised builds.
std::string Quoted(std::string_view word) {
  std::string quoted = "'";
  quoted += Shown(word);
  quoted += '\'';
  return quoted;
}

// Reads what follows an event's name on its line into the event. Empty on success,
// otherwise the fault; `name` is the event's, for the faults.
using ArgumentReader = std::string (*)(std::string_view name, std::string_view rest,
                                       ReplayEvent& event);

std::string ReadNothing(std::string_view name, std::string_view rest, ReplayEvent&) {
  if (!Trim(rest).empty()) return std::string(name) + " takes nothing after it";
  return {};
}

std::string ReadPoint(std::string_view name, std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  if (words.size() != 2)
    return std::string(name) + " takes X and Y, back-buffer pixels of the client area";
  int32_t* const values[] = {&event.x, &event.y};
  for (size_t i = 0; i < 2; ++i) {
    if (!ParseWhole(words[i], *values[i]))
      return Quoted(words[i]) + " is not a whole number of pixels";
  }
  return {};
}

std::string ReadWheel(std::string_view name, std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  if (words.size() != 1) return std::string(name) + " takes how far the wheel turned, 120 a notch";
  if (!ParseWhole(words[0], event.x)) return Quoted(words[0]) + " is not a whole number";
  return {};
}

// Digits only, as --seed takes them.
std::string ReadSeed(std::string_view name, std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  const std::string range = " takes one whole number from 0 to 4294967295";
  if (words.size() != 1) return std::string(name) + range;
  const bool digits = words[0].find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits || !ParseWhole(words[0], event.code))
    return std::string(name) + range + ", not " + Quoted(words[0]);
  return {};
}

std::string ReadScreen(std::string_view name, std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  const std::string listed = " (" + List(SCREENS) + ")";
  if (words.size() != 1) return std::string(name) + " takes one screen mode" + listed;
  const Name* screen = Find(SCREENS, words[0]);
  if (screen == nullptr) return Quoted(words[0]) + " is not a screen mode" + listed;
  event.code = screen->code;
  return {};
}

std::string ReadButton(std::string_view name, std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  if (words.size() != 1) return std::string(name) + " takes one button, left or right";
  const Name* button = Find(BUTTONS, words[0]);
  if (button == nullptr) return std::string(name) + " takes left or right, not " + Quoted(words[0]);
  event.code = button->code;
  return {};
}

// One key of `keys`, which are of the `kind` named.
template <size_t N>
std::string ReadKeyOf(const Name (&keys)[N], std::string_view kind, std::string_view name,
                      std::string_view rest, ReplayEvent& event) {
  const std::vector<std::string_view> words = Words(rest);
  const std::string listed = " (" + List(keys) + ")";
  if (words.size() != 1) return std::string(name) + " takes one " + std::string(kind) + listed;
  const Name* key = Find(keys, words[0]);
  if (key == nullptr) return Quoted(words[0]) + " is not a " + std::string(kind) + listed;
  event.code = key->code;
  return {};
}

std::string ReadGameKey(std::string_view name, std::string_view rest, ReplayEvent& event) {
  return ReadKeyOf(GAME_KEYS, "game key", name, rest, event);
}

std::string ReadWindowKey(std::string_view name, std::string_view rest, ReplayEvent& event) {
  return ReadKeyOf(WINDOW_KEYS, "window key", name, rest, event);
}

// A file name is the rest of the line, spaces and all.
std::string ReadPath(std::string_view name, std::string_view rest, ReplayEvent& event) {
  event.path = std::string(Trim(rest));
  if (event.path.empty()) return std::string(name) + " takes the name of the file to write";
  return {};
}

struct EventForm {
  std::string_view name;
  ReplayAction action;
  ArgumentReader read;
};

// Every event a line can hold, in the order the faults list them.
constexpr EventForm EVENTS[] = {
    {"move", ReplayAction::Move, ReadPoint},        {"press", ReplayAction::Press, ReadButton},
    {"release", ReplayAction::Release, ReadButton}, {"hold", ReplayAction::Hold, ReadGameKey},
    {"lift", ReplayAction::Lift, ReadGameKey},      {"key", ReplayAction::Key, ReadWindowKey},
    {"shot", ReplayAction::Shot, ReadPath},         {"quit", ReplayAction::Quit, ReadNothing},
    {"memory", ReplayAction::Memory, ReadNothing},  {"wheel", ReplayAction::Wheel, ReadWheel},
    {"seed", ReplayAction::Seed, ReadSeed},         {"screen", ReplayAction::Screen, ReadScreen},
};

bool IsStartUp(ReplayAction action) {
  return action == ReplayAction::Seed || action == ReplayAction::Screen;
}

// Digits only, so that a sign or a fraction is not taken for a tick.
std::string ReadTick(std::string_view word, uint32_t& tick) {
  const bool digits =
      !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits)
    return Quoted(word) + " is not a tick: a line starts with the tick, a whole number from 1";
  if (!ParseWhole(word, tick)) {
    return "tick " + Shown(word) + " is beyond the last one, " +
           std::to_string(std::numeric_limits<uint32_t>::max());
  }
  return {};
}

// One line, already free of its comment and not blank. Empty on success, otherwise the fault.
std::string ParseLine(std::string_view rest, ReplayEvent& event) {
  std::string fault = ReadTick(NextWord(rest), event.tick);
  if (!fault.empty()) return fault;
  const std::string_view word = NextWord(rest);
  if (word.empty()) return "an event is missing after the tick (" + List(EVENTS) + ")";
  const EventForm* form = Find(EVENTS, word);
  if (form == nullptr) return "unknown event " + Quoted(word) + " (" + List(EVENTS) + ")";
  event.action = form->action;
  if (event.tick == 0 && !IsStartUp(form->action))
    return "ticks count from 1; tick 0, the start-up, takes only seed and screen";
  if (event.tick != 0 && IsStartUp(form->action))
    return std::string(form->name) + " goes at tick 0, the start-up";
  return form->read(form->name, rest, event);
}

// The start-up's events set the script's start-up instead of joining its events.
bool TakeStartUp(const ReplayEvent& event, ReplayScript& script) {
  if (event.action == ReplayAction::Seed) script.seed = event.code;
  if (event.action == ReplayAction::Screen) script.screen = static_cast<ScreenModeKind>(event.code);
  return IsStartUp(event.action);
}

}  // namespace

bool ParseReplayScript(std::string_view text, ReplayScript& script, ReplayError& error) {
  script = {};
  error = {};
  const auto fail = [&](int32_t line, std::string message) {
    script = {};
    error = {line, std::move(message)};
    return false;
  };
  // Also keeps the line count far inside its 32 bits.
  if (text.size() > MAX_REPLAY_SCRIPT_BYTES) return fail(0, "a replay script is at most 64 MiB");

  bool quits = false;
  uint32_t quitTick = 0;
  int32_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;

    // A NUL would end a file name early without anyone seeing it.
    if (line.find('\0') != std::string_view::npos) return fail(number, "the line holds a NUL byte");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;

    ReplayEvent event;
    event.line = number;
    std::string fault = ParseLine(line, event);
    if (!fault.empty()) return fail(number, std::move(fault));
    if (quits && event.tick > quitTick) {
      return fail(number, "tick " + std::to_string(event.tick) + " comes after the quit at tick " +
                              std::to_string(quitTick));
    }
    if (!script.events.empty() && event.tick < script.events.back().tick) {
      return fail(number, "tick " + std::to_string(event.tick) + " comes after tick " +
                              std::to_string(script.events.back().tick) + " of line " +
                              std::to_string(script.events.back().line) +
                              ": events go in tick order");
    }
    if (TakeStartUp(event, script)) continue;
    if (event.action == ReplayAction::Quit && !quits) {
      quits = true;
      quitTick = event.tick;
    }
    script.lastTick = event.tick;
    script.events.push_back(std::move(event));
  }
  return true;
}

bool IsReplayGameKey(uint32_t code) { return NameOf(GAME_KEYS, code) != "?"; }

bool IsReplayWindowKey(uint32_t code) { return NameOf(WINDOW_KEYS, code) != "?"; }

std::string FormatReplayEvent(const ReplayEvent& event) {
  std::string line = std::to_string(event.tick);
  for (const EventForm& form : EVENTS) {
    if (form.action != event.action) continue;
    line += ' ';
    line += form.name;
  }
  const auto add = [&line](std::string_view word) {
    line += ' ';
    line += word;
  };
  switch (event.action) {
    case ReplayAction::Move:
      add(std::to_string(event.x));
      add(std::to_string(event.y));
      break;
    case ReplayAction::Press:
    case ReplayAction::Release: add(NameOf(BUTTONS, event.code)); break;
    case ReplayAction::Hold:
    case ReplayAction::Lift: add(NameOf(GAME_KEYS, event.code)); break;
    case ReplayAction::Key: add(NameOf(WINDOW_KEYS, event.code)); break;
    case ReplayAction::Shot: add(event.path); break;
    case ReplayAction::Wheel: add(std::to_string(event.x)); break;
    case ReplayAction::Seed: add(std::to_string(event.code)); break;
    case ReplayAction::Screen: add(NameOf(SCREENS, event.code)); break;
    case ReplayAction::Quit:
    case ReplayAction::Memory: break;
  }
  return line;
}

}  // namespace game
