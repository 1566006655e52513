/*
 * Stands in for the sound and music systems: calls are logged as text, answered with results the
 * test sets, and backed by ordinary memory. RecordingSound hands out a device, which makes
 * buffers; RecordingMusic hands out a performance and a loader, which makes segments. What the
 * test inspects lives in those two recorders, which the objects reach through owner_, so it stays
 * readable after an object is released. Wrong use raises the `misuses` count and the run goes on.
 */
#include "fakes/recording_audio.h"

#include <algorithm>
#include <cstring>

namespace fakes {

using platform::Result;

namespace {

const char* Name(platform::MusicParam param) {
  switch (param) {
    case platform::MusicParam::StandardMidiFile: return "StandardMidiFile";
    case platform::MusicParam::Download: return "Download";
    case platform::MusicParam::Unload: return "Unload";
  }
  // Reached only by a value outside the enumerators above, so the log line can still be built.
  return "?";
}

}  // namespace

// --- sound ---

namespace {

// Finds its record by index on each use instead of keeping a reference, so adding further buffers
// cannot leave it pointing at a moved one.
class FakeBuffer final : public platform::SoundBuffer, public OwnedObject<RecordingSound> {
 public:
  FakeBuffer(RecordingSound& owner, size_t number)
      : OwnedObject(owner, Format("buffer %zu", number)), number_(number) {}

  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags) override {
    Use(Format("Lock %s %u %u 0x%x", name().c_str(), offset, bytes, flags));
    Result result = platform::RESULT_OK;
    // Each Lock uses up one scripted result, in order; once the queue is empty, locks succeed. A
    // scripted failure returns with the output arguments and `locked_` untouched, though the
    // attempt is already logged.
    if (!owner_.lockResults.empty()) {
      result = owner_.lockResults.front();
      owner_.lockResults.pop_front();
    }
    if (result != platform::RESULT_OK) return result;
    std::vector<uint8_t>& samples = Record().samples;
    // With the write cursor flag the caller's offset is ignored, yet the log line still shows it.
    const uint32_t start =
        (flags & platform::SOUND_LOCK_FROM_WRITE_CURSOR) != 0 ? owner_.writeCursor : offset;
    // The start must lie inside the buffer, while the length may be as much as the whole of it. An
    // empty buffer therefore refuses every lock.
    if (start >= samples.size() || bytes > samples.size()) {
      ++owner_.misuses;
      return platform::RESULT_INVALID_PARAM;
    }
    // The buffer is circular: locking 50 bytes at 80 of a 100-byte buffer gives 20 bytes at the
    // end and 30 from the beginning. When the range fits, the second region is null with length 0.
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
    // The caller must hand back exactly the pointers and lengths Lock gave. Clearing them
    // afterwards makes a repeated Unlock with the same regions a misuse, even when `unlockResult`
    // reports a failure.
    if (given != locked_) ++owner_.misuses;
    locked_ = {};
    return owner_.unlockResult;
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
  RecordingSound::Buffer& Record() { return owner_.buffers[number_]; }
  size_t number_;
  Regions locked_;
};

class FakeDevice final : public platform::SoundDevice, public OwnedObject<RecordingSound> {
 public:
  explicit FakeDevice(RecordingSound& owner) : OwnedObject(owner, "sound device") {}

