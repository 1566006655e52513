// Hostile replay scripts: the parser either reads a script whose events are in tick order with
// their lines counted from 1, or refuses it with the line it stopped at; it never reads past
// the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  game::ReplayScript script;
  game::ReplayError error;
  if (!game::ParseReplayScript(text, script, error)) {
    if (error.line < 1 || error.message.empty()) __builtin_trap();
    return 0;
  }
  uint32_t tick = 0;
  for (const game::ReplayEvent& event : script.events) {
    if (event.tick < tick || event.line < 1 || event.tick > script.lastTick) __builtin_trap();
    tick = event.tick;
  }
  return 0;
}
