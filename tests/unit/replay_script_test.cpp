/*
 * Checks the reader and the writer of replay scripts against tables of cases. ParseReplayScript
 * turns text into a script, or into an error with a line and a message; Describe flattens an event
 * into one string, so whole lists compare and print as text. Accepted scripts, refused ones and
 * start-up lines have a table and a parameterized test of their own. The format test goes the
 * other way: FormatReplayEvent writes a line, ReadBack parses it, and the event must come out as
 * it went in. The plain tests at the end cover quoting, the size limit and reuse of one script
 * object.
 */
#include "app/replay_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::ReplayAction;
using game::ReplayEvent;
using Lines = std::vector<std::string>;

// One event as a line of the table: tick, what, arguments, where it was written.
std::string Describe(const ReplayEvent& event) {
  // Prints just the fields the action uses: x and y for a move, x for the wheel, the path for a
  // shot, the code for buttons, keys, seed and screen. A value left in a field the action has no
  // use for therefore goes unnoticed by tests that compare these strings.
  std::string text = std::to_string(event.tick) + " ";
  switch (event.action) {
    case ReplayAction::Move:
      text += "move " + std::to_string(event.x) + " " + std::to_string(event.y);
      break;
    case ReplayAction::Press: text += "press " + std::to_string(event.code); break;
    case ReplayAction::Release: text += "release " + std::to_string(event.code); break;
    case ReplayAction::Hold: text += "hold " + std::to_string(event.code); break;
    case ReplayAction::Lift: text += "lift " + std::to_string(event.code); break;
    case ReplayAction::Key: text += "key " + std::to_string(event.code); break;
    // The brackets show where the file name begins and ends, so a blank kept by mistake at either
    // end would fail the comparison.
    case ReplayAction::Shot: text += "shot [" + event.path + "]"; break;
    case ReplayAction::Quit: text += "quit"; break;
    case ReplayAction::Memory: text += "memory"; break;
    case ReplayAction::Wheel: text += "wheel " + std::to_string(event.x); break;
    case ReplayAction::Seed: text += "seed " + std::to_string(event.code); break;
    case ReplayAction::Screen: text += "screen " + std::to_string(event.code); break;
  }
  // The line counts from 1 over the whole text, blank and comment lines included: in
  // LayoutAroundTheEvents the move is the first event but reads as @3.
  return text + " @" + std::to_string(event.line);
}

// A script that must be accepted, with its expected events in Describe's form. A new row needs a
// name no other row has, in letters, digits and underscores, since it becomes part of the test's
// name.
struct Valid {
  const char* name;
  std::string text;
  Lines events;
  uint32_t lastTick;
};

