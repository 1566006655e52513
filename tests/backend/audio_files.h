#pragma once
// Sound files and MIDI files made by the audio tests, and what SDL's disk audio driver wrote,
// read back.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "temp_files.h"

namespace backendtest {

using Bytes = std::vector<uint8_t>;

// An environment variable set for one scope and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = SDL_getenv(name)) old_ = old;
    SDL_setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      SDL_setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline Bytes WaveFile(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
  const auto block = static_cast<uint16_t>(channels * bits / 8);
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<uint32_t>(4 + 24 + 8 + samples.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * block);
  Put16(out, block);
  Put16(out, bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

// One note of `noteTicks` in a piece of `pieceTicks`, 96 ticks a beat at 120 beats a minute:
// 96 ticks are half a second.
inline Bytes MidiFile(uint8_t noteTicks, uint8_t pieceTicks) {
  const Bytes track = {0x00,
                       0xC0,
                       0x00,  // piano
                       0x00,
                       0x90,
                       60,
                       100,  // middle C on
                       noteTicks,
                       0x80,
                       60,
                       0,  // off
                       static_cast<uint8_t>(pieceTicks - noteTicks),
                       0xFF,
                       0x2F,
                       0x00};  // end
  Bytes out = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
               1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
  for (const uint8_t byte : track) out.push_back(byte);
  return out;
}

inline std::string WriteScratch(const char* name, const Bytes& bytes) {
  const std::string path = TempPath(name);
  WriteFile(path, bytes);
  return path;
}

// What the mixer wrote, frame by frame: its own format, signed 16-bit stereo.
struct Output {
  std::vector<int16_t> left, right;

  static Output Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Output out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      out.left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
      out.right.push_back(static_cast<int16_t>(bytes[i + 2] | bytes[i + 3] << 8));
    }
    return out;
  }
  // The loudest left sample in [from, to) frames.
  int Peak(size_t from, size_t to) const {
    int peak = 0;
    for (size_t i = from; i < std::min(to, left.size()); ++i)
      peak = std::max(peak, std::abs(left[i]));
    return peak;
  }
  // The first frame louder than `level`, or the end.
  size_t FirstAbove(int level) const {
    for (size_t i = 0; i < left.size(); ++i) {
      if (std::abs(left[i]) > level) return i;
    }
    return left.size();
  }
};

}  // namespace backendtest
