#include "program/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/replay_script.h"
#include "app/startup.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "gfx/text.h"
#include "platform/image/image.h"
#include "platform/image/png.h"
#include "platform/null/null_backend.h"
#include "platform/text/font.h"
#include "program/record.h"
#include "program/screenshot.h"

namespace program {
namespace {

constexpr uint32_t DEFAULT_SEED = 1;

int Unusable(const std::string& message) {
  std::fprintf(stderr, "garden: %s\n", message.c_str());
  return REPLAY_UNUSABLE;
}

// A folder or a device that cannot be read counts as unreadable, not as an empty script. At
// most `limit` bytes and one more, so that a longer file, or one without end, shows.
bool ReadWholeFile(const std::string& path, size_t limit, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  size_t got = 0;
  while (text.size() <= limit &&
         (got = std::fread(buffer, 1, std::min(sizeof buffer, limit + 1 - text.size()), file)) > 0)
    text.append(buffer, got);
  const bool read = std::ferror(file) == 0;
  const int fault = errno;
  std::fclose(file);
  errno = fault;
  return read;
}

bool IsAfterTick(const game::ReplayEvent& event) {
  return event.action == game::ReplayAction::Shot || event.action == game::ReplayAction::Quit ||
         event.action == game::ReplayAction::Memory;
}

// Plays a script into the running game. Before each tick: its input events, each key as a
// message of a loop pass of its own; then a millisecond passes with every pass that finds the
// queue empty, as it would for a player, and the loop decides when the tick is due. After it:
// its shots, and the quit after the last tick.
class Player {
 public:
  Player(platform::null::NullBackend& backend, const game::ReplayScript& script,
         const ShotWriter& writeShot)
      : backend_(backend), script_(script), writeShot_(writeShot) {}

  uint32_t TicksRun() const { return ticksRun_; }

  // Whether the game quit before some event could act: an input or a key not given, or a shot
  // or a memory line of a tick that never ran. A quit the game came to first is no loss.
  bool LeftUnplayed() const {
    const auto& events = script_.events;
    for (size_t i = before_; i < events.size(); ++i) {
      if (!IsAfterTick(events[i])) return true;
    }
    // Every event from after_ on belongs to a tick that did not run.
    for (size_t i = after_; i < events.size(); ++i) {
      if (IsAfterTick(events[i]) && events[i].action != game::ReplayAction::Quit) return true;
    }
    return false;
  }

  void Start() {
    // As a desktop activates a window it has just shown.
    backend_.shell.queue.push_back({game::MainWindow, platform::MessageKind::ActivateApp, 1, 0});
    backend_.shell.onPeek = [this] { BeforePass(); };
    if (script_.lastTick == 0) Finish();
  }

  void AfterTick() {
    ++ticksRun_;
    const auto& events = script_.events;
    for (; after_ < events.size() && events[after_].tick <= ticksRun_; ++after_) {
      const game::ReplayEvent& event = events[after_];
      if (event.action == game::ReplayAction::Shot) WriteShot(event);
      if (event.action == game::ReplayAction::Memory) ReportMemory();
    }
    if (ticksRun_ == script_.lastTick) Finish();
  }

 private:
  void Finish() {
    finished_ = true;
    platform::GetShell().PostQuitMessage(0);
  }

  void BeforePass() {
    if (finished_ || !backend_.shell.queue.empty()) return;
    const uint32_t next = ticksRun_ + 1;
    const auto& events = script_.events;
    for (; before_ < events.size() && events[before_].tick <= next; ++before_) {
      const game::ReplayEvent& event = events[before_];
      if (IsAfterTick(event)) continue;
      Apply(event);
      if (event.action == game::ReplayAction::Key) {
        ++before_;
        return;  // served by this very pass
      }
    }
    // One millisecond is worth less than a tick, so no pass finds two due: every tick gets
    // its own input first.
    ++backend_.shell.now;
  }

  void Apply(const game::ReplayEvent& event) {
    using game::ReplayAction;
    switch (event.action) {
      case ReplayAction::Move:
        if (auto* window = backend_.windows.Find(game::MainWindow)) {
          window->cursorX = event.x;
          window->cursorY = event.y;
        }
        break;
      case ReplayAction::Press:
      case ReplayAction::Release:
        backend_.input.mouseButtons[event.code] = event.action == ReplayAction::Press ? 1 : 0;
        break;
      case ReplayAction::Hold:
      case ReplayAction::Lift:
        backend_.input.keys[event.code] =
            event.action == ReplayAction::Hold ? platform::KEY_DOWN : 0;
        break;
      case ReplayAction::Key:
        backend_.shell.queue.push_back(
            {game::MainWindow, platform::MessageKind::KeyDown, event.code, 0});
        break;
      case ReplayAction::Wheel:
        // Turns add up as the devices add them, held at the ends.
        backend_.input.wheel = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{backend_.input.wheel} + event.x, INT32_MIN, INT32_MAX));
        break;
      case ReplayAction::Shot:
      case ReplayAction::Quit:
      case ReplayAction::Memory:
      case ReplayAction::Seed:
      case ReplayAction::Screen: break;
    }
  }

