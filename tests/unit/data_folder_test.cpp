/*
 * Checks where the game keeps and looks for its data, from the pure choice over given facts to the
 * real environment. The early tests compare chosen folders and their description with tables; the
 * middle ones look files up in a player's and an installed folder, and make the folders a save
 * file needs. The last two run the search against the process's own variables and working folder,
 * which is why their fixture saves and restores XDG_DATA_HOME and HOME.
 */
#include "core/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/data_folders.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game::DataFolderFacts;
using game::DataFolders;
using testsupport::TempFolder;
using testsupport::UsingDataFolders;

// The facts stand in the order named folder, atlas in the working folder, data home, home,
// installed folder. Empty braces mean unset, which differs from a variable set to an empty string.
struct ChoiceCase {
  const char* what;
  DataFolderFacts facts;
  DataFolders expected;
};

TEST(DataFolders, ChoiceFollowsTheNamedFolderTheWorkingFolderThenTheXdgDataHome) {
  const std::string inst = "/usr/share/hanabatake";
  // An empty own folder in the result stands for the working folder. When that folder has the
  // atlas the installed folder is dropped as well, giving {"", ""}. The data home "/data/" must
  // give "/data/hanabatake", without a doubled slash.
  const ChoiceCase cases[] = {
      {"a named folder wins over a working folder with the atlas",
       {"/sticks/garden", true, "/data", "/home/p", inst},
       {"/sticks/garden", inst}},
      {"a named relative folder is kept as given", {"here", false, {}, {}, ""}, {"here", ""}},
      {"the working folder with the atlas is used alone",
       {{}, true, "/data", "/home/p", inst},
       {"", ""}},
      {"the data home", {{}, false, "/data", "/home/p", inst}, {"/data/hanabatake", inst}},
      {"the data home with a slash at its end",
       {{}, false, "/data/", "/home/p", inst},
       {"/data/hanabatake", inst}},
      {"an empty data home counts as unset",
       {{}, false, "", "/home/p", inst},
       {"/home/p/.local/share/hanabatake", inst}},
      {"a relative data home counts as unset",
       {{}, false, "data", "/home/p", inst},
       {"/home/p/.local/share/hanabatake", inst}},
      {"no data home", {{}, false, {}, "/home/p", ""}, {"/home/p/.local/share/hanabatake", ""}},
      {"no home either: the working folder, with the installed data behind it",
       {{}, false, {}, {}, inst},
       {"", inst}},
      {"a relative home counts as none", {{}, false, {}, "p", inst}, {"", inst}},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(game::ChooseDataFolders(c.facts), c.expected) << c.what;
  }
}

