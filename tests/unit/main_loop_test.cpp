#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/call_log.h"
#include "fakes/fake_shell.h"

namespace {

using game::MainLoop;

constexpr int32_t INT32_TOP = std::numeric_limits<int32_t>::max();

struct Report {
  uint32_t clock;
  float frames;
};

class MainLoopTest : public ::testing::Test {
 protected:
  // Ticks run only while AppActive is set, so the tests of the inactive loop clear it again in
  // their own body.
  void SetUp() override { game::AppActive = true; }
  void TearDown() override { game::AppActive = false; }

  // Starts the clock at `start`, sets it to passClocks[i] as pass i begins and posts a quit
  // on the pass after the last one. Returns the loop's exit code.
  int32_t Run(uint32_t start, const std::vector<uint32_t>& passClocks,
              game::LoopRest rest = game::LoopRest::BetweenTicks) {
    shell.now = start;
    size_t pass = 0;
    shell.onPeek = [&] {
      if (pass < passClocks.size()) shell.now = passClocks[pass];
      if (pass == passClocks.size()) shell.PostQuitMessage(0);
      ++pass;
    };
    const int32_t exitCode = game::RunMainLoop(
        [&] {
          tickClocks.push_back(shell.now);
          tickAccumulators.push_back(MainLoop.accumulator);
          if (onTick) onTick();
        },
        [&](float frames) {
          reports.push_back({shell.now, frames});
        },
        rest);
    shell.onPeek = nullptr;
    return exitCode;
  }

