#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/system/sample_memory.h"

namespace platform::sdl {
namespace {

// One channel for each of the game's sound slots to begin with; more when more buffers live.
constexpr int FIRST_CHANNEL_COUNT = 24;
constexpr int MIXER_CHUNK_FRAMES = 1024;
constexpr uint32_t PLAY_LOOPING = 1;

// --- the mixer, shared by everything that plays ---

int MixerUsers = 0;
std::vector<bool> ChannelTaken;

bool AcquireMixer() {
  if (MixerUsers > 0) {
    ++MixerUsers;
    return true;
  }
  // MIDI goes through FluidSynth and the soundfont we name, never through whatever patch set
  // the machine happens to have for SDL_mixer's other synthesizer.
  SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No changes allowed: SDL converts to whatever the output wants, our samples stay as asked.
  if (Mix_OpenAudioDevice(MIXER_RATE, AUDIO_S16SYS, MIXER_CHANNELS, MIXER_CHUNK_FRAMES, nullptr,
                          0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(FIRST_CHANNEL_COUNT);
  ChannelTaken.assign(FIRST_CHANNEL_COUNT, false);
  MixerUsers = 1;
  return true;
}

// Only when the mixer is already open: what plays through it needs someone to have opened it.
bool ShareMixer() {
  if (MixerUsers == 0) return false;
  ++MixerUsers;
  return true;
}

void ReleaseMixer() {
  if (MixerUsers == 0 || --MixerUsers > 0) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ChannelTaken.clear();
}

int TakeChannel() {
  const auto free = std::find(ChannelTaken.begin(), ChannelTaken.end(), false);
  const auto channel = static_cast<int>(free - ChannelTaken.begin());
  if (free == ChannelTaken.end()) {
    ChannelTaken.push_back(false);
    Mix_AllocateChannels(static_cast<int>(ChannelTaken.size()));
  }
  ChannelTaken[static_cast<size_t>(channel)] = true;
  return channel;
}

void ReturnChannel(int channel) {
  Mix_HaltChannel(channel);
  ChannelTaken[static_cast<size_t>(channel)] = false;
}

// --- sound ---

class Buffer final : public SoundBuffer {
 public:
  Buffer(const WaveFormat& format, uint32_t bytes)
      : samples_(format, bytes), channel_(TakeChannel()) {
    Convert();
  }

  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags) override {
    return samples_.Lock(offset, bytes, region1, length1, region2, length2, flags);
  }
  Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) override {
    const Result result = samples_.Unlock(region1, length1, region2, length2);
    if (result == RESULT_OK) {
      // The mixer reads the converted samples while it plays them.
      Mix_HaltChannel(channel_);
      Convert();
    }
    return result;
  }
  // Nothing of ours is ever lost.
  Result Restore() override { return RESULT_OK; }
  Result SetCurrentPosition(uint32_t position) override {
    return samples_.SetCurrentPosition(position);
  }
  Result Play(uint32_t, uint32_t, uint32_t flags) override {
    Mix_HaltChannel(channel_);
    const size_t start = std::min(ConvertedOffset(samples_.Position()), converted_.size());
    if (start == converted_.size()) return RESULT_OK;
    chunk_.abuf = converted_.data() + start;
    chunk_.alen = static_cast<Uint32>(converted_.size() - start);
    chunk_.volume = MIX_MAX_VOLUME;
    const int loops = (flags & PLAY_LOOPING) != 0 ? -1 : 0;
    return Mix_PlayChannel(channel_, &chunk_, loops) == channel_ ? RESULT_OK : RESULT_FAIL;
  }
  void Release() override {
    ReturnChannel(channel_);
    delete this;
    ReleaseMixer();
  }

 private:
  ~Buffer() = default;

  static constexpr uint64_t MAX_CONVERSION_BYTES = uint64_t{256} << 20;

  // All the samples in the mixer's format; silence when SDL cannot convert them.
  void Convert() {
    const WaveFormat& f = samples_.Format();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    outFrameBytes_ = static_cast<size_t>(channels) * SDL_AUDIO_BITSIZE(format) / 8;
    outRate_ = static_cast<uint32_t>(rate);
    converted_.clear();
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(
        &cvt, f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(f.channels),
        static_cast<int>(f.samplesPerSecond), format, static_cast<Uint8>(channels), rate);
    if (built < 0) return;
    // Whole frames only; a buffer's last partial frame is not a sample of every channel.
    const std::vector<uint8_t>& pcm = samples_.Bytes();
    const size_t length = pcm.size() - pcm.size() % f.blockAlign;
    // SDL converts in place in a buffer of the worst case of every step: thousands of times the
    // samples at the lowest rates. Past a bound no sound effect reaches, silence, not a crash.
    if (uint64_t{length} * static_cast<uint64_t>(cvt.len_mult) > MAX_CONVERSION_BYTES) return;
    converted_.resize(length * static_cast<size_t>(cvt.len_mult));
    std::memcpy(converted_.data(), pcm.data(), length);
    cvt.buf = converted_.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
      converted_.clear();
      return;
    }
    converted_.resize(built == 1 ? static_cast<size_t>(cvt.len_cvt) : length);
    converted_.resize(converted_.size() - converted_.size() % outFrameBytes_);
  }

