// The program of a build without a display backend: it plays replays and nothing else.
#include <cstdio>

#include "program/replay.h"

int main(int argc, char** argv) {
  if (program::ReplayRequested(argc, argv)) return program::RunReplay(argc, argv);
  std::fprintf(stderr,
               "garden: this build has no display backend; it plays replays only: "
               "garden --replay SCRIPT [--seed N]\n");
  return 0;
}