  fakes::FakeShell shell;
  // Optional; called after the tick is recorded, so tickClocks already counts the running tick.
  std::function<void()> onTick;
  std::vector<uint32_t> tickClocks;
  std::vector<int32_t> tickAccumulators;  // as each tick saw it, after its debit
  std::vector<Report> reports;
};

std::vector<uint32_t> OneMillisecondPerPass(uint32_t last) {
  std::vector<uint32_t> clocks;
  for (uint32_t ms = 1; ms <= last; ++ms) clocks.push_back(ms);
  return clocks;
}

TEST_F(MainLoopTest, TickPhaseRunsAtMostTwoTicksAndCapsTheBacklog) {
  struct Case {
    int32_t before;
    std::vector<int32_t> seenByTicks;
    int32_t after;
  };
  // A tick is due only above 1000, and the cap acts after the first debit: 5999 becomes 4999 and
  // stays, while 6000 becomes 5000, which is too much, and drops to 4000. Whole ticks are dropped,
  // so the remainder below 1000 survives.
  const Case cases[] = {
      {0, {}, 0},
      {1000, {}, 1000},
      {1001, {1}, 1},
      {2000, {1000}, 1000},
      {2500, {1500, 500}, 500},
      {3500, {2500, 1500}, 1500},
      {5999, {4999, 3999}, 3999},
      {6000, {4000, 3000}, 3000},
      {600000, {4000, 3000}, 3000},
      {INT32_TOP, {4647, 3647}, 3647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    game::MainLoopState state;
    state.accumulator = c.before;
    std::vector<int32_t> seen;
    game::RunDueTicks(state, [&] { seen.push_back(state.accumulator); });
    EXPECT_EQ(seen, c.seenByTicks);
    EXPECT_EQ(state.accumulator, c.after);
    EXPECT_EQ(state.frameCounter, static_cast<int32_t>(c.seenByTicks.size()));
  }
}

TEST_F(MainLoopTest, BacklogCapEqualsTakingOffOneTickAtATime) {
  // The 64-bit counter lets the last step go past INT32_TOP without overflow. For 9037 the debit
  // leaves 8037, and four more thousands come off to give 4037.
  for (int64_t value = 1001; value <= INT32_TOP; value = value * 3 + 7) {
    int64_t expected = value - 1000;
    while (expected >= 5000) expected -= 1000;
    game::MainLoopState state;
    state.accumulator = static_cast<int32_t>(value);
    int32_t seen = -1;
    game::RunDueTicks(state, [&] {
      if (seen < 0) seen = state.accumulator;
    });
    EXPECT_EQ(seen, expected) << value;
  }
}

TEST_F(MainLoopTest, InactiveTicksAreSpentWithoutRunning) {
  game::AppActive = false;
  game::MainLoopState state;
  // Two debits of 1000 are taken as for an active game, but neither calls the tick nor counts a
  // frame.
  state.accumulator = 2500;
  int ticks = 0;
  game::RunDueTicks(state, [&] { ++ticks; });
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(state.accumulator, 500);
  EXPECT_EQ(state.frameCounter, 0);
}

TEST_F(MainLoopTest, TenSecondGapRunsExactlyTwoTicks) {
  Run(0, {10000});
  EXPECT_EQ(tickAccumulators, (std::vector<int32_t>{4000, 3000}));
  EXPECT_EQ(MainLoop.accumulator, 3000);
}

TEST_F(MainLoopTest, PassWithoutTimeStepRunsNothing) {
  // After the gap 3000 are left, yet the passes at an unmoved clock run no tick.
  Run(0, {10000, 10000, 10000, 10001});
  EXPECT_EQ(tickClocks, (std::vector<uint32_t>{10000, 10000, 10001, 10001}));
  EXPECT_EQ(MainLoop.accumulator, 1060);
}

TEST_F(MainLoopTest, ClockStepsAcrossWrapAndHugeGapsEndInTheBacklogCap) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t now;
    std::vector<int32_t> seenByTicks;
  };
  // Clock steps are unsigned differences, so 0xFFFFFFF0 to 1 is 17 ms and adds 1020. From 35791395
  // ms on, 60 times the gap no longer fits an int32_t and the ticks see what INT32_TOP would give.
  // The first row leaves 20 behind, which the second must not inherit: each run starts from an
  // empty accumulator.
  const Case cases[] = {
      {"17 ms across the wrap", 0xFFFFFFF0u, 1, {20}},
      {"largest gap that fits", 0, 35791394, {4640, 3640}},  // 2147483640 added
      {"first gap that overflows", 0, 35791395, {4647, 3647}},
      {"2^31 ms", 0, 0x80000000u, {4647, 3647}},
      {"2^32 - 1 ms", 0, 0xFFFFFFFFu, {4647, 3647}},
      {"2^32 - 1 ms from mid-range", 0x12345678u, 0x12345677u, {4647, 3647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tickAccumulators.clear();
    Run(c.start, {c.now});
    EXPECT_EQ(tickAccumulators, c.seenByTicks);
    EXPECT_EQ(MainLoop.tickClock, c.now);
  }
}

TEST_F(MainLoopTest, ReportNeedsMoreThanOneSecond) {
  struct Case {
    uint32_t start;
    uint32_t offset;
    bool reported;
  };
  const Case cases[] = {
      {0, 1000, false},
      {0, 1001, true},
      {0xFFFFFE00u, 1000, false},  // the report clock wraps in between
      {0xFFFFFE00u, 1001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    SCOPED_TRACE(c.start);
    // The vector outlives a run, so a report from an earlier row would be counted here.
    reports.clear();
    // One tick at 17 ms, then a pass `offset` ms after the start.
    Run(c.start, {c.start + 17, c.start + c.offset});
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
    // The second pass runs two ticks after its report step, onto a counter reset or not.
    EXPECT_EQ(MainLoop.frameCounter, c.reported ? 2 : 3);
    if (c.reported) {
      EXPECT_EQ(reports[0].clock, c.start + c.offset);
      EXPECT_EQ(reports[0].frames, 1.0f);
      EXPECT_EQ(MainLoop.reportClock, c.start + c.offset);
    }
  }
}

TEST_F(MainLoopTest, OneMillisecondPerPassGivesSixtyTicksASecond) {
  Run(0, OneMillisecondPerPass(3100));
  ASSERT_GE(tickClocks.size(), 4u);
  EXPECT_EQ(tickClocks[0], 17u);
  // The first tick leaves 20, the second 40, and the third comes at 51 ms because 50 ms gives
  // exactly 1000, which is not enough. It leaves 60, so the fourth needs only 16 ms, and the cycle
  // of 50 ms repeats.
  const uint32_t rhythm[] = {17, 17, 16};
  for (size_t i = 1; i < tickClocks.size(); ++i) {
    ASSERT_EQ(tickClocks[i] - tickClocks[i - 1], rhythm[(i - 1) % 3]) << "tick " << i;
  }
  const auto inTwoSeconds = std::count_if(tickClocks.begin(), tickClocks.end(),
                                          [](uint32_t t) { return t >= 1000 && t < 3000; });
  EXPECT_EQ(inTwoSeconds, 120);
  // A report comes before its own pass's ticks, so it counts those since the last report's pass.
  ASSERT_EQ(reports.size(), 3u);
  // The tick at 1001 ms belongs to the second report: the first counts 59, the second 61 and the
  // third 60.
  uint32_t since = 0;
  for (size_t i = 0; i < reports.size(); ++i) {
    const uint32_t clock = reports[i].clock;
    EXPECT_EQ(clock, 1001u * (i + 1));
    const auto counted = std::count_if(tickClocks.begin(), tickClocks.end(),
                                       [&](uint32_t t) { return t >= since && t < clock; });
    EXPECT_EQ(reports[i].frames, static_cast<float>(counted)) << "report " << i;
    since = clock;
  }
}

TEST_F(MainLoopTest, InactiveLoopDrainsAndReportsZero) {
  game::AppActive = false;
  Run(0, OneMillisecondPerPass(2100));
  EXPECT_TRUE(tickClocks.empty());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].frames, 0.0f);
  EXPECT_EQ(reports[1].frames, 0.0f);
  // Spent at the normal rate: never more than one tick and one step's worth waiting.
  EXPECT_GE(MainLoop.accumulator, 0);
  EXPECT_LE(MainLoop.accumulator, 1060);
}

TEST_F(MainLoopTest, QuitFromFirstTickLetsTheSecondRun) {
  onTick = [&] {
    // The quit is only met at the next pass, before that pass looks at its clock of 20000, so no
    // third tick runs.
    if (tickClocks.size() == 1) shell.PostQuitMessage(7);
  };
  EXPECT_EQ(Run(0, {10000, 20000}), 7);
  EXPECT_EQ(tickClocks, (std::vector<uint32_t>{10000, 10000}));
}

TEST_F(MainLoopTest, ServesOneMessagePerPassAndNoTickMeanwhile) {
  for (int i = 0; i < 3; ++i) {
    platform::Message key;
    key.kind = platform::MessageKind::KeyDown;
    key.wParam = 0x41 + i;
    shell.queue.push_back(key);
  }
  // Passes 0-2 each serve a message; pass 3 is the first to look at the clock.
  Run(0, {100, 200, 300, 400});
  // The 400 ms waited are not lost: they arrive as one step of 24000, enough for both ticks of the
  // pass.
  EXPECT_EQ(tickClocks, (std::vector<uint32_t>{400, 400}));
  ASSERT_EQ(shell.dispatched.size(), 3u);  // the quit is not dispatched
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shell.dispatched[i].kind, platform::MessageKind::KeyDown);
    EXPECT_EQ(shell.dispatched[i].wParam, 0x41u + i);
  }
}

