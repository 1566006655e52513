#pragma once
#include <cstddef>
#include <filesystem>

namespace game {

// 210 records of eight signed 32-bit little-endian fields, in grid order, no header.
constexpr std::size_t GARDEN_RECORD_BYTES = 32;
constexpr std::size_t GARDEN_FILE_BYTES = 6720;

// Writes the grid. The previous save is replaced only once the new one is complete on disk, so a
// failed save leaves it as it was; it then writes one line to standard error and nothing else
// tells the player. A path that is a symbolic link saves to the file it points to; the file
// replaced keeps its permissions. Temporary files that earlier saves left behind when their
// process died are removed. Creates the parent folder when it is missing.
bool SaveGarden(const std::filesystem::path& path);

// Replaces the grid with the file's first 6720 bytes. A missing, unreadable or short file changes
// nothing. Only a regular file is read, and opening it never waits: anything else in its place
// (a FIFO, a device, a folder) is refused with one line on standard error.
bool LoadGarden(const std::filesystem::path& path);

}  // namespace game