// Codes as the devices and the window know them: mouse buttons 0 and 1, key codes of the
// keyboard state, virtual-key codes of the window's key-down messages.
const Valid VALID[] = {
    {"Empty", "", {}, 0},
    {"OnlyCommentsAndBlanks", "# nothing\n\n   \t\n  # still nothing\n", {}, 0},
    {"Move", "3 move 10 -20", {"3 move 10 -20 @1"}, 3},
    {"MoveAtTheInt32Limits",
     "1 move -2147483648 2147483647",
     {"1 move -2147483648 2147483647 @1"},
     1},
    {"Buttons",
     "1 press left\n1 press right\n2 release left\n2 release right",
     {"1 press 0 @1", "1 press 1 @2", "2 release 0 @3", "2 release 1 @4"},
     2},
    {"EveryGameKey",
     "1 hold Return\n1 hold Z\n1 hold Space\n1 hold X\n1 hold C\n1 hold V\n1 hold A\n"
     "1 hold S\n1 hold D\n1 hold F\n1 hold Up\n1 hold Down\n1 hold Left\n2 lift Right",
     {"1 hold 28 @1", "1 hold 44 @2", "1 hold 57 @3", "1 hold 45 @4", "1 hold 46 @5",
      "1 hold 47 @6", "1 hold 30 @7", "1 hold 31 @8", "1 hold 32 @9", "1 hold 33 @10",
      "1 hold 200 @11", "1 hold 208 @12", "1 hold 203 @13", "2 lift 205 @14"},
     2},
    {"EveryWindowKey",
     "4 key Esc\n4 key F\n4 key F1\n4 key F2\n4 key F5\n4 key F12",
     {"4 key 27 @1", "4 key 70 @2", "4 key 112 @3", "4 key 113 @4", "4 key 116 @5", "4 key 123 @6"},
     4},
    {"WheelBothWaysAndAtTheInt32Limits",
     "1 wheel 120\n2 wheel -240\n3 wheel -2147483648\n3 wheel 2147483647",
     {"1 wheel 120 @1", "2 wheel -240 @2", "3 wheel -2147483648 @3", "3 wheel 2147483647 @4"},
     3},
    // The rest of the line is the file name, inner spaces and all, up to a comment.
    {"ShotTakesTheRestOfTheLine",
     "9 shot  out/my frame.png  # the end",
     {"9 shot [out/my frame.png] @1"},
     9},
    {"ShotOfAnAbsolutePathAndDots", "9 shot /tmp/../x.png", {"9 shot [/tmp/../x.png] @1"}, 9},
    // Comments, tabs, CRLF line ends, blank lines and leading zeros; numbers keep their lines.
    {"LayoutAroundTheEvents",
     "# a script\r\n\r\n\t007\tmove\t1\t2 # here\r\n8 quit\r\n",
     {"7 move 1 2 @3", "8 quit @4"},
     8},
    {"NoNewlineAtTheEnd", "1 move 0 0\n2 quit", {"1 move 0 0 @1", "2 quit @2"}, 2},
    {"MemoryAfterTicks", "60 memory\n120 memory # again", {"60 memory @1", "120 memory @2"}, 120},
    {"TheLargestTick", "4294967295 quit", {"4294967295 quit @1"}, 4294967295u},
    {"TheLargestTickWithLeadingZeros", "0004294967295 quit", {"4294967295 quit @1"}, 4294967295u},
    // A comment needs no blank before it.
    {"CommentRightAfterTheEvent", "1 quit#now\n", {"1 quit @1"}, 1},
    // Same-tick events keep their order; events at the quit's own tick still count.
    {"QuitThenMoreOfItsTick",
     "5 quit\n5 shot last.png\n5 quit",
     {"5 quit @1", "5 shot [last.png] @2", "5 quit @3"},
     5},
    // Without a quit the run ends after the last event's tick.
    {"EndsAtTheLastEvent",
     "2 press left\n30 release left",
     {"2 press 0 @1", "30 release 0 @2"},
     30},
};

class ReplayScriptValid : public ::testing::TestWithParam<Valid> {};

TEST_P(ReplayScriptValid, ReadsEveryEventInOrderWithItsLine) {
  const Valid& c = GetParam();
  game::ReplayScript script;
  game::ReplayError error;
  // ASSERT, because a refused script has no events worth comparing; the reader's own line and
  // message are printed to show why.
  ASSERT_TRUE(game::ParseReplayScript(c.text, script, error))
      << "line " << error.line << ": " << error.message;
  Lines events;
  for (const ReplayEvent& event : script.events) events.push_back(Describe(event));
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(script.lastTick, c.lastTick);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayScriptValid, ::testing::ValuesIn(VALID),
                         [](const auto& info) { return std::string(info.param.name); });

// A script that must be refused, with where and why. The text is a std::string and not a C string
// because two rows hold a NUL byte, at which a C string would end; they pass the length as well,
// such as 14 for `1 shot a`, the NUL and `b.png` (8 + 1 + 5).
struct Malformed {
  const char* name;
  std::string text;
  int32_t line;
  std::string says;  // part of the message
};

