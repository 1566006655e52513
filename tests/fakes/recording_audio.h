#pragma once
// Sound and music platforms for tests: every call becomes one readable line in `log` (which may
// be shared with other fakes, so the place of each call among theirs shows), faults can be
// injected, and objects stay allocated until the fake goes, so a call on a released object is
// counted as misuse instead of crashing.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/music.h"
#include "platform/sound.h"

namespace fakes {

// The bookkeeping both fakes share.
class AudioRecorder {
 public:
  explicit AudioRecorder(std::vector<std::string>& log) : log(log) {}

  class Object {
   public:
    Object(AudioRecorder& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    virtual ~Object() = default;
    const std::string& name() const { return name_; }
    bool released() const { return released_; }

   protected:
    // Logs a call on this object; a call on a released object is misuse.
    void Use(const std::string& line);
    void ReleaseObject();
    AudioRecorder& owner_;

   private:
    std::string name_;
    bool released_ = false;
  };

  // Objects created and not yet released whose name starts with `kind` ("" for all).
  int Live(const std::string& kind = "") const;
  // The log lines that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;
  // The name of one of our objects, "none" for null, "foreign" for anything else.
  template <typename T>
  static std::string NameOf(T* object) {
    if (object == nullptr) return "none";
    const auto* ours = dynamic_cast<const Object*>(object);
    return ours != nullptr ? ours->name() : "foreign";
  }

  std::vector<std::string>& log;
  // Calls on released objects, and objects handed in that are not ours.
  int misuses = 0;

 public:
  // A new object of ours, kept until the fake goes.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
  }

 private:
  std::vector<std::unique_ptr<Object>> objects_;
};

// Objects: "sound device", "buffer 1", "buffer 2" ... in the order they were made.
class RecordingSound : public platform::SoundApi, public AudioRecorder {
 public:
  RecordingSound() : RecordingSound(ownLog_) {}
  explicit RecordingSound(std::vector<std::string>& log);
  ~RecordingSound() override;

  platform::Result CreateSoundDevice(platform::SoundDevice** out) override;

  // Faults.
  platform::Result createDeviceResult = platform::RESULT_OK;
  platform::Result cooperativeLevelResult = platform::RESULT_OK;
  platform::Result createBufferResult = platform::RESULT_OK;
  std::deque<platform::Result> lockResults;  // one taken per Lock; success once empty
  platform::Result unlockResult = platform::RESULT_OK;
  // Where a lock from the write cursor starts: past 0, the lock wraps into two regions.
  uint32_t writeCursor = 0;

  // What was passed.
  platform::WindowHandle cooperativeWindow = nullptr;
  struct Buffer {
    platform::SoundBufferDesc desc;  // its format pointer emptied: see `format`
    platform::WaveFormat format;
    std::vector<uint8_t> samples;  // as the buffer holds them, zero until written
    uint32_t position = 0;
    int plays = 0;
  };
  // By number, from 1; index 0 stays empty.
  std::vector<Buffer> buffers{1};

  class SoundObject;

 private:
  std::vector<std::string> ownLog_;
};

// Objects: "performance", "loader", "segment <file name>".
class RecordingMusic : public platform::MusicApi, public AudioRecorder {
 public:
  RecordingMusic() : RecordingMusic(ownLog_) {}
  explicit RecordingMusic(std::vector<std::string>& log);
  ~RecordingMusic() override;

  platform::MusicPerformance* CreatePerformance() override;
  platform::MusicLoader* CreateLoader() override;

  // Faults.
  bool noPerformance = false;
  platform::Result initResult = platform::RESULT_OK;
  platform::Result addPortResult = platform::RESULT_OK;
  bool noLoader = false;
  std::set<std::string> missingFiles;

  // What was passed.
  platform::SoundDevice* initDevice = nullptr;
  platform::WindowHandle initWindow = nullptr;

 private:
  std::vector<std::string> ownLog_;
};

}  // namespace fakes
