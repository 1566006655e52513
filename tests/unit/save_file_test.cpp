/*
 * Checks SaveGarden and LoadGarden against real files in a temporary folder. The state they share
 * is the global GardenGrid, so a typical test fills it with FillDistinct, keeps a copy, saves,
 * fills it with another salt, loads and compares; without the second fill a load that did nothing
 * would pass. The failure tests make a step of the save fail, by limits, full or read-only file
 * systems or replaced system calls, and then look at the old file's bytes, the names left in the
 * folder and the line on standard error. Further tests cover links, file modes and temporary files
 * of ended saves.
 */
#include "garden/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "durable/system_calls.h"
#include "garden/garden.h"
#include "support/file_bytes.h"
#include "support/process.h"
#include "support/special_files.h"
#include "support/system_call_faults.h"
#include "support/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::EndedProcess;
using testsupport::OpenDescriptors;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Reads one field from the bytes of a save without the loader's help, so a mistake shared by
// writer and loader would still be caught. Fields are four bytes, lowest first: FE FF FF FF gives
// 0xFFFFFFFE, which is -2. It checks no bounds, so callers first make sure of the file's size.
int32_t FieldOf(const Bytes& file, size_t record, size_t field) {
  const size_t at = record * GARDEN_RECORD_BYTES + field * 4;
  // The top byte is widened before its shift: as a plain int, a byte of 0x80 or more moved up by
  // 24 would reach the sign bit.
  const uint32_t value =
      file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
  return static_cast<int32_t>(value);
}

// Numbers cells row by row, the order of the records in the file: with 15 columns record 16 is row
// 1, column 1. The reference points into the shared grid, so assigning to it changes the garden.
GardenCell& CellAt(size_t record) {
  return GardenGrid[record / GARDEN_COLUMNS][record % GARDEN_COLUMNS];
}

// Every field of every cell different, with negatives, extremes and places that don't match.
void FillDistinct(int32_t salt) {
  for (size_t k = 0; k < GARDEN_CELL_COUNT; ++k) {
    // For cell 2 and salt 3 the base is 2 * 8 + 3 = 19, and the cell becomes {-981, 20, 21, -19,
    // 133, 24, 25, 26}. Another salt changes the cells, which is how tests tell a loaded garden
    // from the one in the grid before.
    const int32_t base = static_cast<int32_t>(k) * 8 + salt;
    CellAt(k) =
        GardenCell{base - 1000, base + 1, base + 2, -base, base * 7, base + 5, base + 6, base + 7};
  }
  CellAt(17).red = std::numeric_limits<int32_t>::max();
  CellAt(18).blue = std::numeric_limits<int32_t>::min();
}

// Compares field by field, so that a failure names the field and the trace gives the cell.
// `expected` must hold a copy of the whole grid, as CopyGrid makes it.
void ExpectGridEquals(const std::vector<GardenCell>& expected) {
  for (size_t k = 0; k < GARDEN_CELL_COUNT; ++k) {
    SCOPED_TRACE(k);
    const GardenCell& a = CellAt(k);
    const GardenCell& b = expected[k];
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.timer, b.timer);
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.green, b.green);
    EXPECT_EQ(a.blue, b.blue);
    EXPECT_EQ(a.wobble, b.wobble);
  }
}

std::vector<GardenCell> CopyGrid() {
  std::vector<GardenCell> copy;
  for (size_t k = 0; k < GARDEN_CELL_COUNT; ++k) copy.push_back(CellAt(k));
  return copy;
}

class SaveFileTest : public testing::Test {
 protected:
  // Names in the folder, to catch temporary files left behind.
  std::vector<std::string> Entries() const { return testsupport::SortedNames(folder_); }
  // Declared before folder_, which refers to the path inside it: members are built in this order.
  testsupport::TempFolder scratch_{"garden-save"};
  const fs::path& folder_ = scratch_.Path();
};

TEST_F(SaveFileTest, RoundTripKeepsEveryFieldIncludingMismatchedPlaces) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(3);
  const std::vector<GardenCell> saved = CopyGrid();
  ASSERT_TRUE(SaveGarden(path));
  FillDistinct(99);
  ASSERT_TRUE(LoadGarden(path));
  ExpectGridEquals(saved);
  // Carried through a second save unchanged.
  const Bytes first = ReadBytes(path);
  ASSERT_TRUE(SaveGarden(path));
  EXPECT_EQ(ReadBytes(path), first);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
}

