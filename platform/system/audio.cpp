/*
 * Implements the game's sound and music calls on top of one reference-counted output. A sound
 * device or an initialised performance opens the output, while buffers and segments can only join
 * one that is already open, so one of the first two has to come first. Buffers hand their sample
 * memory to a voice of the backend, and segments hold a loaded piece that the performance passes
 * to the synthesizer. The playing pointer in the shared output links the two music classes,
 * letting a segment stop its own piece before freeing it. Each object gives back the use it took
 * when it is released.
 */
#include "platform/system/audio.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/sample_memory.h"

namespace platform::system {

bool SharedOutput::Open() {
  // The count rises only after a successful open, so a failed first user leaves it at zero and the
  // next call tries again.
  if (users_ == 0 && !output.Open()) return false;
  ++users_;
  return true;
}

bool SharedOutput::Share() {
  if (users_ == 0) return false;
  ++users_;
  return true;
}

void SharedOutput::Release() {
  // With a device and two buffers the count is 3; releasing the device leaves 2 and the output
  // stays open for the buffers. A call at zero returns before the decrement, which would otherwise
  // wrap the unsigned count.
  if (users_ == 0 || --users_ > 0) return;
  output.Close();
}

namespace {

// --- sound ---

constexpr uint32_t PLAY_LOOPING = 1;

// What the device takes: PCM of 8 or 16 bits with 1 or 2 channels whose block is one frame,
// within the bounds of size and rate.
bool PlayableBuffer(const SoundBufferDesc& desc) {
  // The format pointer is tested first because the later terms read through it. For the block
  // size, 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes and 1 channel of 8 bits gives 1.
  const WaveFormat* f = desc.format;
  return f != nullptr && desc.bufferBytes >= SOUND_BUFFER_MIN_BYTES &&
         desc.bufferBytes <= SOUND_BUFFER_MAX_BYTES && f->formatTag == WAVE_FORMAT_PCM &&
         (f->channels == 1 || f->channels == 2) &&
         (f->bitsPerSample == 8 || f->bitsPerSample == 16) &&
         f->blockAlign == f->channels * f->bitsPerSample / 8 &&
         f->samplesPerSecond >= SOUND_MIN_RATE && f->samplesPerSecond <= SOUND_MAX_RATE;
}

class Buffer final : public SoundBuffer {
 public:
  // The caller must already have taken a use of the output with Share; Release gives that use
  // back.
  Buffer(SharedOutput& shared, const WaveFormat& format, uint32_t bytes)
      : shared_(shared), samples_(format, bytes), voice_(shared.output.OpenVoice()) {
    GiveSamples();
  }

  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags) override {
    return samples_.Lock(offset, bytes, region1, length1, region2, length2, flags);
  }
  Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) override {
    const Result result = samples_.Unlock(region1, length1, region2, length2);
    // The voice is given the samples again only after an unlock that succeeded; a refused one
    // leaves it with what it had.
    if (result == RESULT_OK) GiveSamples();
    return result;
  }
  // The samples live in our memory, which is never lost.
  Result Restore() override { return RESULT_OK; }
  Result SetCurrentPosition(uint32_t position) override {
    return samples_.SetCurrentPosition(position);
  }
  Result Play(uint32_t, uint32_t, uint32_t flags) override {
    const bool loop = (flags & PLAY_LOOPING) != 0;
    // The position is read here, at the start of playing, so SetCurrentPosition by itself does not
    // move a voice that is already playing.
    return voice_->Play(samples_.Position(), loop) ? RESULT_OK : RESULT_FAIL;
  }
  void Release() override {
    // The reference is copied out because the member is gone once the object has deleted itself.
    SharedOutput& shared = shared_;
    delete this;  // the voice goes while the output is still open
    shared.Release();
  }

 private:
  ~Buffer() = default;

  void GiveSamples() {
    const std::vector<uint8_t>& bytes = samples_.Bytes();
    voice_->SetSamples({samples_.Format(), bytes.data(), bytes.size()});
  }

  SharedOutput& shared_;
  SampleMemory samples_;
  // Declared after the samples so that it is destroyed before them: the voice was given a pointer
  // into their memory.
  std::unique_ptr<host::Voice> voice_;
};

class Device final : public SoundDevice {
 public:
  explicit Device(SharedOutput& shared) : shared_(shared) {}

  // Every level shares the output with the system's other programs, as ours always does.
  Result SetCooperativeLevel(WindowHandle, uint32_t) override { return RESULT_OK; }
  Result CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    if (out == nullptr || !PlayableBuffer(desc)) return RESULT_INVALID_PARAM;
    // The new buffer gets a use of its own, which lets it outlive the device. Parameters are
    // checked before this, so a refused description takes no use.
    if (!shared_.Share()) return RESULT_FAIL;
    *out = new Buffer(shared_, *desc.format, desc.bufferBytes);
    return RESULT_OK;
  }
  void Release() override {
    SharedOutput& shared = shared_;
    delete this;
    shared.Release();
  }

 private:
  ~Device() = default;
  SharedOutput& shared_;
};

// --- music ---

class Segment final : public MusicSegment {
 public:
  Segment(SharedOutput& shared, std::string path) : shared_(shared), path_(std::move(path)) {}

  // Loads the piece for the synthesizer; false when it cannot.
  bool Load() {
    // Loading twice keeps the first piece, so a Download after GetObject costs nothing; after an
    // Unload it reads the path again.
    if (piece_ == nullptr) piece_ = shared_.synthesizer.LoadMidi(path_.c_str());
    return piece_ != nullptr;
  }

