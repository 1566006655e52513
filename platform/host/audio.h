#pragma once
// The audio a backend provides: an output that plays sound buffers' PCM on voices, and a
// synthesizer that plays Standard MIDI Files through it. The sound and music the game calls are
// ours, over these hooks (platform/system/audio.h): result codes, checks, the sample memory
// and who keeps the output open. A backend without sound may open an output that stays silent.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound.h"

namespace platform::host {

// A sound buffer's samples: PCM, 8-bit unsigned or 16-bit signed little-endian, one or two
// channels interleaved, a block of one frame, at SOUND_MIN_RATE to SOUND_MAX_RATE. A partial
// frame at the end is not played.
struct PcmSamples {
  const WaveFormat& format;
  const uint8_t* bytes;
  size_t size;
};

// Where one sound buffer plays: each buffer has a voice of its own, so different buffers sound
// together and one buffer never sounds twice at once. Destroying a voice stops it.
class Voice {
 public:
  virtual ~Voice() = default;
  // What the voice plays from now on, in place of what it held (silence at first); stops what
  // it was playing. The bytes are lent for the call only: keep a copy or a conversion.
  virtual void SetSamples(const PcmSamples& samples) = 0;
  // Plays the samples from byte `from` (below their size), once to the end or, when `loop`,
  // over and over from there. Stops any playing of the voice first, so a replay restarts it.
  // False when the output refused to play it.
  virtual bool Play(uint32_t from, bool loop) = 0;
};

// The system's audio output, shared by sound and music.
class AudioOutput {
 public:
  // Opens the output; false when the system has none or it cannot be opened, and then nothing
  // is left open. Called again only after Close: we count who uses it.
  virtual bool Open() = 0;
  // Stops everything and closes the output. Its voices and pieces are all gone by then.
  virtual void Close() = 0;
  // A new voice, holding silence; only while the output is open. Never null.
  virtual std::unique_ptr<Voice> OpenVoice() = 0;

 protected:
  ~AudioOutput() = default;
};

// A Standard MIDI File made ready to play with the synthesizer's instruments. Never destroyed
// while it plays: we stop it first.
class MusicPiece {
 public:
  virtual ~MusicPiece() = default;
};

// The synthesizer: one piece plays at a time, into the open output.
class MusicOutput {
 public:
  // The file at `path` (readable) loaded and ready; only while the output is open. Null when
  // it is not a Standard MIDI File or cannot be synthesized (no instruments, for one).
  virtual std::unique_ptr<MusicPiece> LoadMidi(const char* path) = 0;
  // Plays a piece of this synthesizer's loading once and then `repeats` times more, in place of
  // any piece playing. False when it cannot.
  virtual bool PlayMidi(MusicPiece& piece, uint32_t repeats) = 0;
  // Stops the piece playing, if any.
  virtual void StopMidi() = 0;

 protected:
  ~MusicOutput() = default;
};

}  // namespace platform::host