TEST_F(SaveFileTest, RecordsAreLittleEndianFieldsInGridOrder) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(0);
  // Column -2 and row 0x01020304 make the byte order visible: the first must be stored as FE FF FF
  // FF, the second as 04 03 02 01.
  CellAt(0) = GardenCell{-2, 0x01020304, 0, 9, 255, 0, 0, 10};
  ASSERT_TRUE(SaveGarden(path));
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), GARDEN_FILE_BYTES);
  const Bytes head(file.begin(), file.begin() + 8);
  EXPECT_EQ(head, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
  // Record 16 is row 1, column 1.
  const GardenCell& cell = GardenGrid[1][1];
  const int32_t fields[] = {cell.column, cell.row,   cell.timer, cell.stage,
                            cell.red,    cell.green, cell.blue,  cell.wobble};
  for (size_t f = 0; f < 8; ++f) EXPECT_EQ(FieldOf(file, 16, f), fields[f]) << "field " << f;
  EXPECT_EQ(FieldOf(file, 17, 4), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(FieldOf(file, 18, 6), std::numeric_limits<int32_t>::min());
}

TEST_F(SaveFileTest, NeverResetGridSavesZeros) {
  std::memset(static_cast<void*>(GardenGrid), 0, sizeof GardenGrid);
  ASSERT_TRUE(SaveGarden(folder_ / "sf.dat"));
  EXPECT_EQ(ReadBytes(folder_ / "sf.dat"), Bytes(GARDEN_FILE_BYTES, 0));
}

TEST_F(SaveFileTest, FreshlyResetGardenSavesEmptyPaleCellsInPlace) {
  SeedRandom(11);
  ResetGarden();
  ASSERT_TRUE(SaveGarden(folder_ / "sf.dat"));
  const Bytes file = ReadBytes(folder_ / "sf.dat");
  ASSERT_EQ(file.size(), GARDEN_FILE_BYTES);
  for (size_t k = 0; k < GARDEN_CELL_COUNT; ++k) {
    SCOPED_TRACE(k);
    // A reset cell stores its own place: record 16 holds column 1 and row 1. FillDistinct breaks
    // this match on purpose, as the loader takes places as they come.
    EXPECT_EQ(FieldOf(file, k, 0), static_cast<int32_t>(k % GARDEN_COLUMNS));
    EXPECT_EQ(FieldOf(file, k, 1), static_cast<int32_t>(k / GARDEN_COLUMNS));
    EXPECT_EQ(FieldOf(file, k, 2), 0);
    EXPECT_EQ(FieldOf(file, k, 3), STAGE_EMPTY);
    for (size_t channel = 4; channel <= 6; ++channel) {
      EXPECT_GE(FieldOf(file, k, channel), 155);
      EXPECT_LE(FieldOf(file, k, channel), 254);
    }
  }
}

TEST_F(SaveFileTest, ExtraBytesAfterTheGridAreIgnored) {
  FillDistinct(5);
  const std::vector<GardenCell> saved = CopyGrid();
  ASSERT_TRUE(SaveGarden(folder_ / "sf.dat"));
  Bytes longer = ReadBytes(folder_ / "sf.dat");
  longer.insert(longer.end(), 100, 0xAB);
  WriteBytes(folder_ / "long.dat", longer);
  FillDistinct(77);
  ASSERT_TRUE(LoadGarden(folder_ / "long.dat"));
  ExpectGridEquals(saved);
}

TEST_F(SaveFileTest, ShortMissingOrUnreadableFilesLeaveTheGridAlone) {
  WriteBytes(folder_ / "empty.dat", {});
  // One byte short is the closest miss. The file of one whole record would show a loader that
  // fills cells as it reads, since cell 0 would have changed before the end was found.
  WriteBytes(folder_ / "short.dat", Bytes(GARDEN_FILE_BYTES - 1, 0x11));
  WriteBytes(folder_ / "one-record.dat", Bytes(GARDEN_RECORD_BYTES, 0x22));
  fs::create_directory(folder_ / "folder.dat");
  for (const char* name :
       {"empty.dat", "short.dat", "one-record.dat", "missing.dat", "folder.dat"}) {
    SCOPED_TRACE(name);
    FillDistinct(8);
    const std::vector<GardenCell> before = CopyGrid();
    EXPECT_FALSE(LoadGarden(folder_ / name));
    ExpectGridEquals(before);
  }
}

// A load took the file over: from then on the grid holds a garden, as after a reset. A load
// that took nothing leaves it as it was.
TEST_F(SaveFileTest, OnlyAResetOrAWholeLoadGivesTheGridAGarden) {
  ResetGardenLayer();
  EXPECT_FALSE(GridHoldsGarden);
  ResetGarden();
  EXPECT_TRUE(GridHoldsGarden);
  ASSERT_TRUE(SaveGarden(folder_ / "sf.dat"));
  WriteBytes(folder_ / "short.dat", Bytes(GARDEN_FILE_BYTES - 1, 0x11));

  ResetGardenLayer();
  // The flag is tested from both sides: here a failed load must not set it, and at the end a
  // failed load must not clear it.
  for (const char* name : {"short.dat", "missing.dat"}) {
    EXPECT_FALSE(LoadGarden(folder_ / name));
    EXPECT_FALSE(GridHoldsGarden) << name;
  }
  EXPECT_TRUE(LoadGarden(folder_ / "sf.dat"));
  EXPECT_TRUE(GridHoldsGarden);
  EXPECT_FALSE(LoadGarden(folder_ / "short.dat"));
  EXPECT_TRUE(GridHoldsGarden);
}

TEST_F(SaveFileTest, SaveCreatesAMissingFolder) {
  const fs::path path = folder_ / "files" / "sf.dat";
  FillDistinct(1);
  ASSERT_TRUE(SaveGarden(path));
  EXPECT_EQ(fs::file_size(path), GARDEN_FILE_BYTES);
}

TEST_F(SaveFileTest, SaveWritesANewFileInsteadOfOverwritingTheOldOne) {
  // A second name for the old file still shows the old content afterwards: the save never
  // truncated it, so a save cut short could not have lost it either.
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(1);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);
  // A hard link names the same file, not the path. Writing in place would change it under both
  // names, while renaming a new file over sf.dat leaves the link with the old one.
  fs::create_hard_link(path, folder_ / "old-link");
  FillDistinct(2);
  ASSERT_TRUE(SaveGarden(path));
  EXPECT_EQ(ReadBytes(folder_ / "old-link"), old);
  EXPECT_NE(ReadBytes(path), old);
}

