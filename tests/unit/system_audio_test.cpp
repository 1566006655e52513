// Our sound and music over a backend's audio hooks: what they ask of the output and the
// synthesizer, in which order, with which results, and that the output is open whenever
// anything plays through it.
#include "platform/system/audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "fakes/call_log.h"

namespace {

using fakes::Format;
using platform::MusicObjectDesc;
using platform::MusicSegment;
using platform::Result;
using platform::SoundBuffer;
using platform::SoundBufferDesc;
using platform::SoundDevice;
using platform::WaveFormat;
using Strings = std::vector<std::string>;

// The hooks, logging every call; a call while the output is closed, or a voice or piece left
// at Close, is misuse.
class Host final : public platform::host::AudioOutput, public platform::host::MusicOutput {
 public:
  // The call is logged before its result is known, so a refused attempt shows in the log too. A
  // refusal leaves open_ false, which makes a later retry legitimate rather than a misuse.
  bool Open() override {
    Check(!open_);
    log.push_back("Open");
    open_ = openSucceeds;
    return open_;
  }
  void Close() override {
    Check(open_ && live_ == 0);
    log.push_back("Close");
    open_ = false;
  }
  // Voices are numbered from 1 in the order they are opened. Opening writes no log line, so a
  // voice first shows up when it gets samples, plays or is destroyed.
  std::unique_ptr<platform::host::Voice> OpenVoice() override {
    Check(open_);
    return std::make_unique<Voice>(*this, ++voices_);
  }
  // A refused load is logged but makes no Piece, so no "~Piece" line ever follows it and live_
  // stays as it was.
  std::unique_ptr<platform::host::MusicPiece> LoadMidi(const char* path) override {
    Check(open_);
    log.push_back(Format("LoadMidi %s", path));
    if (!loadSucceeds) return nullptr;
    return std::make_unique<Piece>(*this, path);
  }
  // The cast down to Piece holds because LoadMidi is the one place here that makes pieces.
  bool PlayMidi(platform::host::MusicPiece& piece, uint32_t repeats) override {
    Check(open_);
    log.push_back(Format("PlayMidi %s %u", static_cast<Piece&>(piece).path.c_str(), repeats));
    return playSucceeds;
  }
  void StopMidi() override {
    Check(open_);
    log.push_back("StopMidi");
  }

  bool openSucceeds = true;
  bool loadSucceeds = true;
  bool playSucceeds = true;
  Strings log;
  int misuses = 0;

 private:
  // Construction and destruction keep live_ in step, which is how Close can tell that a voice has
  // outlived the output. The destructor also checks that the output is still open, so voices must
  // go before Close.
  struct Voice final : platform::host::Voice {
    Voice(Host& host, int number) : host(host), number(number) { ++host.live_; }
    ~Voice() override {
      host.Check(host.open_);
      host.log.push_back(Format("~Voice %d", number));
      --host.live_;
    }
    // The bytes go into the log as two hex digits each, so a test compares the exact contents:
    // bytes 1 and 2 for voice 2 read "SetSamples 2 8-bit: 01 02".
    void SetSamples(const platform::host::PcmSamples& samples) override {
      host.Check(host.open_);
      std::string line =
          Format("SetSamples %d %u-bit:", number, unsigned{samples.format.bitsPerSample});
      for (size_t i = 0; i < samples.size; ++i) line += Format(" %02x", unsigned{samples.bytes[i]});
      host.log.push_back(line);
    }
    bool Play(uint32_t from, bool loop) override {
      host.Check(host.open_);
      host.log.push_back(Format("Play %d from %u %s", number, from, loop ? "looping" : "once"));
      return host.playSucceeds;
    }
    Host& host;
    int number;
  };
  struct Piece final : platform::host::MusicPiece {
    Piece(Host& host, std::string path) : host(host), path(std::move(path)) { ++host.live_; }
    ~Piece() override {
      host.Check(host.open_);
      host.log.push_back("~Piece " + path);
      --host.live_;
    }
    Host& host;
    std::string path;
  };

  // Misuse is counted rather than reported on the spot, so the test runs on and the fixture judges
  // the total at the end.
  void Check(bool fine) { misuses += fine ? 0 : 1; }