TEST(DataFolders, TheHelpLineSaysWhereTheSaveGoesAndTheAtlasComesFrom) {
  // Covers the four combinations of an empty or given own folder and an empty or given installed
  // one.
  const struct {
    DataFolders folders;
    const char* line;
  } cases[] = {
      {{}, "Files: the save file sf.dat and the atlas in files/ of the working folder\n"},
      {{"/d/g", ""}, "Files: the save file sf.dat and the atlas in /d/g/files/\n"},
      {{"/d/g", "/usr/share/g"},
       "Files: the save file sf.dat in /d/g/files/; the atlas from there, else from "
       "/usr/share/g/files/\n"},
      {{"", "/usr/share/g"},
       "Files: the save file sf.dat in files/ of the working folder; the atlas from there, else "
       "from /usr/share/g/files/\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(game::DescribeDataFolders(c.folders), c.line);
}

// The stream is a temporary, so the file is written and closed by the end of the statement. One
// byte is enough, as the lookups go by presence and not by content.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(DataFolders, AFileIsThePlayersWhenThereElseTheInstalledOneElseThePlayersPath) {
  TempFolder scratch("garden-data-folder");
  const std::string own = scratch.PathOf("own"), installed = scratch.PathOf("installed");
  Touch(fs::path(own) / "files/mine.dds");
  Touch(fs::path(own) / "files/both.dds");
  Touch(fs::path(installed) / "files/both.dds");
  Touch(fs::path(installed) / "files/shipped.dds");
  fs::create_directories(fs::path(own) / "files");
  // The target is relative to the link's own folder, where nothing has that name. An existence
  // check that follows links would call this file missing and move on to the installed folder.
  fs::create_symlink("nowhere", fs::path(own) / "files/broken.dds");
  UsingDataFolders folders({own, installed});
  EXPECT_EQ(game::FindDataFile("files/mine.dds"), own + "/files/mine.dds");
  EXPECT_EQ(game::FindDataFile("files/both.dds"), own + "/files/both.dds");
  EXPECT_EQ(game::FindDataFile("files/shipped.dds"), installed + "/files/shipped.dds");
  // With the file in neither folder, the answer is still a path, the one in the player's folder.
  EXPECT_EQ(game::FindDataFile("files/none.dds"), own + "/files/none.dds");
  // What the player put there is read, and fails as it fails, rather than passed over.
  EXPECT_EQ(game::FindDataFile("files/broken.dds"), own + "/files/broken.dds");
  // The file exists in the installed folder alone, yet this function must not fall back to it.
  EXPECT_EQ(game::OwnDataFile("files/shipped.dds"), own + "/files/shipped.dds");
}

// Empty folders must leave the names relative; joining "" and the name with a slash would point at
// the root of the file system.
TEST(DataFolders, TheWorkingFolderNamesFilesAsTheGameDoes) {
  UsingDataFolders folders({});
  EXPECT_EQ(game::CurrentDataFolders(), DataFolders{});
  EXPECT_EQ(game::FindDataFile("files/system.dds"), "files/system.dds");
  EXPECT_EQ(game::OwnDataFile("files/sf.dat"), "files/sf.dat");
}

// The mask drops the file type but keeps the set-id and sticky bits, so an exact comparison
// notices those too. A failed stat is recorded and yields 0 from the zeroed struct; ASSERT cannot
// be used in a function that returns a value.
mode_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(DataFolders, MissingFoldersAreMadeForThePlayerAloneAndOthersLeftAsTheyAre) {
  TempFolder scratch("garden-data-folder");
  const fs::path base = scratch.Path() / "home";
  fs::create_directory(base);
  // Set outright because the mode of a new folder depends on the umask, and the check that it
  // stays 0755 needs a known start.
  fs::permissions(base, fs::perms(0755));
  const fs::path save = base / ".local/share/hanabatake/files/sf.dat";
  ASSERT_TRUE(game::MakeParentFolders(save.string()));
  // Each level is checked, since a wrong mode on an intermediate folder would not show in the last
  // one.
  for (const char* made :
       {".local", ".local/share", ".local/share/hanabatake", ".local/share/hanabatake/files"})
    EXPECT_EQ(Mode(base / made), 0700u) << made;
  EXPECT_EQ(Mode(base), 0755u);
  // The parents are made, but not the save file itself.
  EXPECT_FALSE(fs::exists(save));
  EXPECT_TRUE(game::MakeParentFolders(save.string()));  // all there already

  Touch(base / "plain");
  // Cleared first, so that an ENOTDIR left by an earlier call cannot satisfy the check below.
  errno = 0;
  EXPECT_FALSE(game::MakeParentFolders((base / "plain/files/sf.dat").string()));
  EXPECT_EQ(errno, ENOTDIR);
}

// The environment and the working folder of this process, as the game reads them at start.
class FoundDataFolders : public ::testing::Test {
 protected:
  // Copies the values, as the pointer from getenv may not outlive a later setenv. The optional
  // tells an unset variable from an empty one, so that TearDown can unset the first and restore
  // the second.
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  TempFolder scratch_{"garden-data-folder"};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FoundDataFolders, OutsideASourceTreeTheGardenGoesUnderTheXdgDataHome) {
  // The scratch folder is empty, so there is no files/system.dds to make the working folder the
  // choice.
  testsupport::InFolder here(scratch_.Path());
  ::setenv("XDG_DATA_HOME", "/nowhere/data", 1);
  ::setenv("HOME", "/nowhere/home", 1);
  EXPECT_EQ(game::FindDataFolders().own, "/nowhere/data/hanabatake");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(game::FindDataFolders().own, "/nowhere/home/.local/share/hanabatake");
  // The test program is not installed: nothing lies where the installed data would.
  EXPECT_EQ(game::FindDataFolders().installed, "");
  // A folder named by the caller wins over the HOME that is still set, and stays relative.
  EXPECT_EQ(game::FindDataFolders(std::string("elsewhere")).own, "elsewhere");
}

TEST_F(FoundDataFolders, AWorkingFolderWithTheAtlasKeepsEverything) {
  testsupport::InFolder here(scratch_.Path());
  ::setenv("XDG_DATA_HOME", "/nowhere/data", 1);
  // A relative path, so the working folder has to be switched before this line.
  fs::create_directory("files");
  // Even a link to nothing: the game reports that atlas as it always has.
  fs::create_symlink("gone.dds", "files/system.dds");
  // Both folders come back empty although XDG_DATA_HOME holds an absolute path: the atlas in the
  // working folder outranks it.
  EXPECT_EQ(game::FindDataFolders(), DataFolders{});
}

}  // namespace
