#include "durable/durable_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "durable/system_calls.h"
#include "support/file_bytes.h"
#include "support/process.h"
#include "support/special_files.h"
#include "support/system_call_faults.h"
#include "support/temp_folder.h"

namespace durable {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Bytes unlike their neighbours, so that a shifted, cut or doubled copy shows.
Bytes Pattern(size_t size, unsigned salt) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 251 + salt);
  return bytes;
}

std::string TemporaryName(const std::string& file, const std::string& pid,
                          const std::string& counter) {
  return "." + file + ".tmp-" + pid + "-" + counter;
}

// What a replacement asked of the system through the table, in order; a descriptor shows as the
// name of what it is open on.
std::vector<std::string> journal;

std::string NameOf(int fd) {
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename().string();
}
int RecordedFsync(int fd) {
  journal.push_back("fsync " + NameOf(fd));
  return ::fsync(fd);
}
int RecordedClose(int fd) {
  journal.push_back("close " + NameOf(fd));
  return ::close(fd);
}
int RecordedRename(const char* from, const char* to) {
  journal.push_back("rename " + fs::path(from).filename().string() + " " +
                    fs::path(to).filename().string());
  return ::rename(from, to);
}
int RenameFailingWithExdev(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

class DurableFileTest : public testing::Test {
 protected:
  std::vector<std::string> Entries() const { return testsupport::SortedNames(folder_); }
  // Replaces `name` with the calls recorded; the temporary file's name it used.
  std::string RecordedReplace(const std::string& name, const Bytes& bytes) {
    testsupport::ScopedSystemCalls restore;
    Calls() = SystemCalls{RecordedFsync, RecordedClose, RecordedRename};
    journal.clear();
    EXPECT_EQ(ReplaceFile(folder_ / name, bytes), 0);
    const std::string prefix = "fsync ." + name + ".tmp-" + std::to_string(::getpid()) + "-";
    if (journal.empty() || journal[0].rfind(prefix, 0) != 0) {
      ADD_FAILURE() << "no temporary file synced first";
      return "";
    }
    return journal[0].substr(6);
  }

  testsupport::TempFolder scratch_{"garden-durable"};
  const fs::path& folder_ = scratch_.Path();
};

TEST_F(DurableFileTest, ReplacedFilesHoldExactlyTheBytesAndReadBackFromTheStart) {
  const fs::path path = folder_ / "f";
  for (const size_t size : {size_t{0}, size_t{1}, size_t{6720}, size_t{(1 << 20) + 3}}) {
    SCOPED_TRACE(size);
    const Bytes bytes = Pattern(size, static_cast<unsigned>(size));
    ASSERT_EQ(ReplaceFile(path, bytes), 0);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"f"});

    Bytes whole(size, 0xA5);
    EXPECT_TRUE(ReadFileStart(path, whole));
    EXPECT_EQ(whole, bytes);
    Bytes head(size / 2, 0xA5);
    EXPECT_TRUE(ReadFileStart(path, head));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    Bytes more(size + 1, 0xA5);
    EXPECT_FALSE(ReadFileStart(path, more));
  }
  Bytes any(1);
  EXPECT_FALSE(ReadFileStart(folder_ / "missing", any));
}

