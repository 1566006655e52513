#include "garden/save_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "durable/durable_file.h"
#include "garden/garden.h"

namespace game {

namespace {

static_assert(GARDEN_FILE_BYTES == GARDEN_RECORD_BYTES * GARDEN_CELL_COUNT);

using FileImage = std::array<unsigned char, GARDEN_FILE_BYTES>;

// The field order of a record.
constexpr int32_t GardenCell::*RECORD_FIELDS[] = {
    &GardenCell::column, &GardenCell::row,   &GardenCell::timer, &GardenCell::stage,
    &GardenCell::red,    &GardenCell::green, &GardenCell::blue,  &GardenCell::wobble,
};
static_assert(std::size(RECORD_FIELDS) * 4 == GARDEN_RECORD_BYTES);

// Written byte by byte so the file does not depend on the host's byte order or struct layout.
void EncodeGrid(FileImage& bytes) {
  std::size_t at = 0;
  for (const auto& row : GardenGrid) {
    for (const GardenCell& cell : row) {
      for (const auto field : RECORD_FIELDS) {
        const uint32_t value = static_cast<uint32_t>(cell.*field);
        for (int shift = 0; shift < 32; shift += 8)
          bytes[at++] = static_cast<unsigned char>(value >> shift);
      }
    }
  }
}

void DecodeGrid(const FileImage& bytes) {
  std::size_t at = 0;
  for (auto& row : GardenGrid) {
    for (GardenCell& cell : row) {
      for (const auto field : RECORD_FIELDS) {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
          value |= static_cast<uint32_t>(bytes[at++]) << shift;
        cell.*field = static_cast<int32_t>(value);
      }
    }
  }
}

// The one line a failed save leaves; the player is told nothing.
bool ReportFailedSave(const std::filesystem::path& path, int error) {
  std::fprintf(stderr, "garden not saved to %s: %s\n", path.c_str(), durable::ErrorText(error));
  return false;
}

}  // namespace

bool SaveGarden(const std::filesystem::path& path) {
  FileImage bytes;
  EncodeGrid(bytes);
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    // A folder that cannot be made shows up as a temporary file that cannot be created.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  if (const int error = durable::ReplaceFile(path, bytes)) return ReportFailedSave(path, error);
  return true;
}

bool LoadGarden(const std::filesystem::path& path) {
  FileImage bytes;
  int error = 0;
  if (!durable::ReadFileStart(path, bytes, &error)) {
    // No save yet, or a short one, is no news; something else in the file's place is.
    if (error == durable::NOT_A_REGULAR_FILE) {
      std::fprintf(stderr, "garden not loaded from %s: %s\n", path.c_str(),
                   durable::ErrorText(error));
    }
    return false;
  }
  DecodeGrid(bytes);
  GridHoldsGarden = true;
  return true;
}

}  // namespace game
