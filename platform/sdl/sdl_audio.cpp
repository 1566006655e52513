#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform::sdl {
namespace {

// One channel for each of the game's sound slots to begin with; more when more voices live.
constexpr int FIRST_CHANNEL_COUNT = 24;
constexpr int MIXER_CHUNK_FRAMES = 1024;

bool IsStandardMidiFile(const std::vector<uint8_t>& file) {
  return file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0;
}

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  size_t size = 0;
  void* data = SDL_LoadFile(path, &size);
  if (data == nullptr) return false;
  const bool fits = size <= static_cast<size_t>(INT_MAX);
  if (fits) out.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  SDL_free(data);
  return fits;
}

}  // namespace

// A mixer channel of its own: playing it again halts the playing before.
class SdlAudio::Channel final : public host::Voice {
 public:
  explicit Channel(std::vector<bool>& taken) : taken_(taken) {
    const auto free = std::find(taken_.begin(), taken_.end(), false);
    channel_ = static_cast<int>(free - taken_.begin());
    if (free == taken_.end()) {
      taken_.push_back(false);
      Mix_AllocateChannels(static_cast<int>(taken_.size()));
    }
    taken_[static_cast<size_t>(channel_)] = true;
  }
  ~Channel() override {
    Mix_HaltChannel(channel_);
    taken_[static_cast<size_t>(channel_)] = false;
  }

  void SetSamples(const host::PcmSamples& samples) override {
    // The mixer reads the converted samples while it plays them.
    Mix_HaltChannel(channel_);
    format_ = samples.format;
    Convert(samples);
  }
  bool Play(uint32_t from, bool loop) override {
    Mix_HaltChannel(channel_);
    const size_t start = std::min(ConvertedOffset(from), converted_.size());
    if (start == converted_.size()) return true;
    chunk_.abuf = converted_.data() + start;
    chunk_.alen = static_cast<Uint32>(converted_.size() - start);
    chunk_.volume = MIX_MAX_VOLUME;
    return Mix_PlayChannel(channel_, &chunk_, loop ? -1 : 0) == channel_;
  }

 private:
  static constexpr uint64_t MAX_CONVERSION_BYTES = uint64_t{256} << 20;

  // All the samples in the mixer's format; silence when SDL cannot convert them.
  void Convert(const host::PcmSamples& samples) {
    const WaveFormat& f = samples.format;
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
    const size_t length = samples.size - samples.size % f.blockAlign;
    // SDL converts in place in a buffer of the worst case of every step: thousands of times the
    // samples at the lowest rates. Past a bound no sound effect reaches, silence, not a crash.
    if (uint64_t{length} * static_cast<uint64_t>(cvt.len_mult) > MAX_CONVERSION_BYTES) return;
    converted_.resize(length * static_cast<size_t>(cvt.len_mult));
    std::memcpy(converted_.data(), samples.bytes, length);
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
    const uint64_t frame = position / format_.blockAlign;
    return static_cast<size_t>(frame * outRate_ / format_.samplesPerSecond) * outFrameBytes_;
  }

  std::vector<bool>& taken_;
  int channel_ = 0;
  WaveFormat format_;
  std::vector<uint8_t> converted_;
  size_t outFrameBytes_ = 4;
  uint32_t outRate_ = MIXER_RATE;
  Mix_Chunk chunk_{};
};

// The file stays with the piece, which the mixer loaded from it.
class SdlAudio::Piece final : public host::MusicPiece {
 public:
  Piece(std::vector<uint8_t> file, Mix_Music* music) : file_(std::move(file)), music_(music) {}
  ~Piece() override { Mix_FreeMusic(music_); }
  Mix_Music* Music() const { return music_; }

 private:
  std::vector<uint8_t> file_;
  Mix_Music* music_;
};

SdlAudio::~SdlAudio() {
  if (sdlAudioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  // MIDI goes through FluidSynth and the soundfont we name, never through whatever patch set
  // the machine happens to have for SDL_mixer's other synthesizer.
  SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
  // Up once, down only with us: taking SDL's audio down joins its device watcher, which with
  // ALSA sleeps 100 ms at a time. Where no device opens that would be a wait at each set-up.
  if (!sdlAudioUp_) sdlAudioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // No changes allowed: SDL converts to whatever the output wants, our samples stay as asked.
  if (!sdlAudioUp_ || Mix_OpenAudioDevice(MIXER_RATE, AUDIO_S16SYS, MIXER_CHANNELS,
                                          MIXER_CHUNK_FRAMES, nullptr, 0) != 0) {
    // Without an audio output the game runs silent; why is told once, to a player who asked.
    const char* why = SDL_GetError();
    if (tell_) {
      std::fprintf(stderr, "garden: no sound (%s): the game runs silent\n",
                   *why != '\0' ? why : "no audio output");
    }
    tell_ = false;
    return false;
  }
  Mix_AllocateChannels(FIRST_CHANNEL_COUNT);
  channelTaken_.assign(FIRST_CHANNEL_COUNT, false);
  return true;
}

void SdlAudio::Close() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  channelTaken_.clear();
}

std::unique_ptr<host::Voice> SdlAudio::OpenVoice() {
  return std::make_unique<Channel>(channelTaken_);
}

// FluidSynth with the soundfont, which it reads as it loads a piece. SDL_mixer reads
// SDL_SOUNDFONTS only when nothing else names one, so we name it ourselves.
std::unique_ptr<host::MusicPiece> SdlAudio::LoadMidi(const char* path) {
  std::vector<uint8_t> file;
  if (!ReadFile(path, file) || !IsStandardMidiFile(file)) return nullptr;
  const char* named = SDL_getenv("SDL_SOUNDFONTS");
  if (Mix_SetSoundFonts(named != nullptr && *named != '\0' ? named : DEFAULT_SOUNDFONT) == 0) {
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  Mix_Music* music = source != nullptr ? Mix_LoadMUSType_RW(source, MUS_MID, 1) : nullptr;
  if (music == nullptr) return nullptr;
  return std::make_unique<Piece>(std::move(file), music);
}

bool SdlAudio::PlayMidi(host::MusicPiece& piece, uint32_t repeats) {
  // The mixer counts playings: the first one and then each repeat.
  const int playings = static_cast<int>(std::min<uint64_t>(repeats + 1ull, INT_MAX));
  return Mix_PlayMusic(static_cast<Piece&>(piece).Music(), playings) == 0;
}

void SdlAudio::StopMidi() { Mix_HaltMusic(); }

}  // namespace platform::sdl
