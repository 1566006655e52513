/*
 * Drives the main loop with a scripted clock and checks when ticks run, what they leave in the
 * accumulator and when the frame count is reported. Each millisecond adds 60 to the accumulator
 * and a tick costs 1000, which gives 60 ticks a second. Some tests call RunDueTicks on a state of
 * their own. The others go through Run, which moves the fake clock as passes begin and records
 * ticks and reports in the fixture, and may then read the global MainLoop as the loop left it.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "core/shell_state.h"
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
  int32_t Run(uint32_t start, const std::vector<uint32_t>& passClocks) {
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
        });
    // The hook refers to the local `pass` and to the caller's vector, so it must not outlive this
    // call.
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

}  // namespace
