// The program of a build without a display backend: it plays replays and nothing else.
#include <cstdio>

#include "program/options.h"
#include "program/replay.h"

int main(int argc, char** argv) {
  game::CommandLine line;
  if (const std::optional<int> ended = program::TakeCommandLine(argc, argv, line)) return *ended;
  if (!line.replay.empty()) return program::RunReplay(line);
  std::fprintf(stderr,
               "garden: this build has no display backend; it plays replays only: "
               "garden --replay SCRIPT [--seed N]\n");
  return program::EXIT_CANNOT_RUN;
}
