// The built program in its replay mode, run as a user runs it: in a folder of its own with the
// atlas under files/, a script fed in, the save file and the shots it leaves behind read back.
// The golden replays pin the whole game's behaviour: the save file byte for byte, the last
// frame pixel for pixel. Also the program's command line, which needs no display either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/png.h"
#include "support/process.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PROGRAM = GARDEN_PROGRAM;
constexpr const char* FILES_DIR = GARDEN_FILES_DIR;
constexpr const char* REPLAY_DIR = GARDEN_REPLAY_DIR;
// A replay that has not ended by then never will.
constexpr unsigned WATCHDOG_SECONDS = 240;
constexpr int DIFFERENCES_SHOWN = 8;

struct Outcome {
  int exitCode = -1;  // 128 + the signal for a program killed by one
  std::string output;
  std::string errors;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder to run the game in: the atlas and the window icon under files/, nothing else.
class GameFolder {
 public:
  GameFolder() {
    fs::create_directories(Work() / "files");
    for (const char* name : {"system.dds", "icon32.dds"}) {
      fs::copy_file(fs::path(FILES_DIR) / name, Work() / "files" / name);
    }
  }

  // A run still going after this long is ended by SIGALRM.
  unsigned watchdogSeconds = WATCHDOG_SECONDS;

  fs::path Work() const { return scratch_.Path() / "work"; }
  fs::path Save() const { return Work() / "files" / "sf.dat"; }