// What one failed save wrote to standard error: one line naming the path and the reason.
std::string FailedSaveOutput(const fs::path& path) {
  testing::internal::CaptureStderr();
  const bool saved = SaveGarden(path);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved) << path;
  return output;
}

std::string FailureLine(const fs::path& path, int error) {
  // Names the path as the caller gave it, even when that is a link. The reason is taken from the C
  // library, so the tests depend on no fixed wording for an error such as EISDIR.
  return "garden not saved to " + path.string() + ": " + std::strerror(error) + "\n";
}

TEST_F(SaveFileTest, FailedSavesKeepWhatWasThereAndLeaveNoTemporaryFile) {
  FillDistinct(4);
  const std::vector<GardenCell> grid = CopyGrid();

  // The save file replaced by a folder, empty or not: refused before anything is written.
  fs::create_directory(folder_ / "taken");
  WriteBytes(folder_ / "taken" / "keep", {1, 2, 3});
  fs::create_directory(folder_ / "empty");
  EXPECT_EQ(FailedSaveOutput(folder_ / "taken"), FailureLine(folder_ / "taken", EISDIR));
  EXPECT_EQ(ReadBytes(folder_ / "taken" / "keep"), (Bytes{1, 2, 3}));
  EXPECT_EQ(FailedSaveOutput(folder_ / "empty"), FailureLine(folder_ / "empty", EISDIR));
  EXPECT_TRUE(fs::is_empty(folder_ / "empty"));

  // The parent is a regular file: no folder can be made there.
  WriteBytes(folder_ / "plain", {4, 5});
  EXPECT_EQ(FailedSaveOutput(folder_ / "plain" / "sf.dat"),
            FailureLine(folder_ / "plain" / "sf.dat", ENOTDIR));
  EXPECT_EQ(ReadBytes(folder_ / "plain"), (Bytes{4, 5}));

  EXPECT_EQ(Entries(), (std::vector<std::string>{"empty", "plain", "taken"}));
  ExpectGridEquals(grid);
}