  Result SetCooperativeLevel(platform::WindowHandle window, uint32_t level) override {
    Use(Format("SetCooperativeLevel %u", level));
    // Kept even when the call is set to fail.
    owner_.cooperativeWindow = window;
    return owner_.cooperativeLevelResult;
  }
  Result CreateSoundBuffer(const platform::SoundBufferDesc& desc,
                           platform::SoundBuffer** out) override {
    // A missing format is replaced by a default one so that the line can be logged before the
    // misuse is counted.
    const platform::WaveFormat format =
        desc.format != nullptr ? *desc.format : platform::WaveFormat{};
    Use(Format("CreateSoundBuffer %u 0x%x %u %u, format %u %u %u %u %u %u", desc.size, desc.flags,
               desc.bufferBytes, desc.reserved, format.formatTag, format.channels,
               format.samplesPerSecond, format.averageBytesPerSecond, format.blockAlign,
               format.bitsPerSample));
    if (desc.format == nullptr) ++owner_.misuses;
    if (owner_.createBufferResult != platform::RESULT_OK) return owner_.createBufferResult;
    // Added before the buffer object is made, because that object takes the record's index, size -
    // 1.
    RecordingSound::Buffer& record = owner_.buffers.emplace_back();
    record.desc = desc;
    // The pointer is the caller's and may dangle after this call; the record keeps the format by
    // value instead.
    record.desc.format = nullptr;
    record.format = format;
    record.samples.assign(desc.bufferBytes, 0);
    *out = owner_.Make<FakeBuffer>(owner_, owner_.buffers.size() - 1);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

}  // namespace

Result RecordingSound::CreateSoundDevice(platform::SoundDevice** out) {
  log.push_back("CreateSoundDevice");
  // A set failure leaves `out` unwritten and makes no object.
  if (createDeviceResult != platform::RESULT_OK) return createDeviceResult;
  *out = Make<FakeDevice>(*this);
  return platform::RESULT_OK;
}

// --- music ---

namespace {

// Needs none of the recorder's fields, so it is a plain Object and not an OwnedObject.
class FakeSegment final : public platform::MusicSegment, public CallLog::Object {
 public:
  using Object::Object;
  Result SetParam(platform::MusicParam param, uint32_t groupBits, uint32_t index, int32_t time,
                  platform::MusicPerformance* performance) override {
    Use(Format("SetParam %s %s 0x%x %u %d %s", name().c_str(), Name(param), groupBits, index, time,
               CallLog::NameOf(performance).c_str()));
    return platform::RESULT_OK;
  }
  Result SetRepeats(uint32_t repeats) override {
    Use(Format("SetRepeats %s %u", name().c_str(), repeats));
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

class FakePerformance final : public platform::MusicPerformance,
                              public OwnedObject<RecordingMusic> {
 public:
  explicit FakePerformance(RecordingMusic& owner) : OwnedObject(owner, "performance") {}
  Result Init(platform::SoundDevice* device, platform::WindowHandle window) override {
    Use("Init performance " + CallLog::NameOf(device));
    owner_.initDevice = device;
    owner_.initWindow = window;
    return owner_.initResult;
  }
  Result AddPort() override {
    Use("AddPort");
    return owner_.addPortResult;
  }
  Result PlaySegment(platform::MusicSegment* segment, uint32_t flags, int64_t startTime) override {
    Use(Format("PlaySegment %s 0x%x %lld", CallLog::NameOf(segment).c_str(), flags,
               static_cast<long long>(startTime)));
    // Use only checks the performance itself, so the segment passed in needs its own check. Null
    // counts as misuse here, whereas Stop accepts it.
    CheckOurs(segment);
    return platform::RESULT_OK;
  }
  Result Stop(platform::MusicSegment* segment, int64_t time, uint32_t flags) override {
    Use(Format("Stop %s %lld 0x%x", CallLog::NameOf(segment).c_str(), static_cast<long long>(time),
               flags));
    if (segment != nullptr) CheckOurs(segment);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }

 private:
  void CheckOurs(platform::MusicSegment* segment) {
    // The cast gives null both for a null segment and for one that is not a fake's object, so one
    // test covers both.
    const auto* ours = dynamic_cast<const Object*>(segment);
    if (ours == nullptr || ours->released()) ++owner_.misuses;
  }
};

class FakeLoader final : public platform::MusicLoader, public OwnedObject<RecordingMusic> {
 public:
  explicit FakeLoader(RecordingMusic& owner) : OwnedObject(owner, "loader") {}
  // No disc is read: any non-empty name outside `missingFiles` loads. Each success makes a new
  // segment, so loading a file twice gives two objects with the same name.
  Result GetObject(const platform::MusicObjectDesc& desc, platform::MusicSegment** out) override {
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    const std::string file(desc.fileName, strnlen(desc.fileName, sizeof desc.fileName));
    Use(Format("GetObject 0x%x %u %s", desc.validData, static_cast<uint32_t>(desc.objectClass),
               file.c_str()));
    if (file.size() == sizeof desc.fileName) ++owner_.misuses;  // no terminator
    // No file has an empty name.
    if (file.empty() || owner_.missingFiles.count(file) != 0) return platform::RESULT_FAIL;
    *out = owner_.Make<FakeSegment>(owner_, "segment " + file);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

}  // namespace

platform::MusicPerformance* RecordingMusic::CreatePerformance() {
  log.push_back("CreatePerformance");
  // Null stands for a failed creation; the attempt is logged either way.
  return noPerformance ? nullptr : Make<FakePerformance>(*this);
}

platform::MusicLoader* RecordingMusic::CreateLoader() {
  log.push_back("CreateLoader");
  return noLoader ? nullptr : Make<FakeLoader>(*this);
}

}  // namespace fakes
