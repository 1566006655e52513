#pragma once
// Files written so that a crash, a full disk or a killed process never leaves one half written.
#include <filesystem>
#include <span>

namespace durable {

// Replaces the file at `path` with `bytes`. The bytes go to a fresh temporary file beside it,
// which is flushed to disk and then renamed over it, so the file holds either its old content or
// the new one whatever happens part-way; on a failure the old file is as it was and no temporary
// file is left. A path that is a symbolic link replaces the file the link leads to and the link
// stays a link. The file replaced keeps its permissions; a new one gets what the umask leaves.
// Temporary files that earlier replacements left behind when their process died are removed.
// The folder is not created. 0, or the errno of the step that failed.
int ReplaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes);

// Fills `bytes` from the start of the file and leaves whatever follows unread. False, with
// `bytes` partly filled, when the file cannot be opened or holds fewer bytes.
bool ReadFileStart(const std::filesystem::path& path, std::span<unsigned char> bytes);

}  // namespace durable
