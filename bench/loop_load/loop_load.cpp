// How much of a core the running game takes and how punctually it ticks: the game started as
// the program starts it (window mode, the SDL backend on whatever display there is) and run
// by its own loop, in the title or in a full garden at normal speed. After a settling time it
// measures for a number of seconds and then asks the game to end, as a signal would. What the
// window meanwhile goes through (unfocused, minimised) is up to whoever runs it; see
// loop_load.sh. Prints one line:
//   the seconds measured; the process's CPU time over them (all its threads, /proc/self/stat)
//   as a share of one core; the ticks that started in them; how late the ticks started after
//   the clock first showed the reading that made them due (max, 99th percentile, mean); in
//   the garden, the living plants at the first and last of those ticks.
//
//   loop_load title|garden [--seconds N] [--settle N]
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "tools/sample/sample_frame.h"

namespace {

constexpr const char* USAGE = "usage: loop_load title|garden [--seconds N] [--settle N]";

struct Options {
  bool garden = false;
  double seconds = 10;
  double settle = 3;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  const std::string_view scene = argv[1];
  if (scene != "title" && scene != "garden") return false;
  options.garden = scene == "garden";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    double* value = option == "--seconds"  ? &options.seconds
                    : option == "--settle" ? &options.settle
                                           : nullptr;
    if (value == nullptr) return false;
    char* end = nullptr;
    *value = std::strtod(argv[i + 1], &end);
    if (*end != '\0' || *value <= 0) return false;
  }
  return argc % 2 == 0;
}

