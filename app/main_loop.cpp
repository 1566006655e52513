#include "app/main_loop.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/shell_state.h"
#include "platform/shell.h"

namespace game {

MainLoopState MainLoop;

namespace {

constexpr int32_t TICK_COST = 1000;
constexpr int32_t BACKLOG_LIMIT = 5000;
constexpr int32_t REPORT_INTERVAL_MS = 1000;
constexpr int32_t MAX_TICKS_PER_PASS = 2;

// After the machine slept the gap times 60 can leave the accumulator's range; holding it at
// the top lets the backlog cap bring it back to a few ticks like any other long gap.
int32_t AddElapsed(int32_t accumulator, uint32_t elapsedMs) {
  const int64_t sum = int64_t{accumulator} + int64_t{elapsedMs} * TICKS_PER_SECOND;
  constexpr int64_t top = std::numeric_limits<int32_t>::max();
  return sum > top ? static_cast<int32_t>(top) : static_cast<int32_t>(sum);
}

// The report step and the tick phase of a pass whose clock moved; `reading` is the report's.
void ReportAndTick(MainLoopState& state, uint32_t reading, const TickOperation& tick,
                   const ReportOperation& report) {
  if (static_cast<int32_t>(reading - state.reportClock) > REPORT_INTERVAL_MS) {
    report(static_cast<float>(state.frameCounter));
    state.frameCounter = 0;
    state.reportClock = reading;
  }
  RunDueTicks(state, tick);
}

// One idle pass: advance the tick clock, report once a second, run the due ticks.
void RunIdlePass(MainLoopState& state, const TickOperation& tick, const ReportOperation& report) {
  platform::Shell& shell = platform::GetShell();
  const uint32_t now = shell.Milliseconds();
  if (now == state.tickClock) return;
  // Unsigned difference: a step across the clock's wrap counts as the small step it is.
  state.accumulator = AddElapsed(state.accumulator, now - state.tickClock);
  state.tickClock = now;
  ReportAndTick(state, shell.Milliseconds(), tick, report);
}

// Milliseconds from the tick clock to the first reading at which a tick falls due. A backlog
// of more than a tick is due as soon as the clock moves.
uint32_t TickAhead(const MainLoopState& state) {
  const int64_t missing = int64_t{TICK_COST} - state.accumulator;
  return missing < 0 ? 1 : static_cast<uint32_t>(missing / TICKS_PER_SECOND) + 1;
}

// Milliseconds from the tick clock to the first reading at which the report falls due.
uint32_t ReportAhead(const MainLoopState& state) {
  const uint32_t due = state.reportClock + uint32_t{REPORT_INTERVAL_MS + 1};
  const int32_t ahead = static_cast<int32_t>(due - state.tickClock);
  return ahead > 0 ? static_cast<uint32_t>(ahead) : 1;
}

// Waits for a message or the next reading at which something falls due. While inactive the
// ticks are spent unrun, so only the report needs the clock; the milliseconds rested are then
// spent one by one as a loop polling all along would have spent them, so that the game resumes
// without a burst of catch-up ticks.
void Rest(MainLoopState& state, const TickOperation& tick, const ReportOperation& report) {
  platform::Shell& shell = platform::GetShell();
  if (AppActive) {
    shell.WaitMessageUntil(NextDueReading(state));
    return;
  }
  const uint32_t ahead = ReportAhead(state);
  shell.WaitMessageUntil(state.tickClock + ahead);
  // Held up past the deadline (the machine asleep), a polling loop would have met a gap too.
  const uint32_t rested = std::min(shell.Milliseconds() - state.tickClock, ahead);
  for (uint32_t ms = 0; ms < rested; ++ms) {
    state.accumulator = AddElapsed(state.accumulator, 1);
    ++state.tickClock;
    ReportAndTick(state, state.tickClock, tick, report);
  }
}

}  // namespace

void RunDueTicks(MainLoopState& state, const TickOperation& tick) {
  int32_t count = 0;
  while (state.accumulator > TICK_COST) {
    if (++count > MAX_TICKS_PER_PASS) break;
    state.accumulator -= TICK_COST;
    // Same as taking off 1000 at a time until below 5000, without looping over a huge backlog.
    if (state.accumulator >= BACKLOG_LIMIT) {
      state.accumulator =
          BACKLOG_LIMIT - TICK_COST + (state.accumulator - BACKLOG_LIMIT) % TICK_COST;
    }
    if (AppActive) {
      tick();
      ++state.frameCounter;
    }
  }
}

uint32_t NextDueReading(const MainLoopState& state) {
  return state.tickClock + std::min(TickAhead(state), ReportAhead(state));
}

int32_t RunMainLoop(const TickOperation& tick, const ReportOperation& report, LoopRest rest) {
  platform::Shell& shell = platform::GetShell();
  platform::Message message{};
  const uint32_t start = shell.Milliseconds();
  MainLoop = MainLoopState{0, start, 0, start};

  for (;;) {
    if (shell.PeekMessage(message)) {
      if (message.kind == platform::MessageKind::Quit) return static_cast<int32_t>(message.wParam);
      shell.DispatchMessage(message);
      continue;  // one message per pass; ticks wait until the queue is empty
    }
    RunIdlePass(MainLoop, tick, report);
    if (rest == LoopRest::BetweenTicks) Rest(MainLoop, tick, report);
  }
}

}  // namespace game
