#pragma once
// Shared set-up of the audio tests: RIFF files built chunk by chunk, a scratch folder, and
// every audio handle empty before and after each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_state.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/shell_state.h"
#include "fakes/recording_audio.h"

namespace audiotest {

using Bytes = std::vector<uint8_t>;

inline void Append32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
inline void Append16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// A chunk declaring `declared` bytes whatever its body holds; the pad byte only when asked.
inline Bytes ChunkDeclaring(const char* id, uint32_t declared, const Bytes& body, bool pad) {
  Bytes out(id, id + 4);
  Append32(out, declared);
  out.insert(out.end(), body.begin(), body.end());
  if (pad && body.size() % 2 == 1) out.push_back(0);
  return out;
}
// A well-formed chunk: its true size, and the pad byte after an odd body.
inline Bytes Chunk(const char* id, const Bytes& body) {
  return ChunkDeclaring(id, static_cast<uint32_t>(body.size()), body, true);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The RIFF form around the chunks, with its true size unless another is given.
inline Bytes Riff(const Bytes& chunks, const char* form = "WAVE", int64_t declared = -1) {
  Bytes body(form, form + 4);
  body.insert(body.end(), chunks.begin(), chunks.end());
  const auto size =
      declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(body.size());
  return ChunkDeclaring("RIFF", size, body, true);
}

struct Format {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
};

// The format record as the file holds it: 16 bytes, or 18 with an extra size of 0.
inline Bytes FmtBody(const Format& f, bool withExtraSize = false) {
  Bytes out;
  const auto block = static_cast<uint16_t>(f.channels * f.bits / 8);
  Append16(out, f.tag);
  Append16(out, f.channels);
  Append32(out, f.rate);
  Append32(out, f.rate * block);
  Append16(out, block);
  Append16(out, f.bits);
  if (withExtraSize) Append16(out, 0);
  return out;
}

// The format record the walk reads from a file laid out as WaveFile lays it out.
inline platform::WaveFormat ExpectedFormat(const Format& f, uint16_t extraSize) {
  const auto block = static_cast<uint16_t>(f.channels * f.bits / 8);
  return {f.tag, f.channels, f.rate, f.rate * block, block, f.bits, extraSize};
}
// With a 16-byte "fmt " chunk followed by "data", the extra size holds "da".
constexpr uint16_t EXTRA_SIZE_AFTER_16_BYTE_FMT = 'd' | 'a' << 8;

// Distinct bytes, so a sample copied to the wrong place shows.
inline Bytes Samples(size_t count, uint8_t seed = 1) {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

// The usual file: a 16-byte "fmt " chunk, then the samples.
inline Bytes WaveFile(const Format& f, const Bytes& samples) {
  return Riff(Concat({Chunk("fmt ", FmtBody(f)), Chunk("data", samples)}));
}

// A folder of the test process's own, made at first use and removed with everything in it
// when the process ends.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("garden-audio-test-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ScratchPath(const std::string& name) {
  static const ScratchFolder folder;
  return (folder.Path() / name).string();
}

inline std::string WriteScratchFile(const std::string& name, const Bytes& bytes) {
  const std::string path = ScratchPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The sound and music fakes installed, sharing one log.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    game::ResetAudioLayer();
    game::ResetCoreLayer();
    game::MainWindow = Window();
  }
  ~AudioTest() override {
    game::ResetAudioLayer();
    game::ResetCoreLayer();
  }

  static platform::WindowHandle Window() {
    static char window;
    return reinterpret_cast<platform::WindowHandle>(&window);
  }

  std::vector<std::string> log;
  fakes::RecordingSound sound{log};
  fakes::RecordingMusic music{log};
};

}  // namespace audiotest