  bool open_ = false;
  // Voices and pieces alive together; Close expects 0.
  int live_ = 0;
  // Never goes down, so a number is not reused after its voice has gone and log lines stay
  // unambiguous.
  int voices_ = 0;
};

// PCM (tag 1), one channel, 8000 frames a second, 8000 bytes a second, one byte a frame, 8 bits a
// sample, nothing extra. With one byte a frame, a buffer's size in bytes is also its length in
// frames.
const WaveFormat MONO8{1, 1, 8000, 8000, 1, 8, 0};

// The description keeps a pointer to the format, not a copy, so the format passed in must outlive
// the description.
SoundBufferDesc Desc(const WaveFormat& format, uint32_t bytes) {
  SoundBufferDesc desc;
  desc.bufferBytes = bytes;
  desc.format = &format;
  return desc;
}

// Both validity flags are set along with their fields; tests that want a field ignored clear its
// flag and leave its value. The copy stops one byte short of the array, so a longer path would be
// cut.
MusicObjectDesc Described(const std::string& path) {
  MusicObjectDesc desc;
  desc.validData = platform::MUSIC_OBJ_CLASS | platform::MUSIC_OBJ_FILENAME;
  desc.objectClass = platform::MusicObjectClass::Segment;
  std::strncpy(desc.fileName, path.c_str(), sizeof desc.fileName - 1);
  return desc;
}

class SystemAudioTest : public ::testing::Test {
 protected:
  // This body runs after the test's own but before the members are destroyed, so it covers what
  // the test released itself, not what destroying audio does.
  ~SystemAudioTest() override { EXPECT_EQ(host.misuses, 0); }

  // The caller owns the device and must release it, or the output stays open.
  SoundDevice* Device() {
    SoundDevice* device = nullptr;
    EXPECT_EQ(audio.CreateSoundDevice(&device), platform::RESULT_OK);
    return device;
  }
  // A performance ready to play, as the game brings it up.
  platform::MusicPerformance* Performance() {
    // Init must come before AddPort, which is refused without it. The caller releases the
    // performance.
    platform::MusicPerformance* performance = audio.CreatePerformance();
    EXPECT_EQ(performance->Init(nullptr, nullptr), platform::RESULT_OK);
    EXPECT_EQ(performance->AddPort(), platform::RESULT_OK);
    return performance;
  }
  // Needs an output that is already open, since loading does not open one: call Device() or
  // Performance() first, or Init a performance. The loader is released before the segment is
  // returned, so the segment has to work without it.
  MusicSegment* Segment(const std::string& path) {
    platform::MusicLoader* loader = audio.CreateLoader();
    MusicSegment* segment = nullptr;
    EXPECT_EQ(loader->GetObject(Described(path), &segment), platform::RESULT_OK);
    loader->Release();
    return segment;
  }

