#include "fakes/recording_audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fakes {

using platform::Result;

namespace {

std::string Format(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

const char* Name(platform::MusicParam param) {
  switch (param) {
    case platform::MusicParam::StandardMidiFile: return "StandardMidiFile";
    case platform::MusicParam::Download: return "Download";
    case platform::MusicParam::Unload: return "Unload";
  }
  return "?";
}

}  // namespace

void AudioRecorder::Object::Use(const std::string& line) {
  owner_.log.push_back(line);
  if (released_) {
    ++owner_.misuses;
    owner_.log.push_back("  ^ on released " + name_);
  }
}

void AudioRecorder::Object::ReleaseObject() {
  Use("Release " + name_);
  released_ = true;
}

int AudioRecorder::Live(const std::string& kind) const {
  int count = 0;
  for (const auto& object : objects_) {
    if (!object->released() && object->name().rfind(kind, 0) == 0) ++count;
  }
  return count;
}

std::vector<std::string> AudioRecorder::Calls(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// --- sound ---

class RecordingSound::SoundObject : public AudioRecorder::Object {
 public:
  SoundObject(AudioRecorder& owner, std::string name, RecordingSound& sound)
      : Object(owner, std::move(name)), sound_(sound) {}

 protected:
  RecordingSound& sound_;
};

namespace {

class FakeBuffer final : public platform::SoundBuffer, public RecordingSound::SoundObject {
 public:
  FakeBuffer(AudioRecorder& owner, RecordingSound& sound, size_t number)
      : SoundObject(owner, Format("buffer %zu", number), sound), number_(number) {}

  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags) override {
    Use(Format("Lock %s %u %u 0x%x", name().c_str(), offset, bytes, flags));
    Result result = platform::RESULT_OK;
    if (!sound_.lockResults.empty()) {
      result = sound_.lockResults.front();
      sound_.lockResults.pop_front();
    }
    if (result != platform::RESULT_OK) return result;
    std::vector<uint8_t>& samples = Record().samples;
    const uint32_t start =
        (flags & platform::SOUND_LOCK_FROM_WRITE_CURSOR) != 0 ? sound_.writeCursor : offset;
    if (start >= samples.size() || bytes > samples.size()) {
      ++owner_.misuses;
      return platform::RESULT_INVALID_PARAM;
    }
    const auto first = static_cast<uint32_t>(std::min<size_t>(bytes, samples.size() - start));
    *region1 = samples.data() + start;
    *length1 = first;
    *region2 = first < bytes ? samples.data() : nullptr;
    *length2 = bytes - first;
    locked_ = {*region1, *length1, *region2, *length2};
    return platform::RESULT_OK;
  }
  Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) override {
    Use(Format("Unlock %s %u %u", name().c_str(), length1, length2));
    const Regions given{region1, length1, region2, length2};
    if (given != locked_) ++owner_.misuses;
    locked_ = {};
    return sound_.unlockResult;
  }
  Result Restore() override {
    Use("Restore " + name());
    return platform::RESULT_OK;
  }
  Result SetCurrentPosition(uint32_t position) override {
    Use(Format("SetCurrentPosition %s %u", name().c_str(), position));
    Record().position = position;
    return platform::RESULT_OK;
  }
  Result Play(uint32_t reserved, uint32_t priority, uint32_t flags) override {
    Use(Format("Play %s %u %u %u", name().c_str(), reserved, priority, flags));
    ++Record().plays;
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }

 private:
  struct Regions {
    void* region1 = nullptr;
    uint32_t length1 = 0;
    void* region2 = nullptr;
    uint32_t length2 = 0;
    bool operator==(const Regions&) const = default;
  };
  RecordingSound::Buffer& Record() { return sound_.buffers[number_]; }
  size_t number_;
  Regions locked_;
};

class FakeDevice final : public platform::SoundDevice, public RecordingSound::SoundObject {
 public:
  FakeDevice(AudioRecorder& owner, RecordingSound& sound)
      : SoundObject(owner, "sound device", sound) {}

