#include "app/main_loop.h"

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

// One idle pass: advance the tick clock, report once a second, run the due ticks.
void RunIdlePass(MainLoopState& state, const TickOperation& tick, const ReportOperation& report) {
  platform::Shell& shell = platform::GetShell();
  const uint32_t now = shell.Milliseconds();
  if (now == state.tickClock) return;
  // Unsigned difference: a step across the clock's wrap counts as the small step it is.
  state.accumulator = AddElapsed(state.accumulator, now - state.tickClock);
  state.tickClock = now;

  const uint32_t reading = shell.Milliseconds();
  if (static_cast<int32_t>(reading - state.reportClock) > REPORT_INTERVAL_MS) {
    report(static_cast<float>(state.frameCounter));
    state.frameCounter = 0;
    state.reportClock = reading;
  }

  RunDueTicks(state, tick);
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

int32_t RunMainLoop(const TickOperation& tick, const ReportOperation& report) {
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
  }
}

}  // namespace game