  // Four bytes are enough because Host never reads the file. It must still exist, as the loader
  // refuses a missing path before asking the synthesizer.
  const std::string tune = audiotest::WriteScratchFile("system-tune.mid", {'M', 'T', 'h', 'd'});
  Host host;
  // One host takes both roles, so sound and music calls land in a single log whose order can be
  // compared. Declared after host, audio is built later and destroyed first, while the hooks it
  // refers to still exist.
  platform::system::Audio audio{host, host};
};

// The device and the performance open it once between them; a buffer and a segment keep it
// open after both have gone, and the last of all closes it.
TEST_F(SystemAudioTest, TheOutputOpensForItsFirstUserAndClosesAfterItsLast) {
  SoundDevice* device = Device();
  platform::MusicPerformance* performance = Performance();
  SoundBuffer* buffer = nullptr;
  // Creating the buffer already hands its voice samples: four bytes of 80, the midpoint of
  // unsigned 8-bit PCM and so silence.
  ASSERT_EQ(device->CreateSoundBuffer(Desc(MONO8, 4), &buffer), platform::RESULT_OK);
  MusicSegment* segment = Segment(tune);
  device->Release();
  performance->Release();
  segment->Release();
  // The buffer is now the last user. The log ending in "~Piece" rather than "Close" shows that it
  // alone holds the output open.
  EXPECT_EQ(host.log.back(), "~Piece " + tune);
  buffer->Release();
  EXPECT_EQ(host.log, (Strings{"Open", "SetSamples 1 8-bit: 80 80 80 80", "LoadMidi " + tune,
                               "StopMidi", "~Piece " + tune, "~Voice 1", "Close"}));

  // Opened again by the next user.
  host.log.clear();
  Device()->Release();
  EXPECT_EQ(host.log, (Strings{"Open", "Close"}));
}

// Each user that needs it tries to open it again; nothing that only shares it opens it.
TEST_F(SystemAudioTest, AnOutputThatCannotOpenFailsEachUserThatWouldOpenIt) {
  host.openSucceeds = false;
  SoundDevice* device = nullptr;
  EXPECT_EQ(audio.CreateSoundDevice(&device), platform::RESULT_NOT_AVAILABLE);
  EXPECT_EQ(device, nullptr);
  platform::MusicPerformance* performance = audio.CreatePerformance();
  // The same refusal by the output comes back as a different result here than from
  // CreateSoundDevice. AddPort then fails because Init did not succeed.
  EXPECT_EQ(performance->Init(nullptr, nullptr), platform::RESULT_FAIL);
  EXPECT_EQ(performance->AddPort(), platform::RESULT_INVALID_CALL);
  platform::MusicLoader* loader = audio.CreateLoader();
  MusicSegment* segment = nullptr;
  EXPECT_EQ(loader->GetObject(Described(tune), &segment), platform::RESULT_FAIL);
  EXPECT_EQ(segment, nullptr);
  // Two attempts, one from the device and one from Init. Neither AddPort nor GetObject adds a
  // line, so the loader fails without reaching LoadMidi.
  EXPECT_EQ(host.log, (Strings{"Open", "Open"}));

  // A failed Init can be retried on the same performance. Once it has succeeded, another Init is
  // refused without a further "Open", which is why the final log holds three and not four.
  host.openSucceeds = true;
  EXPECT_EQ(performance->Init(nullptr, nullptr), platform::RESULT_OK);
  EXPECT_EQ(performance->Init(nullptr, nullptr), platform::RESULT_INVALID_CALL);
  performance->Release();
  loader->Release();
  EXPECT_EQ(host.log, (Strings{"Open", "Open", "Open", "StopMidi", "Close"}));
}

// Covers the limits on size and rate from both sides, then formats that are refused whatever their
// size.
TEST_F(SystemAudioTest, TheDeviceTakesPlayablePcmAndRefusesTheRest) {
  struct Case {
    const char* name;
    // Held by value in the table, so the pointer that Desc stores stays good throughout the call.
    WaveFormat format;
    uint32_t bytes;
    Result expected;
  };
  const Result OK = platform::RESULT_OK, REFUSED = platform::RESULT_INVALID_PARAM;
  // A frame is channels times bits over 8: 16-bit stereo gives 2 * 16 / 8 = 4 bytes, and 44100 * 4
  // = 176400 bytes a second. "block not a frame" claims 2 bytes where 4 are needed, while "24-bit"
  // agrees with itself (3 bytes, 24000 a second) and is refused for its sample size.
  const Case cases[] = {
      {"smallest", MONO8, platform::SOUND_BUFFER_MIN_BYTES, OK},
      {"too small", MONO8, platform::SOUND_BUFFER_MIN_BYTES - 1, REFUSED},
      {"too large", MONO8, platform::SOUND_BUFFER_MAX_BYTES + 1, REFUSED},
      {"16-bit stereo", {1, 2, 44100, 176400, 4, 16, 0}, 8, OK},
      {"slowest", {1, 1, platform::SOUND_MIN_RATE, 100, 1, 8, 0}, 4, OK},
      {"too slow", {1, 1, platform::SOUND_MIN_RATE - 1, 99, 1, 8, 0}, 4, REFUSED},
      {"fastest", {1, 1, platform::SOUND_MAX_RATE, 200000, 1, 8, 0}, 4, OK},
      {"too fast", {1, 1, platform::SOUND_MAX_RATE + 1, 200001, 1, 8, 0}, 4, REFUSED},
      {"not PCM", {3, 1, 8000, 32000, 4, 32, 0}, 8, REFUSED},
      {"24-bit", {1, 1, 8000, 24000, 3, 24, 0}, 6, REFUSED},
      {"no channels", {1, 0, 8000, 0, 0, 16, 0}, 4, REFUSED},
      {"three channels", {1, 3, 8000, 48000, 6, 16, 0}, 12, REFUSED},
      {"block not a frame", {1, 2, 8000, 32000, 2, 16, 0}, 8, REFUSED},
  };
  SoundDevice* device = Device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(Desc(c.format, c.bytes), &buffer), c.expected);
    // The pointer starts null, so this also shows that a refusal leaves no buffer behind.
    EXPECT_EQ(buffer != nullptr, c.expected == OK);
    if (buffer != nullptr) buffer->Release();
  }
  SoundBufferDesc formatless = Desc(MONO8, 4);
  formatless.format = nullptr;
  SoundBuffer* buffer = nullptr;
  EXPECT_EQ(device->CreateSoundBuffer(formatless, &buffer), REFUSED);
  EXPECT_EQ(device->CreateSoundBuffer(Desc(MONO8, 4), nullptr), REFUSED);
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, platform::SOUND_COOPERATIVE_NORMAL), OK);
  device->Release();
}