TEST_F(DurableFileTest, AFileThatArrivesInPiecesIsReadWhole) {
  const fs::path pipe = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const Bytes bytes = Pattern(3000, 10);
  // All of it, and one byte short.
  for (const size_t sent : {bytes.size(), bytes.size() - 1}) {
    SCOPED_TRACE(sent);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // A pause between two writes, so that a read in between finds only the first.
      const int fd = ::open(pipe.c_str(), O_WRONLY);
      bool whole = ::write(fd, bytes.data(), 1000) == 1000;
      ::usleep(20000);
      whole = whole && ::write(fd, bytes.data() + 1000, sent - 1000) == ssize_t(sent - 1000);
      ::_exit(whole ? 0 : 1);
    }
    Bytes got(bytes.size(), 0);
    EXPECT_EQ(ReadFileStart(pipe, got, nullptr, Source::Anything), sent == bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + sent, got.begin()));
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(DurableFileTest, LinksAreFollowedAsFarAsTheSystemItselfFollowsThem) {
  const auto link = [&](int n) { return folder_ / ("link" + std::to_string(n)); };
  WriteBytes(link(0), {1});
  for (int n = 1; n <= 41; ++n) fs::create_symlink(link(n - 1).filename(), link(n));
  const auto systemOpens = [&](int n) {
    const int fd = ::open(link(n).c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  };
  ASSERT_TRUE(systemOpens(40));
  ASSERT_FALSE(systemOpens(41));
  EXPECT_EQ(ReplaceFile(link(41), Pattern(41, 11)), ELOOP);
  EXPECT_EQ(ReadBytes(link(0)), Bytes{1});
  EXPECT_EQ(ReplaceFile(link(40), Pattern(40, 11)), 0);
  EXPECT_EQ(ReadBytes(link(0)), Pattern(40, 11));
  for (int n = 1; n <= 41; ++n) EXPECT_TRUE(fs::is_symlink(link(n))) << n;
}

TEST_F(DurableFileTest, FailuresComeBackAsTheirErrnoAndWriteNothing) {
  fs::create_directory(folder_ / "taken");
  WriteBytes(folder_ / "plain", {4, 5});
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"taken", EISDIR},
      {"plain/f", ENOTDIR},
      // Making the folder is the caller's business.
      {"missing/f", ENOENT},
      {"loop-a", ELOOP},
  };
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReplaceFile(folder_ / c.path, Pattern(10, 1)), c.error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Entries(), before);
  }
  EXPECT_TRUE(fs::is_empty(folder_ / "taken"));
  EXPECT_EQ(ReadBytes(folder_ / "plain"), (Bytes{4, 5}));
}

