#pragma once
// Files the program writes where a player's path says: made as a temporary file beside where
// they go and renamed into place, so that a failure never leaves one half written and no link
// or device at the target is written through.
#include <filesystem>
#include <string>

namespace program {

// Where a path from outside leads: the path itself, or the file a symbolic link at it leads
// to. False, with the reason, when that is anything but a regular file or nothing yet, or a
// link that leads nowhere.
bool ResolveTarget(const std::filesystem::path& path, std::filesystem::path& target,
                   std::string& fault);

// A new, empty file in `folder`, hidden, named after `name`, with the permissions a new file
// gets under the umask: its descriptor and, in `made`, its path. -1, with the reason, when it
// cannot be made.
int CreateBeside(const std::filesystem::path& folder, const std::string& name,
                 std::filesystem::path& made, std::string& fault);

// The folder a target lies in: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& target);

}  // namespace program