const Malformed MALFORMED[] = {
    {"NoTick", "move 1 2", 1, "'move' is not a tick"},
    {"NegativeTick", "-1 quit", 1, "'-1' is not a tick"},
    {"PlusSignedTick", "+1 quit", 1, "'+1' is not a tick"},
    {"FractionalTick", "1.5 quit", 1, "'1.5' is not a tick"},
    {"TickZero", "0 quit", 1, "ticks count from 1"},
    {"TickOfZeros", "000 quit", 1, "ticks count from 1"},
    {"TickTooLargeWithLeadingZeros", "04294967296 quit", 1, "tick 04294967296 is beyond"},
    {"TickTooLarge", "4294967296 quit", 1, "beyond the last one, 4294967295"},
    {"TickAlone", "\n\n12   # what happens?", 3, "an event is missing"},
    {"UnknownEvent", "1 jump", 1, "unknown event 'jump'"},
    {"EventInCapitals", "1 Quit", 1, "unknown event 'Quit'"},
    // An event is its whole name, and the faults list every one.
    {"EventCutShort", "1 mov 1 2", 1,
     "unknown event 'mov' (move, press, release, hold, lift, key, shot, quit, memory, wheel, "
     "seed, screen)"},
    {"EventRunOn", "1 quits", 1,
     "unknown event 'quits' (move, press, release, hold, lift, key, shot, quit, memory, wheel, "
     "seed, screen)"},
    {"EventMissingBeforeAComment", "7 # later", 1,
     "an event is missing after the tick (move, press, release, hold, lift, key, shot, quit, "
     "memory, wheel, seed, screen)"},
    {"MoveWithoutNumbers", "1 move", 1,
     "move takes X and Y, back-buffer pixels of the client area"},
    {"MoveWithOneNumber", "1 move 5", 1, "move takes X and Y"},
    {"MoveWithThreeNumbers", "1 move 5 6 7", 1, "move takes X and Y"},
    {"MoveByFractions", "1 move 5.5 6", 1, "'5.5' is not a whole number"},
    {"MoveWithGarbage", "1 move 5 6px", 1, "'6px' is not a whole number"},
    {"MovePlusSigned", "1 move +5 6", 1, "'+5' is not a whole number"},
    {"MoveBeyondInt32", "1 move 2147483648 0", 1, "'2147483648' is not a whole number"},
    {"MoveBelowInt32", "1 move 0 -2147483649", 1, "'-2147483649' is not a whole number of pixels"},
    {"PressWithoutButton", "1 press", 1, "press takes one button"},
    {"PressMiddle", "1 press middle", 1, "press takes left or right, not 'middle'"},
    {"ReleaseTwoButtons", "1 release left right", 1, "release takes one button"},
    {"ReleaseWithoutButton", "1 release", 1, "release takes one button, left or right"},
    {"ReleaseInCapitals", "1 release Left", 1, "release takes left or right, not 'Left'"},
    {"HoldAWindowOnlyKey", "1 hold F1", 1, "'F1' is not a game key"},
    {"HoldLowerCase", "1 hold space", 1, "'space' is not a game key"},
    {"LiftNothing", "1 lift", 1, "lift takes one game key"},
    {"HoldTwoKeys", "1 hold Z X", 1,
     "hold takes one game key (Return, Z, Space, X, C, V, A, S, D, F, Up, Down, Left, Right)"},
    {"LiftAWindowOnlyKey", "1 lift Esc", 1,
     "'Esc' is not a game key (Return, Z, Space, X, C, V, A, S, D, F, Up, Down, Left, Right)"},
    {"KeyAGameOnlyKey", "1 key Z", 1, "'Z' is not a window key"},
    {"KeyTwoKeys", "1 key F1 F2", 1, "key takes one window key"},
    {"KeyWithoutKey", "1 key", 1, "key takes one window key (Esc, F, F1, F2, F5, F12)"},
    {"KeyLowerCase", "1 key f1", 1, "'f1' is not a window key (Esc, F, F1, F2, F5, F12)"},
    {"ShotWithoutFile", "1 shot   # no name", 1, "shot takes the name"},
    {"ShotOfBlanks", "1 shot \t \t", 1, "shot takes the name of the file to write"},
    {"QuitWithArgument", "1 quit now", 1, "quit takes nothing"},
    {"MemoryWithArgument", "1 memory kB", 1, "memory takes nothing"},
    {"NulByte", std::string("1 shot a\0b.png", 14), 1, "NUL byte"},
    // Looked for before the comment is cut off.
    {"NulByteInAComment", std::string("1 quit\n2 quit # a\0b", 19), 2, "NUL byte"},
    {"TicksGoingBack", "1 move 0 0\n# later\n5 press left\n3 release left", 4,
     "tick 3 comes after tick 5 of line 3"},
    {"AfterTheQuit", "1 move 0 0\n4 quit\n4 shot x.png\n5 move 1 1", 4,
     "tick 5 comes after the quit at tick 4"},
    // The first fault is reported, however many follow.
    {"FirstFaultOnly", "1 move 0 0\n2 jump\n3 hop", 2, "'jump'"},
    {"WheelWithoutAmount", "1 wheel", 1, "wheel takes how far the wheel turned, 120 a notch"},
    {"WheelByAFraction", "1 wheel 1.5", 1, "'1.5' is not a whole number"},
    {"WheelBeyondInt32", "1 wheel 2147483648", 1, "'2147483648' is not a whole number"},
    {"WheelAtTheStartUp", "0 wheel 120", 1, "tick 0, the start-up, takes only seed and screen"},
    {"MoveAtTheStartUp", "0 move 1 1", 1, "ticks count from 1; tick 0, the start-up"},
    {"SeedOnATick", "1 seed 5", 1, "seed goes at tick 0, the start-up"},
    {"ScreenOnATick", "3 screen window", 1, "screen goes at tick 0, the start-up"},
    {"StartUpAfterATick", "0 seed 5\n1 move 0 0\n0 screen window", 3,
     "tick 0 comes after tick 1 of line 2"},
    {"SeedWithoutNumber", "0 seed", 1, "seed takes one whole number from 0 to 4294967295"},
    {"SeedNegative", "0 seed -1", 1, "from 0 to 4294967295, not '-1'"},
    {"SeedPlusSigned", "0 seed +1", 1, "not '+1'"},
    {"SeedTooLarge", "0 seed 4294967296", 1, "not '4294967296'"},
    {"TwoSeedsOnALine", "0 seed 1 2", 1, "seed takes one whole number"},
    {"ScreenWithoutMode", "0 screen", 1, "screen takes one screen mode (window, fullscreen)"},
    {"ScreenInCapitals", "0 screen Window", 1,
     "'Window' is not a screen mode (window, fullscreen)"},
};

class ReplayScriptMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(ReplayScriptMalformed, IsRefusedAtItsLineAndLeavesNoEvents) {
  const Malformed& c = GetParam();
  game::ReplayScript script;
  // A leftover for the parse to clear: the check for 0 below then proves that a failed read resets
  // the field and does not merely leave it untouched.
  script.lastTick = 77;
  game::ReplayError error;
  EXPECT_FALSE(game::ParseReplayScript(c.text, script, error));
  EXPECT_EQ(error.line, c.line);
  EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  // Refusal is all or nothing: rows such as FirstFaultOnly begin with a good line, and its event
  // must be gone too when the parse fails.
  EXPECT_TRUE(script.events.empty());
  EXPECT_EQ(script.lastTick, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayScriptMalformed, ::testing::ValuesIn(MALFORMED),
                         [](const auto& info) { return std::string(info.param.name); });

// A script with lines at tick 0. Those lines end up in the seed and screen of the script and never
// among its events, so `events` lists only what follows from tick 1 on, still with the line
// numbers of the whole text.
struct StartUp {
  const char* name;
  std::string text;
  // No value means that no seed was given, which differs from a seed of 0: TheLastOfEachCounts
  // gives 5, then 0, and expects 0.
  std::optional<uint32_t> seed;
  // Window is also what a script without a screen line gets, so only a row that expects fullscreen
  // proves that the line was read.
  game::ScreenModeKind screen;
  Lines events;
};

// Tick 0 is the start-up: it sets the script's seed and screen mode and runs no tick.
const StartUp START_UPS[] = {
    {"NoneGiven", "1 quit", std::nullopt, game::ScreenModeKind::Window, {"1 quit @1"}},
    {"SeedAndScreenBeforeTheTicks",
     "0 seed 1700000000\n0 screen fullscreen\n1 move 2 3\n1 quit",
     1700000000u,
     game::ScreenModeKind::FullScreen,
     {"1 move 2 3 @3", "1 quit @4"}},
    {"TheLastOfEachCounts",
     "0 seed 5\n0 screen fullscreen\n0 seed 0\n0 screen window",
     0u,
     game::ScreenModeKind::Window,
     {}},
    {"TheLargestSeedWithLeadingZeros",
     "000 seed 04294967295",
     4294967295u,
     game::ScreenModeKind::Window,
     {}},
};

class ReplayScriptStartUp : public ::testing::TestWithParam<StartUp> {};

TEST_P(ReplayScriptStartUp, SetsTheSeedAndScreenAndNoEvent) {
  const StartUp& c = GetParam();
  game::ReplayScript script;
  game::ReplayError error;
  ASSERT_TRUE(game::ParseReplayScript(c.text, script, error))
      << "line " << error.line << ": " << error.message;
  EXPECT_EQ(script.seed, c.seed);
  EXPECT_EQ(script.screen, c.screen);
  Lines events;
  for (const ReplayEvent& event : script.events) events.push_back(Describe(event));
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(script.lastTick, c.events.empty() ? 0u : script.events.back().tick);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayScriptStartUp, ::testing::ValuesIn(START_UPS),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds an event for the table below. The code comes before x and y, so a move or wheel row must
// pass 0 for it first; the wheel's amount goes in x.
ReplayEvent Event(uint32_t tick, ReplayAction action, uint32_t code = 0, int32_t x = 0,
                  int32_t y = 0, std::string path = {}) {
  ReplayEvent event;
  event.tick = tick;
  event.action = action;
  event.code = code;
  event.x = x;
  event.y = y;
  event.path = std::move(path);
  // The events built here are compared with ones read from a text of a single line, which the
  // reader numbers 1.
  event.line = 1;
  return event;
}

struct Formatted {
  ReplayEvent event;
  const char* line;
};

// What a recording writes, one event of every kind, the start-up's included.
const Formatted FORMATTED[] = {
    {Event(1, ReplayAction::Move, 0, -5, 479), "1 move -5 479"},
    {Event(2, ReplayAction::Press, game::REPLAY_BUTTON_LEFT), "2 press left"},
    {Event(2, ReplayAction::Release, game::REPLAY_BUTTON_RIGHT), "2 release right"},
    {Event(3, ReplayAction::Hold, 0x39), "3 hold Space"},
    {Event(3, ReplayAction::Lift, 0xCD), "3 lift Right"},
    {Event(4, ReplayAction::Key, 123), "4 key F12"},
    {Event(4, ReplayAction::Key, 27), "4 key Esc"},
    {Event(5, ReplayAction::Wheel, 0, -240), "5 wheel -240"},
    {Event(6, ReplayAction::Shot, 0, 0, 0, "my frame.png"), "6 shot my frame.png"},
    {Event(7, ReplayAction::Memory), "7 memory"},
    {Event(4294967295u, ReplayAction::Quit), "4294967295 quit"},
    {Event(0, ReplayAction::Seed, 4294967295u), "0 seed 4294967295"},
    {Event(0, ReplayAction::Screen, 0), "0 screen fullscreen"},
    {Event(0, ReplayAction::Screen, 1), "0 screen window"},
};

// The one event a line holds, the start-up's made an event again.
ReplayEvent ReadBack(const std::string& line) {
  // The reader keeps seed and screen outside the event list, so they have to be recognised by what
  // the script holds: a seed if one is set, a screen mode if there is neither seed nor event,
  // otherwise the first event. The order matters, as a seed line leaves the event list empty too.
  game::ReplayScript script;
  game::ReplayError error;
  // EXPECT, since ASSERT can only be used in functions returning void. After a refusal the event
  // list is empty, so the code below returns before it reaches front().
  EXPECT_TRUE(game::ParseReplayScript(line, script, error)) << line << ": " << error.message;
  if (script.seed) return Event(0, ReplayAction::Seed, *script.seed);
  // The mode's number serves as the event's code: 0 is fullscreen and 1 window, as in the last two
  // rows of the table.
  if (script.events.empty()) return Event(0, ReplayAction::Screen, uint32_t(script.screen));
  return script.events.front();
}

class ReplayEventFormat : public ::testing::TestWithParam<Formatted> {};

// The first check pins the text itself, the second that reading it back loses nothing. Both are
// needed: a writer and a reader that agreed on a wrong word would still pass the second.
TEST_P(ReplayEventFormat, IsTheLineThatReadsBackAsTheSameEvent) {
  const Formatted& c = GetParam();
  const std::string line = game::FormatReplayEvent(c.event);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(Describe(ReadBack(line)), Describe(c.event));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayEventFormat, ::testing::ValuesIn(FORMATTED));

// A word of any length is quoted by its first 80 bytes, never splitting a character, so that
// one bad line cannot flood the terminal.
TEST(ReplayScript, AFaultQuotesALongWordCutShort) {
  // 103 bytes: three for the kana, which is a single character in UTF-8, and 100 of ASCII. Its
  // first 80 bytes end among the x's, so the first case is cut at exactly 80.
  const std::string word = "\xE3\x81\x82" + std::string(100, 'x');  // a kana, then ASCII
  const std::string digits(100, '9');
  // In the last case the kana takes bytes 79 to 81 of the word, so a cut at 80 would keep two of
  // its three bytes; the quote stops after the 78 y's.
  const struct {
    std::string text;
    std::string says;  // how the message starts
  } cases[] = {
      {"1 " + word, "unknown event '" + word.substr(0, 80) + "...' ("},
      {"1 move 0 " + digits, "'" + digits.substr(0, 80) + "...' is not a whole number of pixels"},
      {digits + " quit", "tick " + digits.substr(0, 80) + "... is beyond the last one, 4294967295"},
      // Byte 80 is inside the kana: the cut moves back before it.
      {"1 press " + std::string(78, 'y') + word,
       "press takes left or right, not '" + std::string(78, 'y') + "...'"},
  };
  for (const auto& c : cases) {
    game::ReplayScript script;
    game::ReplayError error;
    EXPECT_FALSE(game::ParseReplayScript(c.text, script, error));
    // Compared as a prefix, because a message may go on after it, the first one with the list of
    // events.
    EXPECT_EQ(error.message.substr(0, c.says.size()), c.says);
  }
}

// 64 MiB is read, a byte more is refused before any line is looked at.
TEST(ReplayScript, AScriptOver64MiBIsRefusedWhole) {
  // One event and a comment that the resize fills up, so the size grows while the meaning stays
  // the same.
  std::string text = "1 quit #";
  text.resize(game::MAX_REPLAY_SCRIPT_BYTES, 'c');
  game::ReplayScript script;
  game::ReplayError error;
  ASSERT_TRUE(game::ParseReplayScript(text, script, error)) << error.message;
  EXPECT_EQ(script.lastTick, 1u);
  text += 'c';
  EXPECT_FALSE(game::ParseReplayScript(text, script, error));
  EXPECT_EQ(error.line, 0);
  EXPECT_EQ(error.message, "a replay script is at most 64 MiB");
  EXPECT_TRUE(script.events.empty());
}

// A script read after a failed one starts from nothing, and an error is cleared by success.
TEST(ReplayScript, EachReadStartsAfresh) {
  game::ReplayScript script;
  game::ReplayError error;
  // Leaves a line and a message in `error` and has a good event before its fault, all of which the
  // next read has to drop.
  ASSERT_FALSE(game::ParseReplayScript("1 move 0 0\n2 hop", script, error));
  ASSERT_TRUE(game::ParseReplayScript("3 quit", script, error));
  EXPECT_EQ(error.line, 0);
  EXPECT_TRUE(error.message.empty());
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(Describe(script.events[0]), "3 quit @1");
  // A read that yields no event must clear the list too, and bring the last tick back from 3 to 0.
  ASSERT_TRUE(game::ParseReplayScript("", script, error));
  EXPECT_TRUE(script.events.empty());
  EXPECT_EQ(script.lastTick, 0u);
}

}  // namespace