// CPU time of the whole process so far, every thread counted, in seconds.
double ProcessCpuSeconds() {
  std::ifstream file("/proc/self/stat");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  // The fields after the command's closing parenthesis, the first of them field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) user = std::stoull(field);
    if (n == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// When each reading of the game's millisecond clock first showed, on the performance counter.
// SDL derives both from the same clock and its readings repeat their spacing every second
// (not all are a millisecond apart), so a second watched gives every later edge. A watcher
// held up sees an edge late, never early: the earliest sighting over a few seconds counts.
class ClockEdges {
 public:
  // Spins for three seconds.
  void Watch() {
    const uint64_t second = SDL_GetPerformanceFrequency();
    edges_.assign(1000, UINT64_MAX);
    uint64_t last = SDL_GetTicks64();
    first_ = last + 1;
    while (last < first_ + WATCHED_MS) {
      const uint64_t counter = SDL_GetPerformanceCounter();
      const uint64_t reading = SDL_GetTicks64();
      for (uint64_t r = last + 1; r <= reading; ++r) {
        const uint64_t since = r - first_;
        uint64_t& edge = edges_[since % 1000];
        edge = std::min(edge, counter - since / 1000 * second);
      }
      last = reading;
    }
  }

  uint64_t Edge(uint64_t reading) const {
    const uint64_t since = reading - first_;
    return edges_[since % 1000] + since / 1000 * SDL_GetPerformanceFrequency();
  }

 private:
  static constexpr uint64_t WATCHED_MS = 3000;
  uint64_t first_ = 0;
  std::vector<uint64_t> edges_;
};

struct TickRecord {
  uint64_t counter;     // as the tick began
  uint32_t clock;       // the reading of the pass that ran it
  int32_t accumulator;  // after its debit
  int32_t plants;
};

int32_t LivingPlants() {
  int32_t living = 0;
  for (const auto& row : game::GardenGrid) {
    for (const game::GardenCell& cell : row) living += cell.stage != game::STAGE_EMPTY;
  }
  return living;
}

// The sample garden with every cell planted and no plant older than stage 4, so that none is
// spent in the seconds measured: at normal speed a stage lasts four seconds.
void FillGarden() {
  sample::PlantSampleGarden(1);
  for (auto& row : game::GardenGrid) {
    for (game::GardenCell& cell : row) cell.stage %= 5;
  }
  game::Scene = game::SceneKind::Garden;
  game::GrowthSpeed = 0;
}

struct Span {
  uint64_t from = 0, to = 0;  // performance counter
  double cpuFrom = 0, cpuTo = 0;
};

// Settles, measures, then asks the game to end; on a thread of its own, which sleeps throughout.
std::thread StartMeasuring(const Options& options, Span& span) {
  return std::thread([&options, &span] {
    using Seconds = std::chrono::duration<double>;
    std::this_thread::sleep_for(Seconds(options.settle));
    span.from = SDL_GetPerformanceCounter();
    span.cpuFrom = ProcessCpuSeconds();
    std::this_thread::sleep_for(Seconds(options.seconds));
    span.to = SDL_GetPerformanceCounter();
    span.cpuTo = ProcessCpuSeconds();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
}

void PrintFigures(const std::vector<TickRecord>& ticks, const Span& span, const ClockEdges& edges,
                  bool garden) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double seconds = static_cast<double>(span.to - span.from) / frequency;
  std::vector<double> late;  // milliseconds
  size_t counted = 0;
  int32_t plantsFirst = -1, plantsLast = -1;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const TickRecord& tick = ticks[i];
    if (tick.counter < span.from || tick.counter >= span.to) continue;
    ++counted;
    if (plantsFirst < 0) plantsFirst = tick.plants;
    plantsLast = tick.plants;
    // Only a pass's first tick after a pass that left no backlog was due at a reading that
    // its accumulator tells: each millisecond past it left 60 more.
    if (i == 0 || ticks[i - 1].clock == tick.clock || ticks[i - 1].accumulator > 1000) continue;
    if (tick.accumulator < 1 || tick.accumulator > 1000) continue;
    const uint32_t due = tick.clock - static_cast<uint32_t>((tick.accumulator - 1) / 60);
    const double behind = static_cast<double>(tick.counter) - static_cast<double>(edges.Edge(due));
    late.push_back(behind / frequency * 1000.0);
  }
  std::sort(late.begin(), late.end());
  double sum = 0;
  for (double ms : late) sum += ms;
  const auto at = [&](double share) {
    return late.empty() ? 0.0
                        : late[static_cast<size_t>(share * static_cast<double>(late.size() - 1))];
  };
  std::printf(
      "%5.2f s  cpu %5.2f %% of a core  %4zu ticks  late max %5.2f ms, 99%% %5.2f ms, "
      "mean %5.2f ms",
      seconds, 100.0 * (span.cpuTo - span.cpuFrom) / seconds, counted, at(1.0), at(0.99),
      late.empty() ? 0.0 : sum / static_cast<double>(late.size()));
  if (garden && counted > 0) std::printf("  plants %d..%d", plantsFirst, plantsLast);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr, "%s\n", USAGE);
    return 2;
  }
  platform::sdl::SdlBackend backend;
  if (!backend.DisplayAvailable()) {
    std::fprintf(stderr, "loop_load: no display\n");
    return 1;
  }
  ClockEdges edges;
  edges.Watch();
  game::ScreenMode = game::ScreenModeKind::Window;
  if (!game::StartUp()) {
    std::fprintf(stderr, "loop_load: the game did not start\n");
    return 1;
  }
  if (options.garden) FillGarden();
  std::vector<TickRecord> ticks;
  ticks.reserve(static_cast<size_t>((options.settle + options.seconds + 5) * 60));
  Span span;
  std::thread measuring = StartMeasuring(options, span);
  game::RunMainLoop(
      [&ticks] {
        ticks.push_back({SDL_GetPerformanceCounter(), game::MainLoop.tickClock,
                         game::MainLoop.accumulator, LivingPlants()});
        game::RunTick();
      },
      game::ReportFrameRate);
  measuring.join();
  game::ShutDown();
  PrintFigures(ticks, span, edges, options.garden);
  return 0;
}
