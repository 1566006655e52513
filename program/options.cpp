#include "program/options.h"

#include <cstdio>
#include <string>

namespace program {

std::optional<int> TakeCommandLine(int argc, char** argv, game::CommandLine& line) {
  std::string fault;
  if (!game::ParseCommandLine(argc, argv, line, fault)) {
    std::fprintf(stderr, "garden: %s\n%s", fault.c_str(), game::USAGE);
    return EXIT_UNUSABLE;
  }
  if (line.help || line.version) {
    std::fputs(line.help ? game::USAGE : game::VERSION_LINE, stdout);
    // A help that never arrived (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "garden: standard output cannot be written\n");
    return EXIT_CANNOT_RUN;
  }
  return std::nullopt;
}

}  // namespace program
