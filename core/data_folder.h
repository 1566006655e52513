#pragma once
// Where the game's files are. The game names each one relative to a folder that holds files/
// ("files/sf.dat"); this says which folder that is. A fresh program uses the working folder,
// exactly as the game always has.
#include <optional>
#include <string>

namespace game {

// The command the game is installed as, and the name of its folders under the data folders.
constexpr const char* PROGRAM_NAME = "hanabatake";

struct DataFolders {
  // Holds the player's files/: the save file, and an atlas or icons put there instead of the
  // installed ones. Empty for the working folder.
  std::string own;
  // Holds the installed files/ with the atlas and icons; empty when there is none to fall back
  // on.
  std::string installed;

  bool operator==(const DataFolders&) const = default;
};

// What the choice is made from.
struct DataFolderFacts {
  std::optional<std::string> chosen;     // a folder the player named; used as it is given
  bool workingFolderHoldsAtlas = false;  // the working folder has files/system.dds
  std::optional<std::string> dataHome;   // XDG_DATA_HOME
  std::optional<std::string> home;       // HOME, else the account's home folder
  std::string installed;                 // the installed data beside the program, if any
};

// A chosen folder wins; then the working folder when it holds the atlas (a source tree, a copy
// carried on a stick); else the player's own folder under the XDG data home, with the
// installed data behind it. A data home or home that is not absolute counts as unset, as the
// XDG base directory rules say; with neither, the working folder stays the player's own.
DataFolders ChooseDataFolders(const DataFolderFacts& facts);

// The facts read off this process (the working folder, the environment, where the program
// lies), then the choice; `chosen` is the player's folder, when one was named.
DataFolders FindDataFolders(const std::optional<std::string>& chosen = std::nullopt);

// The folders every later file of the game is found in, kept in the shell state (so that
// ResetCoreLayer returns to the working folder).
void UseDataFolders(const DataFolders& folders);
const DataFolders& CurrentDataFolders();

// `name` ("files/system.dds") in the player's folder when it is there, else in the installed
// data when it is there, else in the player's folder (where the reader then reports it
// missing).
std::string FindDataFile(const std::string& name);

// `name` in the player's folder, where the game writes it.
std::string OwnDataFile(const std::string& name);

// One line for --help: where the save file goes and where the atlas comes from.
std::string DescribeDataFolders(const DataFolders& folders);

// Makes the folders `path` lies in that are missing, each readable by the player alone, as
// the XDG rules ask of a data folder made on first use. False, with errno set, when one
// cannot be made.
bool MakeParentFolders(const std::string& path);

}  // namespace game