// A FIFO or a device where the save file belongs, or a link to one: a load refuses it at once
// and a save refuses to put a file in its place; each says so in one line and changes nothing.
TEST_F(SaveFileTest, AFifoOrADeviceInTheSaveFilesPlaceIsNeitherReadNorReplaced) {
  // No process opens this FIFO for writing, so a loader that simply opened it for reading would
  // block; the test would hang and not fail.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.dat").c_str(), 0600), 0);
  const fs::path device = testsupport::LinkToDevice(folder_ / "device.dat");
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  const std::vector<std::string> before = Entries();
  for (const char* name : {"pipe.dat", "device.dat"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / name;
    FillDistinct(40);
    const std::vector<GardenCell> grid = CopyGrid();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadGarden(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "garden not loaded from " + path.string() + ": not a regular file\n");
    ExpectGridEquals(grid);
    EXPECT_EQ(FailedSaveOutput(path),
              "garden not saved to " + path.string() + ": not a regular file\n");
    ExpectGridEquals(grid);
  }
  EXPECT_EQ(Entries(), before);
  // Names alone could hide a replaced file, so the kinds are checked as well: still a FIFO, still
  // a link, and behind the link still a device.
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe.dat"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "device.dat"));
  EXPECT_TRUE(testsupport::IsCharacterDevice(device));
}

TEST_F(SaveFileTest, WriteCutShortKeepsThePreviousSave) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(6);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);

  FillDistinct(7);
  const std::vector<GardenCell> grid = CopyGrid();
  std::string output;
  {
    // A file size limit makes the write fail part-way, as a full disk would.
    const testsupport::ScopedFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Set());
    output = FailedSaveOutput(path);
  }

  EXPECT_EQ(output, FailureLine(path, EFBIG));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
  ExpectGridEquals(grid);
}

TEST_F(SaveFileTest, ASyncOrCloseThatFailsIsReportedAsAFailedSave) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(34);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);
  const durable::SystemCalls real = durable::Calls();
  // Each row replaces one call and keeps the real ones for the rest. A failed fsync or close can
  // mean that data never reached the disk, so the save must give up before the rename makes the
  // new file the current one.
  const durable::SystemCalls faults[] = {
      {testsupport::FsyncFailingWithEio, real.close, real.rename},
      {real.fsync, testsupport::CloseFailingWithEio, real.rename},
  };
  for (const durable::SystemCalls& calls : faults) {
    SCOPED_TRACE(calls.fsync == real.fsync ? "close" : "fsync");
    FillDistinct(35);
    const std::vector<GardenCell> grid = CopyGrid();
    std::string output;
    {
      testsupport::ScopedSystemCalls restore;
      durable::Calls() = calls;
      output = FailedSaveOutput(path);
    }
    EXPECT_EQ(output, FailureLine(path, EIO));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
    ExpectGridEquals(grid);
  }
}

