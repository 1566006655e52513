#include "audio/wave.h"

#include <algorithm>
#include <cstring>

namespace game {
namespace {

constexpr uint64_t CHUNK_HEADER_BYTES = 8;
constexpr uint64_t FORM_TYPE_BYTES = 4;
// Read from the start of "fmt " whatever the chunk's own size: a 16-byte chunk is the usual
// PCM one, and the two bytes after it land in the extra-size field, which PCM ignores.
constexpr uint64_t FORMAT_RECORD_BYTES = 18;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  uint64_t data = 0;  // offset of the chunk's data in the file
  uint32_t size = 0;  // as the chunk declares it
};

// Finds the first chunk `id` whose header lies in [from, end), stepping over every other
// chunk with its pad byte. With a form type, only a list chunk of that form matches. Offsets
// are 64-bit, so no declared size can wrap them; end never lies past the file.
bool FindChunk(std::span<const uint8_t> file, uint64_t from, uint64_t end, const char* id,
               const char* formType, Chunk& out) {
  for (uint64_t at = from; at + CHUNK_HEADER_BYTES <= end;) {
    const uint8_t* header = file.data() + at;
    const uint32_t size = Le32(header + 4);
    if (std::memcmp(header, id, 4) == 0 &&
        (formType == nullptr || (at + CHUNK_HEADER_BYTES + FORM_TYPE_BYTES <= end &&
                                 std::memcmp(header + CHUNK_HEADER_BYTES, formType, 4) == 0))) {
      out = {at + CHUNK_HEADER_BYTES, size};
      return true;
    }
    at += CHUNK_HEADER_BYTES + size + (size & 1u);
  }
  return false;
}

// Where a chunk's declared end lies, pad byte included.
uint64_t PaddedEnd(const Chunk& chunk) { return chunk.data + chunk.size + (chunk.size & 1u); }

}  // namespace

bool FindWaveData(std::span<const uint8_t> file, WaveData& out) {
  const uint64_t fileSize = file.size();
  Chunk riff;
  if (!FindChunk(file, 0, fileSize, "RIFF", "WAVE", riff)) return false;
  // A form that claims more than the file holds is searched as far as the file goes.
  const uint64_t formEnd = std::min<uint64_t>(riff.data + riff.size, fileSize);
  const uint64_t formStart = riff.data + FORM_TYPE_BYTES;

  Chunk fmt;
  if (!FindChunk(file, formStart, formEnd, "fmt ", nullptr, fmt)) return false;
  if (fmt.data + FORMAT_RECORD_BYTES > fileSize) return false;
  const uint8_t* record = file.data() + fmt.data;
  platform::WaveFormat format;
  format.formatTag = Le16(record);
  format.channels = Le16(record + 2);
  format.samplesPerSecond = Le32(record + 4);
  format.averageBytesPerSecond = Le32(record + 8);
  format.blockAlign = Le16(record + 12);
  format.bitsPerSample = Le16(record + 14);
  format.extraSize = Le16(record + 16);
  if (format.formatTag != platform::WAVE_FORMAT_PCM) return false;

  // Only forward from the end of "fmt ": samples placed before the format are not found.
  Chunk data;
  if (!FindChunk(file, PaddedEnd(fmt), formEnd, "data", nullptr, data)) return false;
  if (data.data + data.size > fileSize) return false;  // the file ends inside the samples

  out.format = format;
  out.samples = file.subspan(data.data, data.size);
  return true;
}

}  // namespace game