  // One line a long run can be watched by: the resident size as the kernel counts it, and
  // each font's string cache (strings/texels), which must stay within its bounds.
  void ReportMemory() const {
    long pages = -1;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      long size = 0;
      if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2) pages = -1;
      std::fclose(statm);
    }
    const long kilobytes = pages < 0 ? -1 : pages * (::sysconf(_SC_PAGESIZE) / 1024);
    std::string caches;
    for (platform::Font* font : game::Fonts) {
      const platform::text::FontCacheStats stats =
          font != nullptr ? platform::text::FontCache(font) : platform::text::FontCacheStats{};
      // Appended piece by piece: GCC 12's Release build takes " " + string for an overlapping copy.
      caches += ' ';
      caches += std::to_string(stats.strings);
      caches += '/';
      caches += std::to_string(stats.texels);
    }
    std::fprintf(stderr,
                 "garden: memory after tick %u: resident %ld kB; font caches (strings/texels)%s\n",
                 ticksRun_, kilobytes, caches.c_str());
  }

  // The path is handed to the file system as written, relative to the working folder.
  void WriteShot(const game::ReplayEvent& event) const {
    platform::image::Image frame;
    std::string why = "no frame to shoot";
    if (!CaptureFrame(frame) || !writeShot_(event.path, frame, &why)) {
      std::fprintf(stderr, "garden: line %d: the shot of tick %u could not be written to %s: %s\n",
                   event.line, event.tick, event.path.c_str(), why.c_str());
    }
  }

  platform::null::NullBackend& backend_;
  const game::ReplayScript& script_;
  const ShotWriter& writeShot_;
  uint32_t ticksRun_ = 0;
  size_t before_ = 0, after_ = 0;  // the next event to apply before, and after, a tick
  bool finished_ = false;
};

}  // namespace

bool WritePngShot(const std::string& path, const platform::image::Image& frame, std::string* why) {
  return platform::image::WritePng(path.c_str(), frame, why);
}

int RunReplay(const game::CommandLine& line, const ShotWriter& writeShot) {
  std::string text;
  if (!ReadWholeFile(line.replay, game::MAX_REPLAY_SCRIPT_BYTES, text)) {
    return Unusable("cannot read the replay script " + line.replay + ": " + std::strerror(errno));
  }
  if (text.size() > game::MAX_REPLAY_SCRIPT_BYTES)
    return Unusable("the replay script " + line.replay + " is over 64 MiB, more than any game");
  game::ReplayScript script;
  game::ReplayError error;
  if (!game::ParseReplayScript(text, script, error)) {
    return Unusable(line.replay + ":" + std::to_string(error.line) + ": " + error.message);
  }

  platform::null::NullBackend backend;
  // F12 in a script takes the player's picture again, as the game did.
  const ScreenshotKey screenshots;
  Recording recording;
  std::string fault;
  if (!line.record.empty() && !recording.Start(line.record, fault)) return Unusable(fault);
  // As the dialog would have chosen.
  game::ScreenMode = script.screen;
  if (!game::StartUp()) return 0;
  // The window's creation seeded from the time; a replay needs the same draws everywhere.
  game::SeedRandom(line.seed.value_or(script.seed.value_or(DEFAULT_SEED)));

  Player player(backend, script, writeShot);
  player.Start();
  // The player moves the clock a millisecond a pass; a wait would move it on past the script.
  const int32_t exitCode = game::RunMainLoop(
      [&player] {
        game::RunTick();
        player.AfterTick();
      },
      [](float ticks) { game::FormatTextSlot(0, ticks); }, game::LoopRest::Never);
  if (player.LeftUnplayed()) {
    std::fprintf(stderr, "garden: the game quit after tick %u; the script went on to tick %u\n",
                 player.TicksRun(), script.lastTick);
  }
  backend.shell.onPeek = nullptr;
  game::ShutDown();
  return exitCode;
}

}  // namespace program