  Result SetCooperativeLevel(platform::WindowHandle window, uint32_t level) override {
    Use(Format("SetCooperativeLevel %u", level));
    sound_.cooperativeWindow = window;
    return sound_.cooperativeLevelResult;
  }
  Result CreateSoundBuffer(const platform::SoundBufferDesc& desc,
                           platform::SoundBuffer** out) override {
    const platform::WaveFormat format =
        desc.format != nullptr ? *desc.format : platform::WaveFormat{};
    Use(Format("CreateSoundBuffer %u 0x%x %u %u, format %u %u %u %u %u %u", desc.size, desc.flags,
               desc.bufferBytes, desc.reserved, format.formatTag, format.channels,
               format.samplesPerSecond, format.averageBytesPerSecond, format.blockAlign,
               format.bitsPerSample));
    if (desc.format == nullptr) ++owner_.misuses;
    if (sound_.createBufferResult != platform::RESULT_OK) return sound_.createBufferResult;
    RecordingSound::Buffer& record = sound_.buffers.emplace_back();
    record.desc = desc;
    record.desc.format = nullptr;
    record.format = format;
    record.samples.assign(desc.bufferBytes, 0);
    *out = owner_.Make<FakeBuffer>(sound_, sound_.buffers.size() - 1);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

}  // namespace

RecordingSound::RecordingSound(std::vector<std::string>& log) : AudioRecorder(log) {
  platform::SetSoundApi(this);
}
RecordingSound::~RecordingSound() { platform::SetSoundApi(nullptr); }

Result RecordingSound::CreateSoundDevice(platform::SoundDevice** out) {
  log.push_back("CreateSoundDevice");
  if (createDeviceResult != platform::RESULT_OK) return createDeviceResult;
  *out = Make<FakeDevice>(*this);
  return platform::RESULT_OK;
}

// --- music ---

namespace {

class FakeSegment final : public platform::MusicSegment, public AudioRecorder::Object {
 public:
  using Object::Object;
  Result SetParam(platform::MusicParam param, uint32_t groupBits, uint32_t index, int32_t time,
                  platform::MusicPerformance* performance) override {
    Use(Format("SetParam %s %s 0x%x %u %d %s", name().c_str(), Name(param), groupBits, index, time,
               AudioRecorder::NameOf(performance).c_str()));
    return platform::RESULT_OK;
  }
  Result SetRepeats(uint32_t repeats) override {
    Use(Format("SetRepeats %s %u", name().c_str(), repeats));
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

class FakePerformance final : public platform::MusicPerformance, public AudioRecorder::Object {
 public:
  FakePerformance(AudioRecorder& owner, RecordingMusic& music)
      : Object(owner, "performance"), music_(music) {}
  Result Init(platform::SoundDevice* device, platform::WindowHandle window) override {
    Use("Init performance " + AudioRecorder::NameOf(device));
    music_.initDevice = device;
    music_.initWindow = window;
    return music_.initResult;
  }
  Result AddPort() override {
    Use("AddPort");
    return music_.addPortResult;
  }
  Result PlaySegment(platform::MusicSegment* segment, uint32_t flags, int64_t startTime) override {
    Use(Format("PlaySegment %s 0x%x %lld", AudioRecorder::NameOf(segment).c_str(), flags,
               static_cast<long long>(startTime)));
    CheckOurs(segment);
    return platform::RESULT_OK;
  }
  Result Stop(platform::MusicSegment* segment, int64_t time, uint32_t flags) override {
    Use(Format("Stop %s %lld 0x%x", AudioRecorder::NameOf(segment).c_str(),
               static_cast<long long>(time), flags));
    if (segment != nullptr) CheckOurs(segment);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }

 private:
  void CheckOurs(platform::MusicSegment* segment) {
    const auto* ours = dynamic_cast<const Object*>(segment);
    if (ours == nullptr || ours->released()) ++owner_.misuses;
  }
  RecordingMusic& music_;
};

class FakeLoader final : public platform::MusicLoader, public AudioRecorder::Object {
 public:
  FakeLoader(AudioRecorder& owner, RecordingMusic& music)
      : Object(owner, "loader"), music_(music) {}
  Result GetObject(const platform::MusicObjectDesc& desc, platform::MusicSegment** out) override {
    const std::string file(desc.fileName, strnlen(desc.fileName, sizeof desc.fileName));
    Use(Format("GetObject 0x%x %u %s", desc.validData, static_cast<uint32_t>(desc.objectClass),
               file.c_str()));
    if (file.size() == sizeof desc.fileName) ++owner_.misuses;  // no terminator
    // No file has an empty name.
    if (file.empty() || music_.missingFiles.count(file) != 0) return platform::RESULT_FAIL;
    *out = owner_.Make<FakeSegment>("segment " + file);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }

 private:
  RecordingMusic& music_;
};

}  // namespace

RecordingMusic::RecordingMusic(std::vector<std::string>& log) : AudioRecorder(log) {
  platform::SetMusicApi(this);
}
RecordingMusic::~RecordingMusic() { platform::SetMusicApi(nullptr); }

platform::MusicPerformance* RecordingMusic::CreatePerformance() {
  log.push_back("CreatePerformance");
  return noPerformance ? nullptr : Make<FakePerformance>(*this);
}

platform::MusicLoader* RecordingMusic::CreateLoader() {
  log.push_back("CreateLoader");
  return noLoader ? nullptr : Make<FakeLoader>(*this);
}

}  // namespace fakes
