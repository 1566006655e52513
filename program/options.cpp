#include "program/options.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/data_folder.h"

namespace program {

namespace {

int Refuse(const std::string& fault) {
  std::fprintf(stderr, "garden: %s\n%s", fault.c_str(), game::USAGE);
  return EXIT_UNUSABLE;
}

}  // namespace

std::optional<int> TakeCommandLine(int argc, char** argv, game::CommandLine& line) {
  std::string fault;
  if (!game::ParseCommandLine(argc, argv, line, fault)) return Refuse(fault);
  if (line.help || line.version) {
    std::fputs(line.help ? game::USAGE : game::VERSION_LINE, stdout);
    // What the game played would use; --help ends the reading, so no --data-dir after it.
    if (line.help) {
      std::optional<std::string> chosen;
      if (!line.dataFolder.empty()) chosen = line.dataFolder;
      std::fputs(game::DescribeDataFolders(game::FindDataFolders(chosen)).c_str(), stdout);
    }
    // A help that never arrived (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "garden: standard output cannot be written\n");
    return EXIT_CANNOT_RUN;
  }
  if (!line.dataFolder.empty()) {
    struct stat info;
    if (::stat(line.dataFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return Refuse("--data-dir '" + line.dataFolder + "' is not a folder");
    game::UseDataFolders({line.dataFolder, {}});
  }
  return std::nullopt;
}

}  // namespace program
