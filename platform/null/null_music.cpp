/*
 * Models music playback as a record of what would be heard. A loader turns a file that can be
 * opened into a segment, and a performance copies the segment's file name and repeat count into
 * the shared NullMusic when it is played. A repeat count set after that reaches the owner only
 * with the next PlaySegment.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/null/null_backend.h"

namespace platform::null {
namespace {

class Segment final : public MusicSegment {
 public:
  explicit Segment(std::string file) : file(std::move(file)) {}
  Result SetParam(MusicParam, uint32_t, uint32_t, int32_t, MusicPerformance*) override {
    return RESULT_OK;
  }
  Result SetRepeats(uint32_t count) override {
    repeats = count;
    return RESULT_OK;
  }
  void Release() override { delete this; }

  std::string file;
  uint32_t repeats = 0;

 private:
  ~Segment() = default;
};

class Performance final : public MusicPerformance {
 public:
  explicit Performance(NullMusic& owner) : owner_(owner) {}
  Result Init(SoundDevice*, WindowHandle) override { return RESULT_OK; }
  Result AddPort() override { return RESULT_OK; }
  Result PlaySegment(MusicSegment* segment, uint32_t, int64_t) override {
    // The cast gives null for a null pointer and for another implementation's segment alike, so
    // both are refused before the owner's record changes.
    const auto* ours = dynamic_cast<const Segment*>(segment);
    if (ours == nullptr) return RESULT_INVALID_PARAM;
    owner_.playing = ours->file;
    owner_.playingRepeats = ours->repeats;
    return RESULT_OK;
  }
  Result Stop(MusicSegment*, int64_t, uint32_t) override {
    owner_.playing.clear();
    owner_.playingRepeats = 0;
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~Performance() = default;
  NullMusic& owner_;
};

class Loader final : public MusicLoader {
 public:
  Result GetObject(const MusicObjectDesc& desc, MusicSegment** out) override {
    constexpr uint32_t NEEDED = MUSIC_OBJ_CLASS | MUSIC_OBJ_FILENAME;
    // Both bits must be set; with one of the two the masked value differs from NEEDED.
    if (out == nullptr || (desc.validData & NEEDED) != NEEDED ||
        desc.objectClass != MusicObjectClass::Segment) {
      return RESULT_INVALID_PARAM;
    }
    // The length is bounded by the array, so a name that fills it without a terminator is read no
    // further.
    const std::string file(desc.fileName, strnlen(desc.fileName, sizeof desc.fileName));
    // Opened only to learn whether it can be; the contents are not looked at.
    std::FILE* readable = std::fopen(file.c_str(), "rb");
    if (readable == nullptr) return RESULT_FAIL;
    std::fclose(readable);
    *out = new Segment(file);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~Loader() = default;
};

}  // namespace

MusicPerformance* NullMusic::CreatePerformance() { return new Performance(*this); }
MusicLoader* NullMusic::CreateLoader() { return new Loader(); }

}  // namespace platform::null