// What an unlock hands back is what the voice plays; a refused unlock gives it nothing.
TEST_F(SystemAudioTest, ABufferGivesItsVoiceWhatWasWrittenAndPlaysFromItsPosition) {
  SoundDevice* device = Device();
  SoundBuffer* first = nullptr;
  SoundBuffer* buffer = nullptr;
  // This buffer takes voice 1, so the 2 in the expected log proves that each call reaches the
  // buffer's own voice.
  ASSERT_EQ(device->CreateSoundBuffer(Desc(MONO8, 4), &first), platform::RESULT_OK);
  ASSERT_EQ(device->CreateSoundBuffer(Desc(MONO8, 6), &buffer), platform::RESULT_OK);
  host.log.clear();

  // With the position at 4 in a 6-byte buffer, locking 6 bytes from the write cursor wraps: the
  // first region is bytes 4 and 5, the second bytes 0 to 3. Writing 05 06 and then 01 02 03 04
  // therefore gives the voice 01 to 06 in order.
  ASSERT_EQ(buffer->SetCurrentPosition(4), platform::RESULT_OK);
  void* region[2] = {};
  uint32_t length[2] = {};
  ASSERT_EQ(buffer->Lock(0, 6, &region[0], &length[0], &region[1], &length[1],
                         platform::SOUND_LOCK_FROM_WRITE_CURSOR),
            platform::RESULT_OK);
  // Must stop the test if wrong, because the copies below rely on this split.
  ASSERT_EQ(length[0], 2u);
  std::memcpy(region[0], "\x05\x06", 2);
  std::memcpy(region[1], "\x01\x02\x03\x04", 4);
  // One byte is claimed where two were locked. The refusal leaves the lock in place, since the
  // correct unlock below still succeeds.
  EXPECT_EQ(buffer->Unlock(region[0], 1, region[1], length[1]), platform::RESULT_INVALID_CALL);
  EXPECT_EQ(host.log, Strings{});
  EXPECT_EQ(buffer->Unlock(region[0], length[0], region[1], length[1]), platform::RESULT_OK);
  EXPECT_EQ(buffer->Restore(), platform::RESULT_OK);

  EXPECT_EQ(buffer->Play(0, 0, 0), platform::RESULT_OK);
  ASSERT_EQ(buffer->SetCurrentPosition(1), platform::RESULT_OK);
  EXPECT_EQ(buffer->Play(0, 0, 1), platform::RESULT_OK);
  // A refused play still reaches the voice and is logged, then comes back as a failure.
  host.playSucceeds = false;
  EXPECT_EQ(buffer->Play(0, 0, 0), platform::RESULT_FAIL);
  EXPECT_EQ(host.log, (Strings{"SetSamples 2 8-bit: 01 02 03 04 05 06", "Play 2 from 4 once",
                               "Play 2 from 1 looping", "Play 2 from 1 once"}));
  buffer->Release();
  first->Release();
  device->Release();
}

// The piece plays with the segment's repeats; freeing the piece that plays stops it first,
// freeing another does not.
TEST_F(SystemAudioTest, ASegmentPlaysItsPieceAndUnloadingThePieceThatPlaysStopsIt) {
  platform::MusicPerformance* performance = Performance();
  const std::string other = audiotest::WriteScratchFile("system-other.mid", {'M', 'T', 'h', 'd'});
  MusicSegment* segment = Segment(tune);
  MusicSegment* idle = Segment(other);
  host.log.clear();
  ASSERT_EQ(segment->SetRepeats(7), platform::RESULT_OK);
  EXPECT_EQ(performance->PlaySegment(segment, 0, 0), platform::RESULT_OK);
  // Unload, Download and StandardMidiFile differ in the parameter alone, so the other arguments
  // are fixed here.
  const auto set = [](MusicSegment* s, platform::MusicParam param) {
    return s->SetParam(param, platform::MUSIC_ALL_TRACK_GROUPS, 0, 0, nullptr);
  };
  EXPECT_EQ(set(idle, platform::MusicParam::Unload), platform::RESULT_OK);
  EXPECT_EQ(set(segment, platform::MusicParam::Unload), platform::RESULT_OK);
  EXPECT_EQ(host.log,
            (Strings{"PlayMidi " + tune + " 7", "~Piece " + other, "StopMidi", "~Piece " + tune}));

  // Unloaded, it plays nothing until it is downloaded again.
  host.log.clear();
  EXPECT_EQ(performance->PlaySegment(segment, 0, 0), platform::RESULT_INVALID_PARAM);
  // These three calls produce a single "LoadMidi", so downloading a piece that is already loaded
  // does not load it again.
  EXPECT_EQ(set(segment, platform::MusicParam::StandardMidiFile), platform::RESULT_OK);
  EXPECT_EQ(set(segment, platform::MusicParam::Download), platform::RESULT_OK);
  EXPECT_EQ(set(segment, platform::MusicParam::Download), platform::RESULT_OK);
  // Here the synthesizer is asked and refuses, giving RESULT_FAIL; the unloaded segment above was
  // turned away as an invalid parameter without any call. The 7 repeats have survived the unload.
  host.playSucceeds = false;
  EXPECT_EQ(performance->PlaySegment(segment, 0, 0), platform::RESULT_FAIL);
  EXPECT_EQ(host.log, (Strings{"LoadMidi " + tune, "PlayMidi " + tune + " 7"}));

  host.log.clear();
  EXPECT_EQ(performance->PlaySegment(nullptr, 0, 0), platform::RESULT_INVALID_PARAM);
  // A null segment is accepted and stops the music. After that, releasing the segment frees its
  // piece with no further "StopMidi"; the second one in the log comes from releasing the
  // performance.
  EXPECT_EQ(performance->Stop(nullptr, 0, 0), platform::RESULT_OK);
  segment->Release();
  idle->Release();
  performance->Release();
  EXPECT_EQ(host.log, (Strings{"StopMidi", "~Piece " + tune, "StopMidi", "Close"}));
}