// A small memory file system on a folder for one test, where the test may mount one.
class ScopedTmpfs {
 public:
  // Mounting usually needs root. A refusal is no failure of the test: the reason is kept for the
  // skip message, read from errno straight after the mount before another call can change it.
  ScopedTmpfs(const fs::path& at, const char* options) : at_(at) {
    fs::create_directories(at);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~ScopedTmpfs() {
    // Detached, so a descriptor still open there cannot make the unmount fail and leave the mount
    // behind. Objects of this class live inside a test body and so go before the fixture removes
    // its folder.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  bool RemountReadOnly() {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(SaveFileTest, AFullDiskKeepsThePreviousSave) {
  const fs::path files = folder_ / "files";
  ScopedTmpfs disk(files, "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.Why();
  const fs::path path = files / "sf.dat";
  FillDistinct(30);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);
  // Whatever room is left taken by another file.
  {
    std::ofstream filler(files / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Up to 64 blocks of 4096 bytes make 256 KiB, four times the size of the disk, so the loop
    // ends on a failed write. The flush after each block brings that failure out at once and not
    // in some later buffer.
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) filler.flush();
  }
  FillDistinct(31);
  const std::vector<GardenCell> grid = CopyGrid();
  EXPECT_EQ(FailedSaveOutput(path), FailureLine(path, ENOSPC));
  EXPECT_EQ(ReadBytes(path), old);
  ExpectGridEquals(grid);
  EXPECT_EQ(testsupport::SortedNames(files), (std::vector<std::string>{"filler", "sf.dat"}));
}

TEST_F(SaveFileTest, AReadOnlyFolderKeepsThePreviousSave) {
  const fs::path files = folder_ / "files";
  const fs::path path = files / "sf.dat";
  FillDistinct(32);
  // Permissions stop everyone but root; root needs a file system mounted read-only.
  std::unique_ptr<ScopedTmpfs> disk;
  int expected = EACCES;
  if (::geteuid() == 0) {
    disk = std::make_unique<ScopedTmpfs>(files, "size=64k");
    if (!disk->Mounted())
      GTEST_SKIP() << "cannot mount a read-only file system here: " << disk->Why();
    // The previous save must exist before the folder is closed to writing, so this goes before the
    // remount, just as the other branch saves before it changes the permissions.
    ASSERT_TRUE(SaveGarden(path));
    ASSERT_TRUE(disk->RemountReadOnly());
    expected = EROFS;
  } else {
    ASSERT_TRUE(SaveGarden(path));
    // Reading and entering stay allowed, so the old save can still be read, but no file can be
    // created in the folder.
    fs::permissions(files, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const Bytes old = ReadBytes(path);
  FillDistinct(33);
  const std::vector<GardenCell> grid = CopyGrid();
  EXPECT_EQ(FailedSaveOutput(path), FailureLine(path, expected));
  EXPECT_EQ(ReadBytes(path), old);
  ExpectGridEquals(grid);
  // Without this an ordinary user could not empty the temporary folder at the end.
  if (!disk) fs::permissions(files, fs::perms::owner_all);
}

TEST_F(SaveFileTest, SavesAndLoadsLeaveNoDescriptorOpen) {
  FillDistinct(9);
  WriteBytes(folder_ / "short.dat", Bytes(GARDEN_FILE_BYTES - 1, 0x11));
  fs::create_directory(folder_ / "taken");
  WriteBytes(folder_ / "taken" / "keep", {1});
  // Counted after the set-up, so only what a save or load opens can change it. Failing paths are
  // tried too, since early returns are where a close is easily missed.
  const size_t before = OpenDescriptors();

  EXPECT_TRUE(SaveGarden(folder_ / "sf.dat"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a save";
  EXPECT_TRUE(SaveGarden(folder_ / "sf.dat"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a save over an old one";
  EXPECT_TRUE(LoadGarden(folder_ / "sf.dat"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a load";
  EXPECT_FALSE(LoadGarden(folder_ / "short.dat"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a short load";
  EXPECT_FALSE(LoadGarden(folder_ / "missing.dat"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a load that found nothing";
  EXPECT_FALSE(SaveGarden(folder_ / "taken"));
  EXPECT_EQ(OpenDescriptors(), before) << "after a save that could not be renamed";
}

std::string TemporaryName(const std::string& save, long long pid, long long counter) {
  // For save sf.dat, process 123 and counter 0 this gives .sf.dat.tmp-123-0. The test that plants
  // leftovers depends on it matching the names SaveGarden uses.
  return "." + save + ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter);
}

TEST_F(SaveFileTest, ASaveKilledHalfWayLeavesATemporaryFileThatTheNextSaveClears) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(10);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);

  // Past the file size limit the signal's default action ends the child in the middle of its
  // write, with its temporary file half written.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Soft and hard limit alike, and just in the child, so the parent can save normally
    // afterwards. Should the save return, the child exits with 0 and the check for a signal fails.
    const rlimit small{1000, 1000};
    ::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &small);
    FillDistinct(11);
    SaveGarden(path);
    ::_exit(0);
  }
  int status = 0;
  // Also reaps the child. Until then its id still names a process, and the next save could take
  // the temporary file for one in use.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  const std::vector<std::string> left = Entries();
  ASSERT_EQ(left.size(), 2u);
  const std::string childsTemporary = ".sf.dat.tmp-" + std::to_string(child) + "-";
  EXPECT_EQ(left[0].rfind(childsTemporary, 0), 0u) << left[0];
  EXPECT_EQ(ReadBytes(path), old);

  FillDistinct(12);
  const std::vector<GardenCell> saved = CopyGrid();
  // The parent has another process id, so the child's file does not go by being overwritten: the
  // save has to find it and remove it.
  ASSERT_TRUE(SaveGarden(path));
  EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
  FillDistinct(13);
  ASSERT_TRUE(LoadGarden(path));
  ExpectGridEquals(saved);
}

TEST_F(SaveFileTest, OnlyTemporaryFilesOfEndedSavesAreCleared) {
  const pid_t ended = EndedProcess();
  const Bytes stale(GARDEN_FILE_BYTES + 1000, 0xEE);
  // Names that a save may clear: the right form and a process that cannot be saving. The large
  // counter does not fit a signed 32-bit number, so reading it as one would miss the file.
  const std::vector<std::string> cleared = {
      TemporaryName("sf.dat", ended, 0),
      TemporaryName("sf.dat", ended, 4000000000LL),
      // Our own id: left by an earlier process that had it, as no save of ours is running.
      TemporaryName("sf.dat", ::getpid(), 123456),
  };
  // Apart from the first, these are near misses: no process id, no counter, a second dash, a
  // letter before the id, something after the counter, no leading dot, another save's name.
  // Clearing by a looser match would delete files that belong to something else.
  std::vector<std::string> kept = {
      // A save of a running process may be in progress.
      TemporaryName("sf.dat", ::getppid(), 0),
      // Not of our naming.
      ".sf.dat.tmp-",
      ".sf.dat.tmp-" + std::to_string(ended),
      ".sf.dat.tmp-" + std::to_string(ended) + "-",
      ".sf.dat.tmp--" + std::to_string(ended) + "-0",
      ".sf.dat.tmp-x" + std::to_string(ended) + "-0",
      TemporaryName("sf.dat", ended, 0) + ".bak",
      TemporaryName("sf.dat", ended, 0).substr(1),
      TemporaryName("other.dat", ended, 0),
      "sf.dat.tmp",
  };
  for (const auto& name : cleared) WriteBytes(folder_ / name, stale);
  for (const auto& name : kept) WriteBytes(folder_ / name, stale);
  // Of our naming but not a file we make: a folder, a link, a file of another user.
  const std::string folderName = TemporaryName("sf.dat", ended, 1);
  const std::string linkName = TemporaryName("sf.dat", ended, 2);
  fs::create_directory(folder_ / folderName);
  WriteBytes(folder_ / folderName / "inside", {1});
  WriteBytes(folder_ / "link-target", {2});
  fs::create_symlink("link-target", folder_ / linkName);
  kept.insert(kept.end(), {folderName, linkName, "link-target"});
  // Only root can give a file to another user, so others run without this case.
  if (::geteuid() == 0) {
    const std::string foreign = TemporaryName("sf.dat", ended, 3);
    WriteBytes(folder_ / foreign, stale);
    ASSERT_EQ(::chown((folder_ / foreign).c_str(), 65534, 65534), 0);
    kept.push_back(foreign);
  }

  FillDistinct(14);
  const std::vector<GardenCell> saved = CopyGrid();
  ASSERT_TRUE(SaveGarden(folder_ / "sf.dat"));
  kept.push_back("sf.dat");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries(), kept);
  for (const auto& name : kept) {
    if (name == "sf.dat" || name == folderName || name == linkName || name == "link-target")
      continue;
    EXPECT_EQ(ReadBytes(folder_ / name), stale) << name;
  }
  EXPECT_EQ(ReadBytes(folder_ / folderName / "inside"), Bytes{1});
  EXPECT_EQ(ReadBytes(folder_ / "link-target"), Bytes{2});
  FillDistinct(15);
  ASSERT_TRUE(LoadGarden(folder_ / "sf.dat"));
  ExpectGridEquals(saved);
}

TEST_F(SaveFileTest, ASaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(folder_ / "real");
  const fs::path real = folder_ / "real" / "garden.dat";
  FillDistinct(20);
  ASSERT_TRUE(SaveGarden(real));
  // A mode unlike that of a new file, 0440, so the checks below show that it is taken from the
  // link's target and carried over by both saves.
  fs::permissions(real, fs::perms::owner_read | fs::perms::group_read);
  fs::create_symlink("real/garden.dat", folder_ / "sf.dat");
  // An absolute link to the relative one.
  fs::create_symlink(folder_ / "sf.dat", folder_ / "second.dat");
  for (const char* name : {"sf.dat", "second.dat"}) {
    SCOPED_TRACE(name);
    // The second letter tells sf.dat from second.dat. With salts 21 and 22 the second save must
    // really write, as the first one's garden would not match.
    FillDistinct(name[1] == 'f' ? 21 : 22);
    const std::vector<GardenCell> saved = CopyGrid();
    ASSERT_TRUE(SaveGarden(folder_ / name));
    ASSERT_TRUE(fs::is_symlink(folder_ / "sf.dat"));
    EXPECT_EQ(fs::read_symlink(folder_ / "sf.dat"), "real/garden.dat");
    EXPECT_TRUE(fs::is_symlink(folder_ / "second.dat"));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::group_read);
    FillDistinct(23);
    ASSERT_TRUE(LoadGarden(real));
    ExpectGridEquals(saved);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"real", "second.dat", "sf.dat"}));
  }

  // A link to a file not there yet: the file is made where the link points.
  fs::create_symlink("real/new.dat", folder_ / "dangling.dat");
  ASSERT_TRUE(SaveGarden(folder_ / "dangling.dat"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.dat"));
  EXPECT_EQ(fs::file_size(folder_ / "real" / "new.dat"), GARDEN_FILE_BYTES);

  // Links round in a circle lead nowhere: nothing is replaced.
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  EXPECT_EQ(FailedSaveOutput(folder_ / "loop-a"), FailureLine(folder_ / "loop-a", ELOOP));
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop-a"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop-b"));
  EXPECT_EQ(testsupport::SortedNames(folder_ / "real"),
            (std::vector<std::string>{"garden.dat", "new.dat"}));
}

// Sets the process's file mode mask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST_F(SaveFileTest, ANewFileGetsWhatTheUmaskAllowsAReplacedOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    fs::perms mode;
  };
  using fs::perms;
  // Each mode is 0666 without the bits of the mask: 022 gives 0644, 077 gives 0600, 002 gives 0664
  // and 0 leaves 0666.
  const Case cases[] = {
      {022, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
      {077, perms::owner_read | perms::owner_write},
      {002, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                perms::others_read},
      {0, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
              perms::others_read | perms::others_write},
  };
  const fs::path path = folder_ / "sf.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
    // Otherwise the second round would save over a file and keep the mode of the first. In the
    // first round there is nothing to remove, which is no error.
    fs::remove(path);
    ScopedUmask mask(c.umask);
    ASSERT_TRUE(SaveGarden(path));
    EXPECT_EQ(fs::status(path).permissions(), c.mode) << "a new file";
  }

  // Whatever the umask, a save over a file keeps that file's mode, a read-only one included.
  ScopedUmask mask(077);
  // 0444, 0640, 0755 and 0606. The first is read-only for everybody, yet the save works, because a
  // rename needs write permission on the folder and not on the file it replaces.
  const perms kept[] = {
      perms::owner_read | perms::group_read | perms::others_read,
      perms::owner_read | perms::owner_write | perms::group_read,
      perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
          perms::others_exec,
      perms::owner_read | perms::owner_write | perms::others_read | perms::others_write,
  };
  for (const perms mode : kept) {
    SCOPED_TRACE(testing::Message() << "mode 0" << std::oct << static_cast<unsigned>(mode));
    fs::permissions(path, mode);
    // The mode doubles as a salt, different for each round and never 0, the salt used before the
    // load.
    FillDistinct(static_cast<int32_t>(mode));
    const std::vector<GardenCell> saved = CopyGrid();
    ASSERT_TRUE(SaveGarden(path));
    EXPECT_EQ(fs::status(path).permissions(), mode);
    FillDistinct(0);
    ASSERT_TRUE(LoadGarden(path));
    ExpectGridEquals(saved);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
}

}  // namespace
}  // namespace game