  // Where a byte position of our samples lies in the converted ones, at a frame's start.
  size_t ConvertedOffset(uint32_t position) const {
    const WaveFormat& f = samples_.Format();
    const uint64_t frame = position / f.blockAlign;
    return static_cast<size_t>(frame * outRate_ / f.samplesPerSecond) * outFrameBytes_;
  }

  system::SampleMemory samples_;
  int channel_;
  std::vector<uint8_t> converted_;
  size_t outFrameBytes_ = 4;
  uint32_t outRate_ = MIXER_RATE;
  Mix_Chunk chunk_{};
};

class Device final : public SoundDevice {
 public:
  // The mixer is one of many clients of the system's sound server: every level is the same.
  Result SetCooperativeLevel(WindowHandle, uint32_t) override { return RESULT_OK; }
  Result CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    if (out == nullptr || !PlayableBuffer(desc)) return RESULT_INVALID_PARAM;
    if (!ShareMixer()) return RESULT_FAIL;
    *out = new Buffer(*desc.format, desc.bufferBytes);
    return RESULT_OK;
  }
  void Release() override {
    delete this;
    ReleaseMixer();
  }

 private:
  ~Device() = default;
};

// --- music ---

bool IsStandardMidiFile(const std::vector<uint8_t>& file) {
  return file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0;
}

class Segment final : public MusicSegment {
 public:
  explicit Segment(std::vector<uint8_t> file) : file_(std::move(file)) {}

  // Loads the piece with the soundfont's instruments; false when the synthesizer cannot.
  bool Load() {
    if (music_ == nullptr) {
      SDL_RWops* source = SDL_RWFromConstMem(file_.data(), static_cast<int>(file_.size()));
      music_ = source != nullptr ? Mix_LoadMUSType_RW(source, MUS_MID, 1) : nullptr;
    }
    return music_ != nullptr;
  }

  Result SetParam(MusicParam param, uint32_t, uint32_t, int32_t, MusicPerformance*) override {
    switch (param) {
      case MusicParam::StandardMidiFile: return RESULT_OK;
      case MusicParam::Download: return Load() ? RESULT_OK : RESULT_FAIL;
      case MusicParam::Unload:
        // Freeing the piece playing stops it first.
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = nullptr;
        return RESULT_OK;
    }
    return RESULT_INVALID_PARAM;
  }
  Result SetRepeats(uint32_t repeats) override {
    repeats_ = repeats;
    return RESULT_OK;
  }
  void Release() override {
    if (music_ != nullptr) Mix_FreeMusic(music_);
    delete this;
    ReleaseMixer();
  }

  Mix_Music* Music() const { return music_; }
  uint32_t Repeats() const { return repeats_; }