TEST_F(SystemAudioTest, APerformancePlaysOnlyAfterInitAndAddPort) {
  platform::MusicPerformance* performance = audio.CreatePerformance();
  EXPECT_EQ(performance->AddPort(), platform::RESULT_INVALID_CALL);
  ASSERT_EQ(performance->Init(nullptr, nullptr), platform::RESULT_OK);
  // Loaded after Init, which has opened the output that the segment needs.
  MusicSegment* segment = Segment(tune);
  EXPECT_EQ(performance->PlaySegment(segment, 0, 0), platform::RESULT_INVALID_CALL);
  ASSERT_EQ(performance->AddPort(), platform::RESULT_OK);
  EXPECT_EQ(performance->PlaySegment(segment, 0, 0), platform::RESULT_OK);
  // Released while its piece is playing, the performance stops the music. The segment then frees
  // the piece without a second stop, and the output closes last.
  performance->Release();
  segment->Release();
  EXPECT_EQ(host.log, (Strings{"Open", "LoadMidi " + tune, "PlayMidi " + tune + " 0", "StopMidi",
                               "~Piece " + tune, "Close"}));
}

TEST_F(SystemAudioTest, TheLoaderTakesADescribedReadableFileTheSynthesizerLoads) {
  platform::MusicPerformance* performance = Performance();
  platform::MusicLoader* loader = audio.CreateLoader();
  // Takes a copy of the description, and checks each time that a refusal leaves the caller's
  // pointer null.
  const auto refused = [&](MusicObjectDesc desc) {
    MusicSegment* segment = nullptr;
    const Result result = loader->GetObject(desc, &segment);
    EXPECT_EQ(segment, nullptr);
    return result;
  };
  // The class value is still filled in, but without its flag it does not count; noName does the
  // same for the file name.
  MusicObjectDesc noClass = Described(tune);
  noClass.validData = platform::MUSIC_OBJ_FILENAME;
  MusicObjectDesc noName = Described(tune);
  noName.validData = platform::MUSIC_OBJ_CLASS;
  MusicObjectDesc notASegment = Described(tune);
  notASegment.objectClass = platform::MusicObjectClass::None;
  MusicObjectDesc unterminated = Described(tune);
  // Fills the whole array, leaving no terminating zero, so the name cannot be read as a string.
  std::memset(unterminated.fileName, 'a', sizeof unterminated.fileName);
  for (const MusicObjectDesc& desc : {noClass, noName, notASegment, unterminated}) {
    EXPECT_EQ(refused(desc), platform::RESULT_INVALID_PARAM);
  }
  EXPECT_EQ(loader->GetObject(Described(tune), nullptr), platform::RESULT_INVALID_PARAM);
  EXPECT_EQ(refused(Described(audiotest::ScratchPath("system-missing.mid"))),
            platform::RESULT_FAIL);
  // The lone "Open" is the performance's own: none of the refusals above got as far as LoadMidi.
  EXPECT_EQ(host.log, Strings{"Open"});

  // A piece the synthesizer cannot load leaves no segment keeping the output open.
  host.loadSucceeds = false;
  EXPECT_EQ(refused(Described(tune)), platform::RESULT_FAIL);
  loader->Release();
  performance->Release();
  EXPECT_EQ(host.log, (Strings{"Open", "LoadMidi " + tune, "StopMidi", "Close"}));
}

}  // namespace
