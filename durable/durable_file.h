#pragma once
// Files written so that a crash, a full disk or a killed process never leaves one half written.
#include <filesystem>
#include <span>

namespace durable {

// What ReplaceFile answers for a path that leads to a device, a FIFO or a socket, and
// ReadFileStart for anything but a regular file, a folder included. Beyond every errno.
constexpr int NOT_A_REGULAR_FILE = -1;

// The reason for one of this library's errors, for a line a person reads.
const char* ErrorText(int error);

// Replaces the file at `path` with `bytes`. The bytes go to a fresh temporary file beside it,
// which is flushed to disk and then renamed over it, so the file holds either its old content or
// the new one whatever happens part-way; on a failure the old file is as it was and no temporary
// file is left. A path that is a symbolic link replaces the file the link leads to and the link
// stays a link. The file replaced keeps its permissions; a new one gets what the umask leaves.
// Temporary files that earlier replacements left behind when their process died are removed.
// The folder is not created. Only a regular file is replaced: a folder gives EISDIR, anything
// else NOT_A_REGULAR_FILE, and nothing is written. 0, or the errno of the step that failed.
int ReplaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes);

// What a read takes at its path.
enum class Source {
  // A regular file only. It is opened without waiting, so a FIFO with no writer or a device
  // that blocks on open never holds the read up, and nothing but a regular file is read.
  RegularFile,
  // Whatever opens, a FIFO among them, waiting on it as the system does.
  Anything,
};

// Fills `bytes` from the start of the file and leaves whatever follows unread. False, with
// `bytes` partly filled, when the file cannot be opened or read, is not of the source asked for,
// or holds fewer bytes; `error`, when given, then holds the errno, NOT_A_REGULAR_FILE, or 0 for a
// file that ended early.
bool ReadFileStart(const std::filesystem::path& path, std::span<unsigned char> bytes,
                   int* error = nullptr, Source source = Source::RegularFile);

}  // namespace durable