  Result SetParam(MusicParam param, uint32_t, uint32_t, int32_t, MusicPerformance*) override {
    switch (param) {
      case MusicParam::StandardMidiFile: return RESULT_OK;
      case MusicParam::Download: return Load() ? RESULT_OK : RESULT_FAIL;
      case MusicParam::Unload: Unload(); return RESULT_OK;
    }
    return RESULT_INVALID_PARAM;
  }
  Result SetRepeats(uint32_t repeats) override {
    repeats_ = repeats;
    return RESULT_OK;
  }
  void Release() override {
    Unload();
    SharedOutput& shared = shared_;
    delete this;
    shared.Release();
  }

  host::MusicPiece* Piece() const { return piece_.get(); }
  uint32_t Repeats() const { return repeats_; }

 private:
  ~Segment() = default;

  // Freeing the piece playing stops it first.
  void Unload() {
    // Only this segment's own piece is stopped; unloading another segment leaves the music
    // running. The pointer is cleared before the piece is freed, so it never refers to a freed
    // piece.
    if (piece_ != nullptr && shared_.playing == piece_.get()) {
      shared_.synthesizer.StopMidi();
      shared_.playing = nullptr;
    }
    piece_.reset();
  }

  SharedOutput& shared_;
  std::string path_;
  std::unique_ptr<host::MusicPiece> piece_;
  uint32_t repeats_ = 0;
};

class Performance final : public MusicPerformance {
 public:
  explicit Performance(SharedOutput& shared) : shared_(shared) {}

  // The sound device, when there is one, has the output open already; either way the
  // performance is one more user of it.
  Result Init(SoundDevice*, WindowHandle) override {
    if (open_) return RESULT_INVALID_CALL;
    // A failed open leaves the flag false, so Init may be tried again, while a second Init after
    // success is refused and cannot take a second use.
    open_ = shared_.Open();
    return open_ ? RESULT_OK : RESULT_FAIL;
  }
  // The synthesizer is the backend's one; its instruments are loaded with each piece.
  Result AddPort() override {
    if (!open_) return RESULT_INVALID_CALL;
    port_ = true;
    return RESULT_OK;
  }
  Result PlaySegment(MusicSegment* segment, uint32_t, int64_t) override {
    auto* ours = dynamic_cast<Segment*>(segment);
    // The port can only be set after a successful Init, so this one test covers both steps.
    if (!port_) return RESULT_INVALID_CALL;
    // The cast gives null for a null segment as well as for one of another class. A segment that
    // has been unloaded has no piece and is refused too.
    if (ours == nullptr || ours->Piece() == nullptr) return RESULT_INVALID_PARAM;
    if (!shared_.synthesizer.PlayMidi(*ours->Piece(), ours->Repeats())) return RESULT_FAIL;
    shared_.playing = ours->Piece();
    return RESULT_OK;
  }
  // Only one piece plays at a time, so stopping one is stopping all.
  Result Stop(MusicSegment*, int64_t, uint32_t) override {
    if (open_) StopAll();
    return RESULT_OK;
  }
  void Release() override {
    SharedOutput& shared = shared_;
    // A performance that was never initialised took no use, and giving one back would close the
    // output under the remaining users too early.
    const bool open = open_;
    if (open) StopAll();
    delete this;
    if (open) shared.Release();
  }

 private:
  ~Performance() = default;

  void StopAll() {
    shared_.synthesizer.StopMidi();
    shared_.playing = nullptr;
  }

  SharedOutput& shared_;
  bool open_ = false;
  bool port_ = false;
};

bool Readable(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

class Loader final : public MusicLoader {
 public:
  explicit Loader(SharedOutput& shared) : shared_(shared) {}

  Result GetObject(const MusicObjectDesc& desc, MusicSegment** out) override {
    constexpr uint32_t NEEDED = MUSIC_OBJ_CLASS | MUSIC_OBJ_FILENAME;
    // Both bits must be set, not just one. A file name that fills its whole array has no
    // terminating zero, and is refused before it is used as a string.
    if (out == nullptr || (desc.validData & NEEDED) != NEEDED ||
        desc.objectClass != MusicObjectClass::Segment ||
        strnlen(desc.fileName, sizeof desc.fileName) == sizeof desc.fileName) {
      return RESULT_INVALID_PARAM;
    }
    if (!Readable(desc.fileName)) return RESULT_FAIL;
    // The synthesizer loads into the output: it must be open already.
    if (!shared_.Share()) return RESULT_FAIL;
    auto* segment = new Segment(shared_, desc.fileName);
    if (!segment->Load()) {
      // Release also gives back the use taken by Share above, which a plain delete would not.
      segment->Release();
      return RESULT_FAIL;
    }
    *out = segment;
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~Loader() = default;
  SharedOutput& shared_;
};

}  // namespace

Result Audio::CreateSoundDevice(SoundDevice** out) {
  if (out == nullptr) return RESULT_INVALID_PARAM;
  // This use passes to the device, whose Release returns it.
  if (!shared_.Open()) return RESULT_NOT_AVAILABLE;
  *out = new Device(shared_);
  return RESULT_OK;
}

MusicPerformance* Audio::CreatePerformance() { return new Performance(shared_); }
MusicLoader* Audio::CreateLoader() { return new Loader(shared_); }

}  // namespace platform::system