 private:
  ~Segment() = default;
  std::vector<uint8_t> file_;
  Mix_Music* music_ = nullptr;
  uint32_t repeats_ = 0;
};

class Performance final : public MusicPerformance {
 public:
  // The sound device, when there is one, has the mixer open already; otherwise this opens it.
  Result Init(SoundDevice*, WindowHandle) override {
    if (mixer_) return RESULT_INVALID_CALL;
    mixer_ = AcquireMixer();
    return mixer_ ? RESULT_OK : RESULT_FAIL;
  }
  // FluidSynth with the soundfont. SDL_mixer reads SDL_SOUNDFONTS only when nothing else names
  // one, so we name it ourselves.
  Result AddPort() override {
    if (!mixer_) return RESULT_INVALID_CALL;
    const char* named = SDL_getenv("SDL_SOUNDFONTS");
    const char* fonts = named != nullptr && *named != '\0' ? named : DEFAULT_SOUNDFONT;
    if (Mix_SetSoundFonts(fonts) == 0) return RESULT_FAIL;
    port_ = true;
    return RESULT_OK;
  }
  Result PlaySegment(MusicSegment* segment, uint32_t, int64_t) override {
    auto* ours = dynamic_cast<Segment*>(segment);
    if (!port_) return RESULT_INVALID_CALL;
    if (ours == nullptr || ours->Music() == nullptr) return RESULT_INVALID_PARAM;
    // The mixer counts playings: the first one and then each repeat.
    const int playings = static_cast<int>(std::min<uint64_t>(ours->Repeats() + 1ull, INT_MAX));
    return Mix_PlayMusic(ours->Music(), playings) == 0 ? RESULT_OK : RESULT_FAIL;
  }
  // Only one piece plays at a time, so stopping one is stopping all.
  Result Stop(MusicSegment*, int64_t, uint32_t) override {
    if (mixer_) Mix_HaltMusic();
    return RESULT_OK;
  }
  void Release() override {
    const bool mixer = mixer_;
    if (mixer) Mix_HaltMusic();
    delete this;
    if (mixer) ReleaseMixer();
  }

 private:
  ~Performance() = default;
  bool mixer_ = false;
  bool port_ = false;
};

class Loader final : public MusicLoader {
 public:
  Result GetObject(const MusicObjectDesc& desc, MusicSegment** out) override {
    constexpr uint32_t NEEDED = MUSIC_OBJ_CLASS | MUSIC_OBJ_FILENAME;
    if (out == nullptr || (desc.validData & NEEDED) != NEEDED ||
        desc.objectClass != MusicObjectClass::Segment ||
        strnlen(desc.fileName, sizeof desc.fileName) == sizeof desc.fileName) {
      return RESULT_INVALID_PARAM;
    }
    std::vector<uint8_t> file;
    if (!ReadFile(desc.fileName, file) || !IsStandardMidiFile(file)) return RESULT_FAIL;
    if (!ShareMixer()) return RESULT_FAIL;
    auto* segment = new Segment(std::move(file));
    if (!segment->Load()) {
      segment->Release();
      return RESULT_FAIL;
    }
    *out = segment;
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~Loader() = default;

  static bool ReadFile(const char* path, std::vector<uint8_t>& out) {
    size_t size = 0;
    void* data = SDL_LoadFile(path, &size);
    if (data == nullptr) return false;
    const bool fits = size <= static_cast<size_t>(INT_MAX);
    if (fits) out.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    SDL_free(data);
    return fits;
  }
};

}  // namespace

Result SdlSoundApi::CreateSoundDevice(SoundDevice** out) {
  if (out == nullptr) return RESULT_INVALID_PARAM;
  if (!AcquireMixer()) return RESULT_NOT_AVAILABLE;
  *out = new Device();
  return RESULT_OK;
}

MusicPerformance* SdlMusicApi::CreatePerformance() { return new Performance(); }
MusicLoader* SdlMusicApi::CreateLoader() { return new Loader(); }

}  // namespace platform::sdl