TEST_F(MainLoopTest, NeverRestingLoopWaitsForNothing) {
  Run(0, OneMillisecondPerPass(100), game::LoopRest::Never);
  EXPECT_TRUE(shell.waits.empty());
  EXPECT_EQ(tickClocks.size(), 5u);
}

// On a clock that moves a millisecond a pass, whatever the rests ask for, each rest ends at the
// very reading at which the next tick or report comes: never later, and no earlier.
TEST_F(MainLoopTest, EachRestEndsAtTheNextReadingThatTicksOrReports) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    game::AppActive = active;
    shell.waits.clear();
    tickClocks.clear();
    reports.clear();
    Run(0, OneMillisecondPerPass(3100));
    std::vector<uint32_t> due = tickClocks;
    for (const Report& report : reports) due.push_back(report.clock);
    std::sort(due.begin(), due.end());
    ASSERT_EQ(due.size(), active ? 185u + 3u : 3u);
    // Every idle pass rests once; the ones after the last thing due wait for a quit instead.
    ASSERT_EQ(shell.waits.size(), 3100u);
    for (const fakes::FakeShell::Wait& wait : shell.waits) {
      const auto next = std::upper_bound(due.begin(), due.end(), wait.clock);
      if (next == due.end()) break;
      ASSERT_EQ(wait.deadline, *next) << "rest at " << wait.clock;
    }
  }
}