  // The program in the work folder with these arguments, where no desktop is to be had; both
  // its outputs kept, standard output in `outputFile` when one is named.
  Outcome Run(const std::vector<std::string>& arguments, std::string outputFile = "") const {
    const std::string errorsFile = scratch_.PathOf("stderr.txt");
    const bool keptOutput = outputFile.empty();
    if (keptOutput) outputFile = scratch_.PathOf("stdout.txt");
    std::vector<char*> argv{const_cast<char*>(PROGRAM)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int err = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || out < 0 || ::dup2(err, 2) < 0 || ::dup2(out, 1) < 0 ||
          ::chdir(Work().c_str()) != 0) {
        ::_exit(127);
      }
      for (const char* desktop : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        ::unsetenv(desktop);
      ::alarm(watchdogSeconds);
      ::execv(PROGRAM, argv.data());
      ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.errors = ReadFile(errorsFile);
    if (keptOutput) outcome.output = ReadFile(outputFile);
    return outcome;
  }

  // A script written into the work folder and played, with any further arguments.
  Outcome Play(const std::string& script, std::vector<std::string> more = {}) const {
    WriteFile(Work() / "test.replay", script);
    more.insert(more.begin(), {"--replay", "test.replay"});
    return Run(more);
  }

 private:
  testsupport::TempFolder scratch_{"garden-replay"};
};

// Where the pictures differ, a few of them named; the frame seen is left beside the test.
void ExpectSamePixels(const fs::path& actual, const fs::path& expected, const std::string& keepAs) {
  platform::image::Image seen, wanted;
  std::string error;
  ASSERT_TRUE(platform::image::ReadPng(actual.c_str(), seen, &error)) << actual << ": " << error;
  ASSERT_TRUE(platform::image::ReadPng(expected.c_str(), wanted, &error))
      << expected << ": " << error;
  ASSERT_EQ(seen.width, wanted.width);
  ASSERT_EQ(seen.height, wanted.height);
  int differing = 0;
  for (size_t i = 0; i < seen.argb.size(); ++i) {
    if (seen.argb[i] == wanted.argb[i]) continue;
    if (++differing <= DIFFERENCES_SHOWN) {
      ADD_FAILURE() << "pixel (" << i % seen.width << ", " << i / seen.width << ") is " << std::hex
                    << seen.argb[i] << ", the golden frame has " << wanted.argb[i];
    }
  }
  if (differing > 0) {
    fs::copy_file(actual, keepAs, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ; the frame seen is in " << keepAs;
  }
}

class GoldenReplay : public ::testing::TestWithParam<const char*> {};

// Each script shoots final.png at its last tick and saves with F1 on the way.
TEST_P(GoldenReplay, LeavesTheSaveFileAndTheLastFrameOfItsGolden) {
  const std::string name = GetParam();
  const fs::path golden = fs::path(REPLAY_DIR) / name;
  const GameFolder folder;
  const Outcome outcome = folder.Run({"--replay", golden.string() + ".replay"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");  // nothing went wrong, so nothing is said

  const std::string saved = ReadFile(folder.Save());
  const std::string expected = ReadFile(golden.string() + ".sf.dat");
  ASSERT_EQ(expected.size(), 6720u) << golden << ".sf.dat";
  if (saved != expected) {
    WriteFile(name + ".actual.sf.dat", saved);
    ADD_FAILURE() << "files/sf.dat differs from " << golden << ".sf.dat; it is kept in " << name
                  << ".actual.sf.dat";
  }
  ExpectSamePixels(folder.Work() / "final.png", golden.string() + ".png", name + ".actual.png");
  if (HasFailure()) {
    ADD_FAILURE() << "If the change is meant, write the goldens again with "
                     "`cmake --build <build> --target golden_replays` and look at them before "
                     "committing them.";
  }
}

// Named with --data-dir, another folder holds files/: the atlas is read and the save written
// there, while the shots stay relative to the working folder, which holds no files/ at all.
TEST(Replay, ADataFolderElsewhereHoldsTheAtlasAndTheSave) {
  const fs::path golden = fs::path(REPLAY_DIR) / "sow_grow_save";
  const GameFolder here, data;
  fs::remove_all(here.Work() / "files");
  const Outcome outcome = here.Run(
      {"--data-dir", data.Work().string(), "--replay", golden.string() + ".replay", "--verbose"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(ReadFile(data.Save()), ReadFile(golden.string() + ".sf.dat"));
  EXPECT_FALSE(fs::exists(here.Work() / "files"));
  ExpectSamePixels(here.Work() / "final.png", golden.string() + ".png", "data_folder.actual.png");
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay,
                         ::testing::Values("sow_grow_save", "palette_water", "reset_icon"),
                         [](const auto& info) { return std::string(info.param); });

// A game recorded while it is played, here a replay, plays back alone to the same save.
TEST_P(GoldenReplay, RecordedWhilePlayedPlaysBackAloneToTheSameSave) {
  const std::string name = GetParam();
  const fs::path golden = fs::path(REPLAY_DIR) / name;
  const GameFolder folder;
  const Outcome recorded =
      folder.Run({"--replay", golden.string() + ".replay", "--record", "recorded.replay"});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.errors;
  const std::string expected = ReadFile(golden.string() + ".sf.dat");
  EXPECT_EQ(ReadFile(folder.Save()), expected);
  const std::string script = ReadFile(folder.Work() / "recorded.replay");
  EXPECT_NE(script.find("\n0 seed 1\n"), std::string::npos) << script;

  fs::remove(folder.Save());
  const Outcome replayed = folder.Run({"--replay", "recorded.replay"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
  EXPECT_EQ(replayed.errors, "");
  EXPECT_TRUE(ReadFile(folder.Save()) == expected) << "the recording's save differs";
}

// The title's click empties the garden with random soil colours: the save shows the draws.
constexpr const char* CLICK_AND_SAVE = "1 press left\n2 release left\n3 key F1\n";

TEST(Replay, TheSeedAloneDecidesTheRandomDraws) {
  const GameFolder folder;
  const auto saveWith = [&folder](std::vector<std::string> seed) {
    std::filesystem::remove(folder.Save());
    EXPECT_EQ(folder.Play(CLICK_AND_SAVE, std::move(seed)).exitCode, 0);
    return ReadFile(folder.Save());
  };
  const std::string byDefault = saveWith({});
  ASSERT_EQ(byDefault.size(), 6720u);
  EXPECT_EQ(saveWith({"--seed", "1"}), byDefault);
  const std::string two = saveWith({"--seed", "2"});
  const std::string top = saveWith({"--seed", "4294967295"});
  EXPECT_NE(two, byDefault);
  EXPECT_NE(top, byDefault);
  EXPECT_NE(top, two);
  EXPECT_EQ(saveWith({"--seed", "2"}), two);
}

// A recording names the seed its window drew; --seed still has the last word.
TEST(Replay, TheScriptsSeedCountsUnlessTheCommandLineGivesOne) {
  const GameFolder folder;
  const auto saveWith = [&folder](const std::string& startUp, std::vector<std::string> seed) {
    std::filesystem::remove(folder.Save());
    EXPECT_EQ(folder.Play(startUp + CLICK_AND_SAVE, std::move(seed)).exitCode, 0);
    return ReadFile(folder.Save());
  };
  const std::string two = saveWith("", {"--seed", "2"});
  ASSERT_EQ(two.size(), 6720u);
  EXPECT_EQ(saveWith("0 seed 2\n", {}), two);
  EXPECT_EQ(saveWith("0 seed 7\n0 seed 2\n", {}), two);
  EXPECT_EQ(saveWith("0 seed 2\n", {"--seed", "1"}), saveWith("", {}));
}

// A game started in full screen shows what one switched to it shows: its 16-bit picture.
TEST(Replay, TheScriptsScreenModeIsTheOneTheGameStartsIn) {
  const GameFolder folder;
  const auto shot = [&folder](const std::string& script, const char* name) {
    EXPECT_EQ(folder.Play(script + "3 shot " + name + "\n").exitCode, 0);
    platform::image::Image frame;
    EXPECT_TRUE(platform::image::ReadPng((folder.Work() / name).c_str(), frame)) << name;
    return frame.argb;
  };
  const std::vector<uint32_t> started = shot("0 screen fullscreen\n", "started.png");
  const std::vector<uint32_t> switched = shot("1 key F\n", "switched.png");
  const std::vector<uint32_t> window = shot("0 screen window\n", "window.png");
  ASSERT_EQ(started.size(), 640u * 480u);
  EXPECT_TRUE(started == switched);
  EXPECT_FALSE(started == window);
}

// A save of a garden from a reset, unlike a fresh grid's zeros.
std::string PlayedSave(const GameFolder& folder) {
  EXPECT_EQ(folder.Play(CLICK_AND_SAVE).exitCode, 0);
  const std::string saved = ReadFile(folder.Save());
  EXPECT_EQ(saved.size(), 6720u);
  return saved;
}

// On the title, before a click or a load, the grid is a fresh program's zeros, nobody's garden:
// F1 keeps the player's save byte for byte, makes none where there was none, and says why.
TEST(Replay, F1OnTheTitleBeforeAnyGardenLeavesTheSaveFileAsItIs) {
  const GameFolder folder;
  const std::string saved = PlayedSave(folder);
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over a save" : "without one");
    if (!existing) fs::remove(folder.Save());
    const Outcome outcome = folder.Play("1 move 320 240\n2 key F1\n3 key F1\n3 quit\n");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.errors,
              "garden: no garden to save yet; files/sf.dat is left as it is\n"
              "garden: no garden to save yet; files/sf.dat is left as it is\n");
    EXPECT_EQ(ReadFile(folder.Save()), existing ? saved : "");
    EXPECT_EQ(fs::exists(folder.Save()), existing);
  }
}

// The file's identity: a save replaces the file with a new one.
ino_t InodeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A load on the title gives the grid a garden: F1 then saves it, as it was loaded.
TEST(Replay, F2ThenF1OnTheTitleSavesTheLoadedGarden) {
  const GameFolder folder;
  const std::string saved = PlayedSave(folder);
  const ino_t before = InodeOf(folder.Save());
  const Outcome outcome = folder.Play("1 key F2\n2 key F1\n2 quit\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_NE(InodeOf(folder.Save()), before) << "F1 wrote no new save";
  EXPECT_EQ(ReadFile(folder.Save()), saved);
}

// Seconds the run takes.
double TimedPlay(const GameFolder& folder, const std::string& script, Outcome& outcome) {
  const auto start = std::chrono::steady_clock::now();
  outcome = folder.Play(script);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Intruder {
  const char* name;
  const char* file;  // under files/
  bool fifo;         // else a link to a character device
  const char* says;  // all of standard error
};

const Intruder INTRUDERS[] = {
    {"FifoAsSave", "sf.dat", true, "garden not loaded from files/sf.dat: not a regular file\n"},
    {"DeviceAsSave", "sf.dat", false, "garden not loaded from files/sf.dat: not a regular file\n"},
    // The game's own box, which names the file, follows on standard error without a display.
    {"FifoAsAtlas", "system.dds", true,
     "garden: cannot load the texture files/system.dds: not a regular file\nfiles/system.dds\n"},
    {"DeviceAsAtlas", "system.dds", false,
     "garden: cannot load the texture files/system.dds: not a regular file\nfiles/system.dds\n"},
    {"FifoAsIcon", "icon32.dds", true,
     "garden: cannot load the icon files/icon32.dds: not a regular file\n"},
};

class ReplayIntruder : public ::testing::TestWithParam<Intruder> {};

// A FIFO nobody writes, or a device, where start-up reads the atlas or the icon or F2 reads the
// save: each is refused at once with one line, and the game plays on as without the file.
TEST_P(ReplayIntruder, IsRefusedWithinASecondInOneLine) {
  const Intruder& c = GetParam();
  GameFolder folder;
  folder.watchdogSeconds = 20;
  const std::string script = "1 key F2\n2 key F1\n2 quit\n";
  Outcome normal;
  const double usual = TimedPlay(folder, script, normal);
  ASSERT_EQ(normal.exitCode, 0) << normal.errors;

  const fs::path path = folder.Work() / "files" / c.file;
  fs::remove(path);
  fs::path device;
  if (c.fifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else {
    device = testsupport::LinkToDevice(path);
    if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  }
  Outcome outcome;
  const double seconds = TimedPlay(folder, script, outcome);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_LT(seconds, usual + 1.0);
  const std::string noGarden = "garden: no garden to save yet; files/sf.dat is left as it is\n";
  EXPECT_EQ(outcome.errors, c.says + noGarden);
  EXPECT_TRUE(c.fifo ? fs::is_fifo(path) : testsupport::IsCharacterDevice(device));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayIntruder, ::testing::ValuesIn(INTRUDERS),
                         [](const auto& info) { return std::string(info.param.name); });

// F1 replaces only a regular file: through a link to a device or a folder, or at a FIFO, the
// save is refused with one line and what is there stays.
TEST(Replay, F1OverAnythingButARegularFileChangesNothing) {
  const GameFolder folder;
  const fs::path save = folder.Save();
  const fs::path device = testsupport::LinkToDevice(save);
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  const Outcome outcome = folder.Play(CLICK_AND_SAVE);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errors, "garden not saved to files/sf.dat: not a regular file\n");
  EXPECT_TRUE(fs::is_symlink(save));
  EXPECT_EQ(fs::read_symlink(save), device);
  EXPECT_TRUE(testsupport::IsCharacterDevice(device));

  fs::remove(save);
  ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
  EXPECT_EQ(folder.Play(CLICK_AND_SAVE).errors,
            "garden not saved to files/sf.dat: not a regular file\n");
  EXPECT_TRUE(fs::is_fifo(save));

  fs::remove(save);
  fs::create_directory(folder.Work() / "folder");
  fs::create_symlink("../folder", save);
  EXPECT_EQ(folder.Play(CLICK_AND_SAVE).errors,
            "garden not saved to files/sf.dat: " + std::string(std::strerror(EISDIR)) + "\n");
  EXPECT_TRUE(fs::is_symlink(save));
  EXPECT_TRUE(fs::is_empty(folder.Work() / "folder"));
  // No temporary file left beside it.
  std::vector<std::string> expected = {"icon32.dds", "sf.dat", "system.dds"};
  if (device.parent_path() == save.parent_path()) expected.push_back(device.filename());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testsupport::SortedNames(folder.Work() / "files"), expected);
}

// A script with a fault anywhere runs nothing: no save, no shot, though both come before it.
TEST(Replay, AMalformedScriptEndsWithItsLineAndExitCode2BeforeAnythingRuns) {
  const GameFolder folder;
  const Outcome outcome =
      folder.Play("1 move 0 0\n1 key F1\n2 shot early.png\n\n5 hop  # no such event\n");
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.errors.find("test.replay:5: unknown event 'hop'"), std::string::npos)
      << outcome.errors;
  EXPECT_FALSE(fs::exists(folder.Save()));
  EXPECT_FALSE(fs::exists(folder.Work() / "early.png"));
}

struct CommandLine {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

const CommandLine UNUSABLE[] = {
    {"ReplayWithoutScript", {"--replay"}, "--replay needs a value"},
    {"MissingScript",
     {"--replay", "no-such.replay"},
     "cannot read the replay script no-such.replay"},
    {"FolderAsScript", {"--replay", "files"}, "cannot read the replay script files"},
    // Read no further than the longest script taken: not until memory runs out.
    {"EndlessScript", {"--replay", "/dev/zero"}, "the replay script /dev/zero is over 64 MiB"},
    {"TwoScripts", {"--replay", "a.replay", "--replay", "b.replay"}, "one --replay at a time"},
    {"UnknownOption", {"--replay", "a.replay", "--fast"}, "unknown argument '--fast'"},
    {"SeedWithoutValue", {"--replay", "a.replay", "--seed"}, "--seed needs a value"},
    {"NegativeSeed", {"--replay", "a.replay", "--seed", "-1"}, "not '-1'"},
    {"SeedTooLarge", {"--replay", "a.replay", "--seed", "4294967296"}, "not '4294967296'"},
    {"SeedNotANumber", {"--seed", "x1", "--replay", "a.replay"}, "not 'x1'"},
    {"TwoSeeds", {"--replay", "a.replay", "--seed", "1", "--seed", "2"}, "not '2'"},
};

class ReplayCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(ReplayCommandLine, ThatCannotBeUsedEndsWithExitCode2AndSaysWhy) {
  const CommandLine& c = GetParam();
  const GameFolder folder;
  WriteFile(folder.Work() / "a.replay", "1 key F1\n");
  const Outcome outcome = folder.Run(c.arguments);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
  EXPECT_FALSE(fs::exists(folder.Save()));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayCommandLine, ::testing::ValuesIn(UNUSABLE),
                         [](const auto& info) { return std::string(info.param.name); });

// Names in the work folder, the hidden temporary files beside a target among them.
std::vector<std::string> Listed(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct RefusedRecord {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

const RefusedRecord REFUSED_RECORDS[] = {
    {"WithoutAFile", {"--record"}, "--record needs a value"},
    {"Twice", {"--record", "a.rec", "--record", "b.rec"}, "one --record at a time"},
    {"IntoAFolder", {"--record", "files"}, "cannot record into files: files is not a regular file"},
    {"ThroughALinkToADevice", {"--record", "device"}, "/dev/null is not a regular file"},
    {"ThroughALinkToNowhere", {"--record", "nowhere"}, "nowhere is a link that leads nowhere"},
    {"IntoAMissingFolder", {"--record", "no/such/a.rec"}, "cannot make a file in no/such"},
};

class ReplayRecordRefused : public ::testing::TestWithParam<RefusedRecord> {};

// Nothing runs and nothing is made or changed; a device behind a link stays a device.
TEST_P(ReplayRecordRefused, EndsWithExitCode2BeforeAnythingRuns) {
  const RefusedRecord& c = GetParam();
  const GameFolder folder;
  WriteFile(folder.Work() / "a.replay", "1 key F1\n");
  fs::create_symlink("/dev/null", folder.Work() / "device");
  fs::create_symlink("no-such-file", folder.Work() / "nowhere");
  const std::vector<std::string> before = Listed(folder.Work());
  std::vector<std::string> arguments{"--replay", "a.replay"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const Outcome outcome = folder.Run(arguments);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
  EXPECT_EQ(Listed(folder.Work()), before);
  EXPECT_TRUE(fs::is_symlink(folder.Work() / "device"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayRecordRefused, ::testing::ValuesIn(REFUSED_RECORDS),
                         [](const auto& info) { return std::string(info.param.name); });

// An old recording is replaced whole; through a link, the file it leads to is, and the link
// stays; no temporary file is left beside either.
TEST(Replay, ARecordingReplacesTheFileALinkLeadsTo) {
  const GameFolder folder;
  WriteFile(folder.Work() / "a.replay", "1 move 3 4\n");
  WriteFile(folder.Work() / "old.rec", std::string(100000, 'x'));
  WriteFile(folder.Work() / "real.rec", "old");
  fs::create_symlink("real.rec", folder.Work() / "link.rec");
  for (const char* file : {"old.rec", "link.rec"}) {
    EXPECT_EQ(folder.Run({"--replay", "a.replay", "--record", file}).exitCode, 0);
  }
  const std::string expected =
      "# A game as it was played: --replay this file to play it again.\n"
      "0 screen window\n0 seed 1\n1 move 3 4\n1 quit\n";
  EXPECT_EQ(ReadFile(folder.Work() / "old.rec"), expected);
  EXPECT_EQ(ReadFile(folder.Work() / "real.rec"), expected);
  EXPECT_TRUE(fs::is_symlink(folder.Work() / "link.rec"));
  EXPECT_EQ(Listed(folder.Work()),
            (std::vector<std::string>{"a.replay", "files", "link.rec", "old.rec", "real.rec"}));
}

// An environment variable set, or unset, for as long as this lives; the programs run inherit it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The pictures F12 left in a folder, by name.
std::vector<std::string> Pictures(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : Listed(folder)) {
    if (name.starts_with("garden-")) names.push_back(name);
  }
  return names;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// F12 between two ticks writes the frame on screen, the one the tick before drew: each picture
// decodes to the shot of that tick. Two in one second get names of their own; each is said in
// one line.
TEST(Replay, F12WritesTheFrameOnScreenIntoThePicturesFolder) {
  const GameFolder folder;
  const testsupport::TempFolder pictures("garden-pictures");
  const ScopedEnv env("XDG_PICTURES_DIR", pictures.Path().c_str());
  const Outcome outcome = folder.Play(
      "1 move 300 200\n2 press left\n4 release left\n29 shot frame.png\n"
      "30 key F12\n30 key F12\n30 quit\n");
  EXPECT_EQ(outcome.exitCode, 0);
  const std::vector<std::string> names = Pictures(pictures.Path());
  ASSERT_EQ(names.size(), 2u) << outcome.errors;
  const std::regex named("garden-[0-9]{8}-[0-9]{6}(-2)?\\.png");
  std::vector<std::string> said;
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_match(name, named)) << name;
    ExpectSamePixels(pictures.Path() / name, folder.Work() / "frame.png", name);
    said.push_back("garden: screenshot saved to " + (pictures.Path() / name).string());
  }
  EXPECT_EQ(SortedLines(outcome.errors), said);
}

struct PicturesPlace {
  const char* name;
  bool pictures;         // XDG_PICTURES_DIR names a folder that is there
  bool homePictures;     // ~/Pictures is there
  bool dataFolder;       // --data-dir names a folder
  const char* expected;  // "xdg", "home", "data" or "work"
};

const PicturesPlace PICTURES_PLACES[] = {
    {"XdgPicturesDirFirst", true, true, true, "xdg"},
    {"ThenThePicturesOfHome", false, true, true, "home"},
    {"ElseTheFolderThatHoldsFiles", false, false, false, "work"},
    {"ElseTheDataFolderNamed", false, false, true, "data"},
};

class ReplayPicturesFolder : public ::testing::TestWithParam<PicturesPlace> {};

TEST_P(ReplayPicturesFolder, IsTheFirstOfThemThatIsThere) {
  const PicturesPlace& c = GetParam();
  const GameFolder folder;
  const testsupport::TempFolder places("garden-places");
  const fs::path xdg = places.Path() / "xdg", home = places.Path() / "home";
  if (c.pictures) fs::create_directories(xdg);
  if (c.homePictures) fs::create_directories(home / "Pictures");
  const fs::path data = places.Path() / "data";
  fs::create_directories(data / "files");
  const ScopedEnv pictures("XDG_PICTURES_DIR", xdg.c_str());
  const ScopedEnv homeEnv("HOME", home.c_str());
  std::vector<std::string> more;
  if (c.dataFolder) more = {"--data-dir", data.string()};
  EXPECT_EQ(folder.Play("1 move 0 0\n2 key F12\n", more).exitCode, 0);
  const std::string expected = c.expected;
  const fs::path wanted = expected == "xdg"    ? xdg
                          : expected == "home" ? home / "Pictures"
                          : expected == "data" ? data
                                               : folder.Work();
  EXPECT_EQ(Pictures(wanted).size(), 1u) << wanted;
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayPicturesFolder, ::testing::ValuesIn(PICTURES_PLACES),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that takes no file: one line says why, nothing is left, and the game goes on.
TEST(Replay, AScreenshotThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
  const GameFolder folder;
  const ScopedEnv env("XDG_PICTURES_DIR", "/proc");
  // The click gives the grid a garden for F1 to save.
  const Outcome outcome =
      folder.Play("1 move 0 0\n1 press left\n2 release left\n2 key F12\n3 key F1\n");
  EXPECT_EQ(outcome.exitCode, 0);
  const std::vector<std::string> lines = SortedLines(outcome.errors);
  ASSERT_EQ(lines.size(), 1u) << outcome.errors;
  EXPECT_TRUE(lines[0].starts_with("garden: no screenshot: cannot write /proc/garden-"))
      << lines[0];
  EXPECT_EQ(ReadFile(folder.Save()).size(), 6720u);
}

// The reader takes a script of 64 MiB and refuses one a byte longer, before anything runs.
TEST(Replay, AScriptOf64MiBIsPlayedAndOneByteMoreIsRefused) {
  const GameFolder folder;
  std::string script = "1 press left\n2 release left\n3 key F1\n3 quit #";
  script.resize(size_t{64} << 20, 'c');
  EXPECT_EQ(folder.Play(script).exitCode, 0);
  EXPECT_TRUE(fs::exists(folder.Save()));
  fs::remove(folder.Save());
  const Outcome outcome = folder.Play(script + "c");
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.errors,
            "garden: the replay script test.replay is over 64 MiB, more than any game\n");
  EXPECT_FALSE(fs::exists(folder.Save()));
}

// Esc quits the game before the tick it was given for, as in a window: nothing of that tick
// or later happens, and the run still ends with 0.
TEST(Replay, EscEndsTheReplayWhereTheGameQuits) {
  const GameFolder folder;
  const Outcome outcome =
      folder.Play("2 shot two.png\n3 key Esc\n3 shot three.png\n6 key F1\n6 quit\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(fs::exists(folder.Work() / "two.png"));
  EXPECT_FALSE(fs::exists(folder.Work() / "three.png"));
  EXPECT_FALSE(fs::exists(folder.Save()));
  EXPECT_NE(outcome.errors.find("quit after tick 2"), std::string::npos) << outcome.errors;
}

// A recording of a game left with Esc ends with that key: nothing of the script is lost, so
// nothing is said; keys typed after Esc still act before the game ends, as in a window.
TEST(Replay, EscAsTheLastEventEndsQuietly) {
  const GameFolder folder;
  // The click gives the grid a garden for F1 to save.
  const Outcome outcome =
      folder.Play("1 move 5 5\n1 press left\n2 release left\n3 key Esc\n3 key F1\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(ReadFile(folder.Save()).size(), 6720u);
}

// Shot paths are paths: relative to the working folder or absolute, spaces and all. One that
// cannot be written is reported with its line, and the replay goes on.
TEST(Replay, ShotsGoWhereTheirPathsSayAndAFailedOneIsReported) {
  const GameFolder folder;
  const testsupport::TempFolder elsewhere("garden-replay-shots");
  fs::create_directories(folder.Work() / "sub dir");
  const std::string absolute = elsewhere.PathOf("frame.png");
  const Outcome outcome = folder.Play(
      "1 shot sub dir/first frame.png\n"
      "2 shot no/such/folder/x.png\n"
      "3 shot " +
      absolute + "\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(fs::exists(folder.Work() / "sub dir" / "first frame.png"));
  EXPECT_TRUE(fs::exists(absolute));
  EXPECT_FALSE(fs::exists(folder.Work() / "no"));
  EXPECT_NE(outcome.errors.find(
                "line 2: the shot of tick 2 could not be written to no/such/folder/x.png"),
            std::string::npos)
      << outcome.errors;
}

// A shot that fails part-way (here past a file size limit, as on a full disk) or is refused
// leaves the file that was there, and its line says why.
TEST(Replay, AFailedShotLeavesTheFileThatWasThereAndSaysWhy) {
  const GameFolder folder;
  ASSERT_EQ(folder.Play("1 shot old.png\n").exitCode, 0);
  const std::string old = ReadFile(folder.Work() / "old.png");
  ASSERT_GT(old.size(), 1000u);
  const fs::path device = testsupport::LinkToDevice(folder.Work() / "device.png");
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  const std::vector<std::string> before = testsupport::SortedNames(folder.Work());

  Outcome outcome;
  {
    const testsupport::ScopedFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Set());
    outcome = folder.Play("1 move 10 10\n2 shot old.png\n3 shot device.png\n");
  }

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errors, "garden: line 2: the shot of tick 2 could not be written to old.png: " +
                                std::string(std::strerror(EFBIG)) +
                                "\ngarden: line 3: the shot of tick 3 could not be written to "
                                "device.png: not a regular file\n");
  EXPECT_EQ(ReadFile(folder.Work() / "old.png"), old);
  EXPECT_TRUE(testsupport::IsCharacterDevice(device));
  EXPECT_EQ(testsupport::SortedNames(folder.Work()), before);
}

// No event, no tick: the game starts and shuts down; window keys need a tick to come before.
TEST(Replay, AnEmptyScriptEndsAtOnce) {
  const GameFolder folder;
  const Outcome outcome = folder.Play("# nothing to play\n");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
}

// --help and --version answer on standard output and end with 0, whatever follows them; an
// answer that cannot be written is no success.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const GameFolder folder;
  const Outcome help = folder.Run({"--help", "--no-such-option"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: garden [OPTION]...\n", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--data-dir DIR"), std::string::npos) << help.output;
  EXPECT_EQ(help.errors, "");

  const Outcome version = folder.Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.rfind("garden ", 0), 0u) << version.output;
  EXPECT_EQ(version.output.find('\n'), version.output.size() - 1) << version.output;
  EXPECT_EQ(version.errors, "");

  const Outcome full = folder.Run({"--help"}, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.errors, "garden: standard output cannot be written\n");
}

struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  const char* fault;
};

const Refusal REFUSALS[] = {
    {"UnknownOption", {"--bogus"}, "unknown argument '--bogus'"},
    {"PlainArgument", {"sf.dat"}, "unknown argument 'sf.dat'"},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, "unknown argument '--bogus'"},
    {"ScaleZero", {"--scale=0"}, "--scale takes one whole number from 1 to 8, not '0'"},
    {"DataDirWithoutValue", {"--window", "--data-dir"}, "--data-dir needs a value"},
    {"HelpWithAValue", {"--help=1"}, "--help takes no value, not '1'"},
    {"BothModes",
     {"--window", "--fullscreen"},
     "--window and --fullscreen: one screen mode at a time"},
    {"ReplayInAWindow",
     {"--replay", "a.replay", "--window"},
     "--window cannot go with --replay, which plays without a window"},
    {"DataDirMissing",
     {"--data-dir=nowhere", "--replay", "a.replay"},
     "--data-dir 'nowhere' is not a folder"},
    {"DataDirAFile", {"--data-dir", "a.replay"}, "--data-dir 'a.replay' is not a folder"},
};

class CommandLineRefusal : public ::testing::TestWithParam<Refusal> {};

// One line naming the fault, then the usage, all on standard error, and exit code 2 before
// anything runs.
TEST_P(CommandLineRefusal, SaysWhatIsWrongThenTheUsageAndEndsWith2) {
  const Refusal& c = GetParam();
  const GameFolder folder;
  WriteFile(folder.Work() / "a.replay", "1 key F1\n");
  const Outcome outcome = folder.Run(c.arguments);
  EXPECT_EQ(outcome.exitCode, 2);
  const std::string line = std::string("garden: ") + c.fault + "\nusage: garden [OPTION]...\n";
  EXPECT_EQ(outcome.errors.rfind(line, 0), 0u) << outcome.errors;
  EXPECT_NE(outcome.errors.find("--fullscreen "), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.output, "");
  EXPECT_FALSE(fs::exists(folder.Save()));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineRefusal, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the game cannot be played, without a display or in a build that plays only replays,
// one line says so and the exit code says it failed.
TEST(CommandLine, WithoutADisplayTheGameEndsWith1AndOneLine) {
  const GameFolder folder;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--fullscreen", "--verbose"}}) {
    const Outcome outcome = folder.Run(arguments);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors.rfind("garden: ", 0), 0u) << outcome.errors;
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
  }
}

}  // namespace
