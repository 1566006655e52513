#pragma once
// The game's only loop: serves window messages one at a time and, between them, runs
// fixed 60-per-second ticks off the millisecond clock.
#include <cstdint>
#include <functional>

namespace game {

constexpr int32_t TICKS_PER_SECOND = 60;

// Pacing state of the loop. The accumulator counts thousandths of a tick: one tick
// costs 1000, and every millisecond adds TICKS_PER_SECOND.
struct MainLoopState {
  int32_t accumulator = 0;
  uint32_t tickClock = 0;    // clock reading at which the accumulator was last advanced
  int32_t frameCounter = 0;  // ticks run since the last report
  uint32_t reportClock = 0;  // clock reading of the last report
};

// The loop's state, kept after the loop ends so that it can be inspected.
extern MainLoopState MainLoop;

// Whether the loop waits when no message is waiting and nothing is due: until the next tick
// or report falls due while the application is active, else for a message or the report.
// A loop whose clock moves only as it is polled (the replay's) never waits.
enum class LoopRest : uint8_t { BetweenTicks, Never };

using TickOperation = std::function<void()>;
using ReportOperation = std::function<void(float)>;

// Runs ticks while more than one is due, at most two, each costing 1000 and leaving a
// backlog below 5000. While the application is inactive the due ticks are spent unrun.
void RunDueTicks(MainLoopState& state, const TickOperation& tick);

// The first clock reading at which a tick or the report falls due.
uint32_t NextDueReading(const MainLoopState& state);

// Runs until a quit message is fetched and returns its exit code. `tick` runs once per due
// tick while the application is active; `report` gets the ticks run in each second. Resting
// moves no tick: a tick runs at the reading it would if the loop polled all the time.
int32_t RunMainLoop(const TickOperation& tick, const ReportOperation& report,
                    LoopRest rest = LoopRest::BetweenTicks);

}  // namespace game