// Held up ten seconds past the report it rested for, the inactive loop spends its rest up to
// that report and meets the rest as the one gap a polling loop held up as long would meet.
TEST_F(MainLoopTest, InactiveRestHeldUpPastItsDeadlineEndsInAGap) {
  game::AppActive = false;
  shell.onWait = [&](uint32_t deadline) {
    if (shell.waits.size() == 1) shell.now = deadline + 10000;
  };
  Run(0, {1, 11002, 11003});
  ASSERT_EQ(reports.size(), 2u);
  // Made while the rest is spent, for the reading 1001 it stands for.
  EXPECT_EQ(reports[0].clock, 11001u);
  EXPECT_EQ(MainLoop.reportClock, 11002u);
  EXPECT_EQ(shell.waits[1].clock, 11002u);
}

TEST_F(MainLoopTest, NextDueReadingIsTheFirstTickOrReport) {
  struct Case {
    int32_t accumulator;
    uint32_t tickClock;
    uint32_t reportClock;
    uint32_t due;
  };
  const Case cases[] = {
      {0, 100, 100, 117},                // 0 + 17 x 60 = 1020
      {40, 100, 100, 117},               // 40 + 16 x 60 = 1000 is not enough
      {41, 100, 100, 116},               // 41 + 16 x 60 = 1001
      {1000, 100, 100, 101},             //
      {1001, 100, 100, 101},             // a backlog runs as soon as the clock moves
      {3999, 100, 100, 101},             //
      {INT32_TOP, 100, 100, 101},        //
      {0, 1000, 5, 1006},                // the report at 5 + 1001 comes first
      {0, 1006, 5, 1007},                // overdue: at the next reading
      {0, 0xFFFFFFF8u, 0xFFFFFFF8u, 9},  // across the wrap
      {0, 480, 0xFFFFFE00u, 489},        // the report clock behind the wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accumulator);
    SCOPED_TRACE(c.tickClock);
    const game::MainLoopState state{c.accumulator, c.tickClock, 0, c.reportClock};
    EXPECT_EQ(game::NextDueReading(state), c.due);
  }
}

// The world around the loop, by the milliseconds since the start: the application activated or
// not, keys pressed, the process held up for a while (the machine asleep).
struct Happening {
  enum Kind { Activate, Deactivate, Key, HeldUp };
  uint32_t at;
  Kind kind;
  uint32_t value = 0;  // the key; the milliseconds held up
};

struct World {
  const char* name;
  uint32_t start;
  bool active;
  std::vector<Happening> happenings;  // in time order
  uint32_t end;                       // a quit is posted
};

// What the loop did in a world, in order, with the clock readings it did it at.
struct Outcome {
  std::vector<std::string> journal;
  game::MainLoopState last;
  size_t passes = 0;
};

std::vector<std::string>* Journal = nullptr;

void Activation(const platform::Message& message) {
  if (message.kind == platform::MessageKind::ActivateApp) game::AppActive = message.wParam != 0;
  Journal->push_back(fakes::Format("message %u %u", static_cast<unsigned>(message.kind),
                                   static_cast<unsigned>(message.wParam)));
}

class RestTest : public MainLoopTest {
 protected:
  // A millisecond passes with every pass, as for the replay's player. A loop that rests has its
  // waits end at their deadlines or at the next happening, whichever comes first.
  Outcome Play(const World& world, game::LoopRest rest) {
    Outcome outcome;
    Journal = &outcome.journal;
    game::AppActive = world.active;
    shell.now = world.start;
    shell.procedure = Activation;
    size_t next = 0;
    bool quit = false;
    auto elapsed = [&] { return shell.now - world.start; };
    shell.onPeek = [&] {
      ++outcome.passes;
      ++shell.now;
      for (; next < world.happenings.size() && world.happenings[next].at <= elapsed(); ++next) {
        const Happening& happening = world.happenings[next];
        const platform::MessageKind kind = happening.kind == Happening::Key
                                               ? platform::MessageKind::KeyDown
                                               : platform::MessageKind::ActivateApp;
        switch (happening.kind) {
          case Happening::Activate: shell.queue.push_back({nullptr, kind, 1, 0}); break;
          case Happening::Deactivate: shell.queue.push_back({nullptr, kind, 0, 0}); break;
          case Happening::Key: shell.queue.push_back({nullptr, kind, happening.value, 0}); break;
          case Happening::HeldUp: shell.now += happening.value; break;
        }
      }
      if (!quit && elapsed() >= world.end) {
        shell.PostQuitMessage(0);
        quit = true;
      }
    };
    shell.onWait = [&](uint32_t deadline) {
      uint32_t wake = std::min(deadline - world.start, world.end);
      if (next < world.happenings.size()) wake = std::min(wake, world.happenings[next].at);
      // The next pass brings the clock the last millisecond.
      if (wake > elapsed() + 1) shell.now = world.start + wake - 1;
    };
    game::RunMainLoop(
        [&] {
          outcome.journal.push_back(fakes::Format("tick %u %d", shell.now, MainLoop.accumulator));
        },
        [&](float frames) {
          outcome.journal.push_back(fakes::Format("report %u %.0f", shell.now, frames));
        },
        rest);
    outcome.last = MainLoop;
    shell.onPeek = nullptr;
    shell.onWait = nullptr;
    shell.procedure = nullptr;
    Journal = nullptr;
    return outcome;
  }
};