// A FIFO, a device or a folder in a file's place, directly or through a link: a replacement
// refuses it and leaves it as it was; a read refuses it at once, without waiting for a writer or
// taking a byte from it.
TEST_F(DurableFileTest, OnlyARegularFileIsReplacedOrRead) {
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", folder_ / "to-pipe");
  const fs::path device = testsupport::LinkToDevice(folder_ / "to-device");
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  fs::create_directory(folder_ / "taken");
  fs::create_symlink("taken", folder_ / "to-folder");
  struct Case {
    fs::path path;
    int replaced;  // what a replacement answers
  };
  const Case cases[] = {
      {folder_ / "pipe", NOT_A_REGULAR_FILE},
      {folder_ / "to-pipe", NOT_A_REGULAR_FILE},
      {folder_ / "to-device", NOT_A_REGULAR_FILE},
      {folder_ / "taken", EISDIR},
      {folder_ / "to-folder", EISDIR},
      {"/dev/zero", NOT_A_REGULAR_FILE},
  };
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The system's own devices are only read: a replacement that went wrong would take them.
    if (c.path != "/dev/zero") {
      EXPECT_EQ(ReplaceFile(c.path, Pattern(10, 1)), c.replaced);
    }
    Bytes bytes(8, 0xA5);
    int error = 0;
    EXPECT_FALSE(ReadFileStart(c.path, bytes, &error));
    EXPECT_EQ(error, NOT_A_REGULAR_FILE);
    EXPECT_EQ(bytes, Bytes(8, 0xA5));
  }
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "to-device"));
  EXPECT_TRUE(testsupport::IsCharacterDevice(device));
  EXPECT_TRUE(fs::is_empty(folder_ / "taken"));
  EXPECT_STREQ(ErrorText(NOT_A_REGULAR_FILE), "not a regular file");

  // Bytes waiting in the FIFO, from a writer that holds it open, stay there.
  const int writer = ::open((folder_ / "pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const Bytes offered = Pattern(8, 2);
  ASSERT_EQ(::write(writer, offered.data(), offered.size()), 8);
  Bytes bytes(8, 0xA5);
  EXPECT_FALSE(ReadFileStart(folder_ / "pipe", bytes));
  EXPECT_EQ(bytes, Bytes(8, 0xA5));
  Bytes left(9, 0);
  EXPECT_EQ(::read(writer, left.data(), left.size()), 8);
  left.resize(8);
  EXPECT_EQ(left, offered);
  ::close(writer);
}

// What a read that fails says: the system's reason, or 0 for a file that ended early.
TEST_F(DurableFileTest, AFailedReadSaysWhy) {
  WriteBytes(folder_ / "short", {1, 2, 3});
  WriteBytes(folder_ / "plain", {4});
  const struct {
    const char* path;
    int error;
  } cases[] = {{"missing", ENOENT}, {"plain/f", ENOTDIR}, {"short", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Bytes bytes(4);
    int error = -2;
    EXPECT_FALSE(ReadFileStart(folder_ / c.path, bytes, &error));
    EXPECT_EQ(error, c.error);
  }
  Bytes whole(3);
  int error = -2;
  EXPECT_TRUE(ReadFileStart(folder_ / "short", whole, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(whole, (Bytes{1, 2, 3}));
}

TEST_F(DurableFileTest, TheNewFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
  ASSERT_EQ(ReplaceFile(folder_ / "f", Pattern(100, 2)), 0);
  const std::string temporary = RecordedReplace("f", Pattern(200, 3));
  const std::string folder = folder_.filename().string();
  EXPECT_EQ(journal, (std::vector<std::string>{"fsync " + temporary, "close " + temporary,
                                               "rename " + temporary + " f", "fsync " + folder,
                                               "close " + folder}));
  EXPECT_EQ(ReadBytes(folder_ / "f"), Pattern(200, 3));
}

TEST_F(DurableFileTest, AFailedSyncCloseOrRenameKeepsTheOldFileAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    SystemCalls calls;
    int error;
  };
  const SystemCalls real = Calls();
  const Case cases[] = {
      {"fsync", {testsupport::FsyncFailingWithEio, real.close, real.rename}, EIO},
      {"close", {real.fsync, testsupport::CloseFailingWithEio, real.rename}, EIO},
      {"rename", {real.fsync, real.close, RenameFailingWithExdev}, EXDEV},
  };
  const fs::path path = folder_ / "f";
  ASSERT_EQ(ReplaceFile(path, Pattern(300, 4)), 0);
  const size_t descriptors = testsupport::OpenDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      testsupport::ScopedSystemCalls restore;
      Calls() = c.calls;
      EXPECT_EQ(ReplaceFile(path, Pattern(400, 5)), c.error);
    }
    EXPECT_EQ(ReadBytes(path), Pattern(300, 4));
    EXPECT_EQ(Entries(), std::vector<std::string>{"f"});
    EXPECT_EQ(testsupport::OpenDescriptors(), descriptors);
  }
  // The calls are the system's own again.
  EXPECT_EQ(ReplaceFile(path, Pattern(400, 5)), 0);
  EXPECT_EQ(ReadBytes(path), Pattern(400, 5));
}

TEST_F(DurableFileTest, ATemporaryNameTakenByAFolderOrALinkIsPassedOver) {
  const std::string pid = std::to_string(::getpid());
  const std::string first = RecordedReplace("f", Pattern(10, 6));
  const std::string stem = ".f.tmp-" + pid + "-";
  const unsigned long counter = std::stoul(first.substr(stem.size()));
  // The next three names, as folder, dangling link and link to a file; none of them a stale
  // temporary file, so none is cleared.
  const std::string folder = stem + std::to_string(counter + 1);
  const std::string dangling = stem + std::to_string(counter + 2);
  const std::string link = stem + std::to_string(counter + 3);
  fs::create_directory(folder_ / folder);
  fs::create_symlink("nowhere", folder_ / dangling);
  WriteBytes(folder_ / "target", {7});
  fs::create_symlink("target", folder_ / link);

  EXPECT_EQ(RecordedReplace("f", Pattern(20, 7)), stem + std::to_string(counter + 4));
  EXPECT_EQ(ReadBytes(folder_ / "f"), Pattern(20, 7));
  std::vector<std::string> expected = {folder, dangling, link, "f", "target"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_TRUE(fs::is_empty(folder_ / folder));
  EXPECT_EQ(ReadBytes(folder_ / "target"), Bytes{7});
}

TEST_F(DurableFileTest, AReplacementTriesAHundredNamesBeforeItGivesUp) {
  const std::string stem = ".f.tmp-" + std::to_string(::getpid()) + "-";
  const unsigned long counter =
      std::stoul(RecordedReplace("f", Pattern(10, 12)).substr(stem.size()));
  const auto take = [&](unsigned long first, unsigned long count) {
    for (unsigned long n = first; n < first + count; ++n)
      fs::create_directory(folder_ / (stem + std::to_string(n)));
  };
  // Ninety-nine taken: the hundredth is free.
  take(counter + 1, 99);
  EXPECT_EQ(RecordedReplace("f", Pattern(20, 13)), stem + std::to_string(counter + 100));
  // A hundred taken: it gives up, and the file keeps what it held.
  take(counter + 101, 100);
  const std::vector<std::string> before = Entries();
  EXPECT_EQ(ReplaceFile(folder_ / "f", Pattern(30, 14)), EEXIST);
  EXPECT_EQ(ReadBytes(folder_ / "f"), Pattern(20, 13));
  EXPECT_EQ(Entries(), before);
  // The next one goes on past the names tried.
  EXPECT_EQ(RecordedReplace("f", Pattern(40, 15)), stem + std::to_string(counter + 201));
}

TEST_F(DurableFileTest, StaleTemporariesAreClearedAndNamesNoProcessCouldOwnAreLeft) {
  const std::string ended = std::to_string(testsupport::EndedProcess());
  const testsupport::RunningProcess running;
  ASSERT_GT(running.Id(), 0);
  const std::vector<std::string> cleared = {
      TemporaryName("f", ended, "9"),
      TemporaryName("f", ended, "1999"),
      TemporaryName("f", ended, "4294967295"),
      // Above the greatest process id any system hands out (2^22).
      TemporaryName("f", "999999999", "0"),
      // The greatest process id there can be.
      TemporaryName("f", "2147483647", "19"),
  };
  std::vector<std::string> kept = {
      // Past any process id, digits that overflow a 64-bit number included: a parse that
      // threw here would end the program.
      TemporaryName("f", "2147483648", "0"),
      TemporaryName("f", "4294967295", "0"),
      TemporaryName("f", "1000000000000000000", "0"),
      TemporaryName("f", "9223372036854775808", "0"),
      TemporaryName("f", "99999999999999999999999", "0"),
      // Not a counter of ours.
      TemporaryName("f", ended, "9999999999999999999"),
      // Not a process: 0 would ask about our own process group.
      TemporaryName("f", "0", "0"),
      // A running process may be writing it right now.
      TemporaryName("f", std::to_string(running.Id()), "0"),
  };
  for (const auto& name : cleared) WriteBytes(folder_ / name, {0xEE});
  for (const auto& name : kept) WriteBytes(folder_ / name, {0xEE});

  ASSERT_EQ(ReplaceFile(folder_ / "f", Pattern(50, 8)), 0);
  kept.push_back("f");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries(), kept);
  // Asking whether it runs must not disturb it.
  EXPECT_TRUE(running.Running());
}

}  // namespace
}  // namespace durable
