#include "core/data_folder.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/shell_state.h"

// Where the installed data lies seen from the installed program's folder: the build works it
// out from the install folders it was configured with, so a copied prefix still finds it.
#ifndef GARDEN_INSTALLED_DATA
#define GARDEN_INSTALLED_DATA "../share/hanabatake"
#endif

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* ATLAS_FILE = "files/system.dds";

bool Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && (*path)[0] == '/';
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// HOME as the shell has it; without a usable one, the account's entry, as a login would set it.
std::optional<std::string> HomeFolder() {
  if (std::optional<std::string> home = Environment("HOME"); Absolute(home)) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr)
    return std::nullopt;
  return std::string(found->pw_dir);
}

// The installed data beside this program, when there is a files/ folder there.
std::string InstalledData() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path data = (program.parent_path() / GARDEN_INSTALLED_DATA).lexically_normal();
  if (!fs::is_directory(data / "files", error)) return {};
  return data.string();
}

// Any entry by that name, even one that cannot be read: the game then reports it as always.
bool Present(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

}  // namespace

DataFolders ChooseDataFolders(const DataFolderFacts& facts) {
  if (facts.chosen) return {*facts.chosen, facts.installed};
  if (facts.workingFolderHoldsAtlas) return {};
  if (Absolute(facts.dataHome)) return {Join(*facts.dataHome, PROGRAM_NAME), facts.installed};
  if (Absolute(facts.home))
    return {Join(*facts.home, std::string(".local/share/") + PROGRAM_NAME), facts.installed};
  return {"", facts.installed};
}

DataFolders FindDataFolders(const std::optional<std::string>& chosen) {
  DataFolderFacts facts;
  facts.chosen = chosen;
  facts.workingFolderHoldsAtlas = Present(ATLAS_FILE);
  facts.dataHome = Environment("XDG_DATA_HOME");
  facts.home = HomeFolder();
  facts.installed = InstalledData();
  return ChooseDataFolders(facts);
}

void UseDataFolders(const DataFolders& folders) { CoreLayer.dataFolders = folders; }

const DataFolders& CurrentDataFolders() { return CoreLayer.dataFolders; }

std::string FindDataFile(const std::string& name) {
  const std::string own = OwnDataFile(name);
  const std::string& installedFolder = CurrentDataFolders().installed;
  if (installedFolder.empty() || Present(own)) return own;
  const std::string installed = Join(installedFolder, name);
  return Present(installed) ? installed : own;
}

std::string OwnDataFile(const std::string& name) { return Join(CurrentDataFolders().own, name); }

std::string DescribeDataFolders(const DataFolders& folders) {
  const std::string own =
      folders.own.empty() ? "files/ of the working folder" : Join(folders.own, "files/");
  if (folders.installed.empty())
    return "Files: the save file sf.dat and the atlas in " + own + "\n";
  return "Files: the save file sf.dat in " + own + "; the atlas from there, else from " +
         Join(folders.installed, "files/") + "\n";
}

bool MakeParentFolders(const std::string& path) {
  fs::path folder;
  for (const fs::path& part : fs::path(path).parent_path()) {
    folder /= part;
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return false;
  }
  return true;
}

}  // namespace game