// Resting moves nothing: the loop that waits runs every tick, report and message at the reading
// the loop that polls all along does, catch-up included, in a small share of the passes.
TEST_F(RestTest, TicksReportsAndMessagesComeAtTheReadingsOfTheLoopThatNeverRests) {
  using H = Happening;
  const World worlds[] = {
      {"three seconds of play", 0, true, {}, 3100},
      {"across the clock's wrap", 0xFFFFF000u, true, {}, 8000},
      {"keys while playing",
       7,
       true,
       {{100, H::Key, 65}, {100, H::Key, 66}, {517, H::Key, 67}},
       2000},
      {"activated late, away and back",
       0,
       false,
       {{2500, H::Activate}, {4321, H::Deactivate}, {7777, H::Activate}},
       9000},
      {"activated on report readings",
       0,
       false,
       {{1001, H::Activate}, {2002, H::Deactivate}},
       4000},
      {"away for less than a tick", 0, true, {{1000, H::Deactivate}, {1005, H::Activate}}, 2000},
      {"minimised for half a minute", 0, false, {{30000, H::Activate}}, 31000},
      {"held up while playing", 0, true, {{500, H::HeldUp, 10000}}, 12000},
      {"held up while away",
       0,
       true,
       {{300, H::Deactivate}, {800, H::HeldUp, 20000}, {21500, H::Activate}},
       23000},
      {"held up past the clock's top", 0, true, {{300, H::HeldUp, 0xF0000000u}}, 0xF0001000u},
  };
  for (const World& world : worlds) {
    SCOPED_TRACE(world.name);
    const Outcome polled = Play(world, game::LoopRest::Never);
    const Outcome rested = Play(world, game::LoopRest::BetweenTicks);
    EXPECT_EQ(rested.journal, polled.journal);
    // The tick clock and the accumulator are those of the last reading, which the loop that
    // rests does not make in the last stretch without a tick.
    EXPECT_EQ(rested.last.frameCounter, polled.last.frameCounter);
    EXPECT_EQ(rested.last.reportClock, polled.last.reportClock);
    EXPECT_LT(rested.passes * 5, polled.passes);
  }
}

// While inactive the loop rests until a message comes or the report is due, a second apart;
// once activated it takes up the ticks where they fall, without catch-up.
TEST_F(RestTest, InactiveLoopWakesOnlyForTheReportAndResumesWithoutCatchUp) {
  const World world{"away ten seconds", 0, false, {{10000, Happening::Activate}}, 10100};
  const Outcome outcome = Play(world, game::LoopRest::BetweenTicks);
  std::vector<uint32_t> inactiveDeadlines;
  for (const fakes::FakeShell::Wait& wait : shell.waits) {
    if (wait.clock < 10000) inactiveDeadlines.push_back(wait.deadline);
  }
  ASSERT_EQ(inactiveDeadlines.size(), 10u);
  for (size_t i = 0; i < inactiveDeadlines.size(); ++i) {
    EXPECT_EQ(inactiveDeadlines[i], 1001u * (i + 1)) << i;
  }
  const std::vector<std::string> expected = {
      "report 1001 0", "report 2002 0",  "report 3003 0", "report 4004 0", "report 5005 0",
      "report 6006 0", "report 7007 0",  "report 8008 0", "report 9009 0", "message 4 1",
      "tick 10001 60", "report 10010 1", "tick 10017 20", "tick 10034 40", "tick 10051 60",
      "tick 10067 20", "tick 10084 40"};
  EXPECT_EQ(outcome.journal, expected);
}

}  // namespace
