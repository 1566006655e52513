#pragma once
// The music platform: a performance that plays one segment (a Standard MIDI File) at a time
// through a synthesizer port, and a loader that makes segments from files. The game's music
// code calls only these; the backend synthesizes.
#include <cstdint>

#include "platform/result.h"
#include "platform/shell.h"
#include "platform/sound.h"

namespace platform {

class MusicPerformance;

// What a segment's SetParam sets.
enum class MusicParam : uint32_t {
  StandardMidiFile = 1,  // the segment is played as a Standard MIDI File
  Download = 2,          // its instruments are loaded into the performance's synthesizer
  Unload = 3,            // and freed again
};

constexpr uint32_t MUSIC_ALL_TRACK_GROUPS = 0xFFFFFFFFu;

class MusicSegment {
 public:
  virtual Result SetParam(MusicParam param, uint32_t groupBits, uint32_t index, int32_t time,
                          MusicPerformance* performance) = 0;
  // How often it plays again after its first playing; 0 as loaded.
  virtual Result SetRepeats(uint32_t repeats) = 0;
  virtual void Release() = 0;

 protected:
  ~MusicSegment() = default;
};

class MusicPerformance {
 public:
  // Plays through the given sound device; with none, the performance opens its own.
  virtual Result Init(SoundDevice* device, WindowHandle window) = 0;
  // The default synthesizer port: no segment plays without one.
  virtual Result AddPort() = 0;
  // Flags 0: the primary segment, on the default boundary. Start time 0: at once.
  virtual Result PlaySegment(MusicSegment* segment, uint32_t flags, int64_t startTime) = 0;
  // Segment null: all music. Time 0 and flags 0: at once.
  virtual Result Stop(MusicSegment* segment, int64_t time, uint32_t flags) = 0;
  virtual void Release() = 0;

 protected:
  ~MusicPerformance() = default;
};

// Which fields of an object description are valid.
constexpr uint32_t MUSIC_OBJ_CLASS = 0x02;
constexpr uint32_t MUSIC_OBJ_FILENAME = 0x10;

enum class MusicObjectClass : uint32_t { None = 0, Segment = 1 };

constexpr uint32_t MUSIC_FILE_NAME_CAPACITY = 260;  // with its terminator

struct MusicObjectDesc {
  uint32_t validData = 0;
  MusicObjectClass objectClass = MusicObjectClass::None;
  // NUL-terminated; a name without a folder is found in the working directory.
  char fileName[MUSIC_FILE_NAME_CAPACITY] = {};
};

class MusicLoader {
 public:
  // On success *out holds a new segment made from the described file.
  virtual Result GetObject(const MusicObjectDesc& desc, MusicSegment** out) = 0;
  virtual void Release() = 0;

 protected:
  ~MusicLoader() = default;
};

class MusicApi {
 public:
  virtual ~MusicApi() = default;
  // Each null when the backend has none to give.
  virtual MusicPerformance* CreatePerformance() = 0;
  virtual MusicLoader* CreateLoader() = 0;
};

MusicApi& GetMusicApi();
void SetMusicApi(MusicApi* api);

}  // namespace platform
