#include "garden/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/random.h"
#include "garden/garden.h"
#include "support/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t FieldOf(const Bytes& file, size_t record, size_t field) {
  const size_t at = record * GARDEN_RECORD_BYTES + field * 4;
  const uint32_t value = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
  return static_cast<int32_t>(value);
}

GardenCell& CellAt(size_t record) { return GardenGrid[record / GARDEN_COLUMNS][record % GARDEN_COLUMNS]; }

// Every field of every cell different, with negatives, extremes and places that don't match.
void FillDistinct(int32_t salt) {
  for (size_t k = 0; k < GARDEN_CELL_COUNT; ++k) {
    const int32_t base = static_cast<int32_t>(k) * 8 + salt;
    CellAt(k) = GardenCell{base - 1000, base + 1, base + 2, -base, base * 7, base + 5, base + 6, base + 7};
  }
  CellAt(17).red = std::numeric_limits<int32_t>::max();
  CellAt(18).blue = std::numeric_limits<int32_t>::min();
}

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
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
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
  CellAt(0) = GardenCell{-2, 0x01020304, 0, 9, 255, 0, 0, 10};
  ASSERT_TRUE(SaveGarden(path));
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), GARDEN_FILE_BYTES);
  const Bytes head(file.begin(), file.begin() + 8);
  EXPECT_EQ(head, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
  // Record 16 is row 1, column 1.
  const GardenCell& cell = GardenGrid[1][1];
  const int32_t fields[] = {cell.column, cell.row, cell.timer, cell.stage, cell.red, cell.green, cell.blue, cell.wobble};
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
  WriteBytes(folder_ / "short.dat", Bytes(GARDEN_FILE_BYTES - 1, 0x11));
  WriteBytes(folder_ / "one-record.dat", Bytes(GARDEN_RECORD_BYTES, 0x22));
  fs::create_directory(folder_ / "folder.dat");
  for (const char* name : {"empty.dat", "short.dat", "one-record.dat", "missing.dat", "folder.dat"}) {
    SCOPED_TRACE(name);
    FillDistinct(8);
    const std::vector<GardenCell> before = CopyGrid();
    EXPECT_FALSE(LoadGarden(folder_ / name));
    ExpectGridEquals(before);
  }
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
  fs::create_hard_link(path, folder_ / "old-link");
  FillDistinct(2);
  ASSERT_TRUE(SaveGarden(path));
  EXPECT_EQ(ReadBytes(folder_ / "old-link"), old);
  EXPECT_NE(ReadBytes(path), old);
}

TEST_F(SaveFileTest, FailedSavesKeepWhatWasThereAndLeaveNoTemporaryFile) {
  FillDistinct(4);
  const std::vector<GardenCell> grid = CopyGrid();

  // The target is a folder with something in it: the final rename fails.
  fs::create_directory(folder_ / "taken");
  WriteBytes(folder_ / "taken" / "keep", {1, 2, 3});
  EXPECT_FALSE(SaveGarden(folder_ / "taken"));
  EXPECT_EQ(ReadBytes(folder_ / "taken" / "keep"), (Bytes{1, 2, 3}));

  // The parent is a regular file: no folder can be made there.
  WriteBytes(folder_ / "plain", {4, 5});
  EXPECT_FALSE(SaveGarden(folder_ / "plain" / "sf.dat"));
  EXPECT_EQ(ReadBytes(folder_ / "plain"), (Bytes{4, 5}));

  EXPECT_EQ(Entries(), (std::vector<std::string>{"plain", "taken"}));
  ExpectGridEquals(grid);
}

TEST_F(SaveFileTest, WriteCutShortKeepsThePreviousSave) {
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(6);
  ASSERT_TRUE(SaveGarden(path));
  const Bytes old = ReadBytes(path);

  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  FillDistinct(7);
  const bool result = SaveGarden(path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sf.dat"});
}

size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(SaveFileTest, SavesAndLoadsLeaveNoDescriptorOpen) {
  FillDistinct(9);
  WriteBytes(folder_ / "short.dat", Bytes(GARDEN_FILE_BYTES - 1, 0x11));
  fs::create_directory(folder_ / "taken");
  WriteBytes(folder_ / "taken" / "keep", {1});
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

// The names of the entries made in a watched folder since the last call.
std::vector<std::string> CreatedNames(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) names.emplace_back(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return names;
}

TEST_F(SaveFileTest, AStaleTemporaryFileOfTheSameNameDoesNotStopASave) {
  // Watching the folder shows the temporary name a save uses. Files of that name and the next
  // few in its counter are what an earlier process of the same id could have left behind.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
  const fs::path path = folder_ / "sf.dat";
  FillDistinct(10);
  ASSERT_TRUE(SaveGarden(path));
  const std::vector<std::string> created = CreatedNames(watch);
  ::close(watch);
  ASSERT_EQ(created.size(), 1u);
  const std::string& used = created[0];
  const size_t dash = used.rfind('-');
  ASSERT_NE(dash, std::string::npos) << used;
  const unsigned long counter = std::stoul(used.substr(dash + 1));

  // Larger than a save, so that writing into one instead of a fresh file would show.
  const Bytes stale(GARDEN_FILE_BYTES + 1000, 0xEE);
  std::vector<std::string> staleNames;
  for (unsigned long next = counter; next <= counter + 3; ++next) {
    staleNames.push_back(used.substr(0, dash + 1) + std::to_string(next));
    WriteBytes(folder_ / staleNames.back(), stale);
  }
  FillDistinct(11);
  const std::vector<GardenCell> saved = CopyGrid();
  EXPECT_TRUE(SaveGarden(path));
  EXPECT_EQ(fs::file_size(path), GARDEN_FILE_BYTES);
  FillDistinct(12);
  ASSERT_TRUE(LoadGarden(path));
  ExpectGridEquals(saved);
  // Someone else's files: left as they were.
  for (const std::string& name : staleNames) EXPECT_EQ(ReadBytes(folder_ / name), stale) << name;
  staleNames.push_back("sf.dat");
  std::sort(staleNames.begin(), staleNames.end());
  EXPECT_EQ(Entries(), staleNames);
}

// Sets the process's file mode mask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST_F(SaveFileTest, TheSavedFileIsReadableAndWritableAsTheUmaskAllows) {
  struct Case {
    mode_t umask;
    fs::perms mode;
  };
  using fs::perms;
  const Case cases[] = {
      {022, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
      {077, perms::owner_read | perms::owner_write},
      {002, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write | perms::others_read},
      {0, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write | perms::others_read |
              perms::others_write},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
    const fs::path path = folder_ / "sf.dat";
    fs::remove(path);
    ScopedUmask mask(c.umask);
    ASSERT_TRUE(SaveGarden(path));
    EXPECT_EQ(fs::status(path).permissions(), c.mode) << "a new file";
    // A save replaces the file, so the mode of the one before does not carry over.
    fs::permissions(path, perms::owner_all);
    ASSERT_TRUE(SaveGarden(path));
    EXPECT_EQ(fs::status(path).permissions(), c.mode) << "over a file of another mode";
  }
}

}  // namespace
}  // namespace game
