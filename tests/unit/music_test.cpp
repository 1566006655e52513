/*
 * Checks the game's music against fakes that write platform calls to one shared log, so that whole
 * call sequences and their order can be compared. Load, Discard and STOP build the expected lines.
 * The game keeps its performance, loader, current piece and remembered name in globals: InitMusic
 * makes the first two, PlayMusic sets the rest, StopMusic drops the piece and ReleaseMusic lets
 * the objects go. Clearing the log after the set-up leaves only the calls under test in it.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audio_test_support.h"

namespace {

using audiotest::AudioTest;
using fakes::CallLog;
using Strings = std::vector<std::string>;

// Logged whenever a stop reaches the performance, also at the head of a play or a release. It
// names no segment, so it is there even when no piece is loaded.
const std::string STOP = "Stop none 0 0x0";

// What a load of `file` asks of the loader and the new segment.
Strings Load(const std::string& file) {
  // Both parameters are set on the new segment, in this order, before it is played. SetRepeats is
  // left to the tests, since only looped plays ask for it.
  const std::string segment = "segment " + file;
  return {"GetObject 0x12 1 " + file,
          "SetParam " + segment + " StandardMidiFile 0xffffffff 0 0 performance",
          "SetParam " + segment + " Download 0xffffffff 0 0 performance"};
}
// What stopping asks for a loaded piece: the unload needs the segment, so the release comes last.
// ReleaseMusic skips the unload.
Strings Discard(const std::string& file) {
  return {"SetParam segment " + file + " Unload 0xffffffff 0 0 performance",
          "Release segment " + file};
}
// A chain has to begin with a Strings, hence Strings{STOP}: a plain string has no such sum with a
// vector.
Strings operator+(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MusicTest : public AudioTest {
 protected:
  // Sound and music up, as at start-up; the log empty.
  void Init() {
    ASSERT_TRUE(game::InitSound());
    ASSERT_TRUE(game::InitMusic());
    log.clear();
  }
};

TEST_F(MusicTest, InitMusicMakesThePerformanceOnTheSoundDeviceWithAPortThenTheLoader) {
  ASSERT_TRUE(game::InitSound());
  log.clear();
  EXPECT_TRUE(game::InitMusic());
  EXPECT_EQ(log, (Strings{"CreatePerformance", "Init performance sound device", "AddPort",
                          "CreateLoader"}));
  EXPECT_EQ(music.initDevice, game::AudioDevice);
  EXPECT_EQ(music.initWindow, game::MainWindow);
  EXPECT_EQ(CallLog::NameOf(game::Performance), "performance");
  EXPECT_EQ(CallLog::NameOf(game::Loader), "loader");
}

// With no sound device the performance is handed none and makes its own.
TEST_F(MusicTest, InitMusicWithoutASoundDeviceHandsThePerformanceNone) {
  EXPECT_TRUE(game::InitMusic());
  EXPECT_EQ(log[1], "Init performance none");
}

// Rows are filled by position, so the order of the fields matters. The four settings after the
// name steer the fake; the rest is what InitMusic must return, what it must log and what
// ReleaseMusic must log after it. A {} given for a result makes it 0, not the default written
// here, and 0 counts as success.
struct InitCase {
  std::string name;
  bool noPerformance = false;
  platform::Result init = platform::RESULT_OK;
  platform::Result addPort = platform::RESULT_OK;
  bool noLoader = false;
  bool result;
  Strings initCalls;
  Strings releaseCalls;
};
// Found by the test library through its argument's namespace; a failure then prints the name
// instead of raw bytes.
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class InitMusicTest : public MusicTest, public ::testing::WithParamInterface<InitCase> {};

// Each failed step keeps what came before it; ReleaseMusic then releases exactly that.
TEST_P(InitMusicTest, KeepsWhatAFailedStepLeftForReleaseMusic) {
  const InitCase& c = GetParam();
  // The fake has to be set up before InitMusic, which goes through its steps in one call.
  music.noPerformance = c.noPerformance;
  music.initResult = c.init;
  music.addPortResult = c.addPort;
  music.noLoader = c.noLoader;
  EXPECT_EQ(game::InitMusic(), c.result);
  EXPECT_EQ(log, c.initCalls);
  log.clear();
  game::ReleaseMusic();
  EXPECT_EQ(log, c.releaseCalls);
  EXPECT_EQ(music.Live(), 0);
  EXPECT_EQ(game::Performance, nullptr);
  EXPECT_EQ(game::Loader, nullptr);
  EXPECT_EQ(music.misuses, 0);
}

// No case here calls InitSound, so the performance is handed none.
const Strings ALL_INIT = {"CreatePerformance", "Init performance none", "AddPort", "CreateLoader"};
// A failed call is logged too, so a row keeps the failing step: InitFails takes two lines. `count`
// must not exceed the list's size.
Strings FirstOf(const Strings& calls, size_t count) {
  return Strings(calls.begin(), calls.begin() + count);
}

// NoLoader expects the full list, as CreateLoader is asked but yields nothing, and its release
// then has no loader line. The last argument turns the case names into test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, InitMusicTest,
    ::testing::Values(
        InitCase{"NoPerformance", true, {}, {}, false, false, FirstOf(ALL_INIT, 1), {}},
        InitCase{"InitFails",
                 false,
                 platform::RESULT_FAIL,
                 {},
                 false,
                 false,
                 FirstOf(ALL_INIT, 2),
                 {STOP, "Release performance"}},
        // Only a negative result is a failure.
        InitCase{"InitSucceedsWithAPositiveResult",
                 false,
                 1,
                 {},
                 false,
                 true,
                 ALL_INIT,
                 {STOP, "Release loader", "Release performance"}},
        InitCase{"AddPortFails",
                 false,
                 {},
                 platform::RESULT_NOT_AVAILABLE,
                 false,
                 false,
                 FirstOf(ALL_INIT, 3),
                 {STOP, "Release performance"}},
        InitCase{"NoLoader", false, {}, {}, true, false, ALL_INIT, {STOP, "Release performance"}},
        InitCase{"AllSucceed",
                 false,
                 {},
                 {},
                 false,
                 true,
                 ALL_INIT,
                 {STOP, "Release loader", "Release performance"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MusicTest, PlayingOnceLoadsThePieceAndStartsItAsLoaded) {
  Init();
  EXPECT_TRUE(game::PlayMusic("tune.mid", false));
  EXPECT_EQ(log,
            (Strings{STOP} + Load("tune.mid") + Strings{"PlaySegment segment tune.mid 0x0 0"}));
  EXPECT_STREQ(game::RememberedMusicName, "tune.mid");
  EXPECT_FALSE(game::RememberedMusicLoop);
  EXPECT_EQ(CallLog::NameOf(game::CurrentPiece), "segment tune.mid");
}

// The count is set on the segment before it starts; a looped piece gets a fixed count, not an
// endless one.
TEST_F(MusicTest, PlayingLoopedRepeatsThePieceAHundredTimes) {
  Init();
  EXPECT_TRUE(game::PlayMusic("loop.mid", true));
  EXPECT_EQ(log,
            (Strings{STOP} + Load("loop.mid") +
             Strings{"SetRepeats segment loop.mid 100", "PlaySegment segment loop.mid 0x0 0"}));
  EXPECT_TRUE(game::RememberedMusicLoop);
}

TEST_F(MusicTest, ANewPieceStopsUnloadsAndReleasesTheOldOneFirst) {
  Init();
  game::PlayMusic("first.mid", true);
  log.clear();
  EXPECT_TRUE(game::PlayMusic("second.mid", false));
  EXPECT_EQ(log, (Strings{STOP} + Discard("first.mid") + Load("second.mid") +
                  Strings{"PlaySegment segment second.mid 0x0 0"}));
  // One live segment shows that the old piece was really let go.
  EXPECT_EQ(music.Live("segment"), 1);
  EXPECT_EQ(music.misuses, 0);
}

// A piece that cannot be loaded takes the performance and the loader with it: from then on
// nothing is asked of the platform and every play fails.
TEST_F(MusicTest, AFailedLoadEndsMusicForTheRestOfTheRun) {
  Init();
  // The fake gives no segment for this name, so no SetParam follows the GetObject. By then the old
  // piece is already gone.
  music.missingFiles = {"missing.mid"};
  game::PlayMusic("before.mid", false);
  log.clear();
  EXPECT_FALSE(game::PlayMusic("missing.mid", true));
  EXPECT_EQ(log,
            (Strings{STOP} + Discard("before.mid") +
             Strings{"GetObject 0x12 1 missing.mid", "Release performance", "Release loader"}));
  EXPECT_EQ(game::Performance, nullptr);
  EXPECT_EQ(game::Loader, nullptr);
  EXPECT_EQ(game::CurrentPiece, nullptr);
  // The name and the flag are remembered even though the load failed.
  EXPECT_STREQ(game::RememberedMusicName, "missing.mid");
  EXPECT_TRUE(game::RememberedMusicLoop);

  log.clear();
  EXPECT_FALSE(game::PlayMusic("valid.mid", false));
  EXPECT_FALSE(game::ReplayMusic());
  game::StopMusic();
  game::ReleaseMusic();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(music.Live(), 0);
  EXPECT_EQ(music.misuses, 0);
}

// InitMusic made the performance but no loader: the play stops it, loads nothing and lets it go.
TEST_F(MusicTest, WithAPerformanceButNoLoaderAPlayReleasesThePerformance) {
  music.noLoader = true;
  EXPECT_FALSE(game::InitMusic());
  log.clear();
  EXPECT_FALSE(game::PlayMusic("tune.mid", false));
  EXPECT_EQ(log, (Strings{STOP, "Release performance"}));
  EXPECT_EQ(music.Live(), 0);
}

TEST_F(MusicTest, StoppingTwiceStopsTwiceAndDiscardsOnce) {
  Init();
  game::PlayMusic("tune.mid", false);
  log.clear();
  game::StopMusic();
  game::StopMusic();
  // The performance outlives a stop, so the second call still reaches it, while the piece is
  // already gone.
  EXPECT_EQ(log, (Strings{STOP} + Discard("tune.mid") + Strings{STOP}));
  EXPECT_EQ(game::CurrentPiece, nullptr);
  EXPECT_NE(game::Performance, nullptr);
}

TEST_F(MusicTest, ReplayAfterStopLoadsTheRememberedFileWithTheRememberedFlag) {
  Init();
  game::PlayMusic("again.mid", true);
  game::StopMusic();
  log.clear();
  EXPECT_TRUE(game::ReplayMusic());
  // No discard appears, since StopMusic left no current piece to drop.
  EXPECT_EQ(log,
            (Strings{STOP} + Load("again.mid") +
             Strings{"SetRepeats segment again.mid 100", "PlaySegment segment again.mid 0x0 0"}));
  EXPECT_STREQ(game::RememberedMusicName, "again.mid");
  EXPECT_TRUE(game::RememberedMusicLoop);
}

TEST_F(MusicTest, ReplayBeforeAnyPlayTriesTheEmptyNameAndEndsMusic) {
  Init();
  // A replay this early takes the path of a failed load, so it costs the performance and the
  // loader.
  EXPECT_FALSE(game::ReplayMusic());
  EXPECT_EQ(log, (Strings{STOP, "GetObject 0x12 1 ", "Release performance", "Release loader"}));
}

// The remembered name holds 63 characters: such a name plays and replays whole; a longer one
// is refused before anything happens, and the piece playing goes on.
TEST_F(MusicTest, ANameTooLongToRememberIsRefusedAndChangesNothing) {
  Init();
  const std::string longest(63, 'a');
  EXPECT_TRUE(game::PlayMusic(longest.c_str(), true));
  EXPECT_EQ(game::RememberedMusicName, longest);
  platform::MusicSegment* playing = game::CurrentPiece;
  log.clear();

  for (const size_t length : {64u, 65u, 300u}) {
    const std::string tooLong(length, 'b');
    EXPECT_FALSE(game::PlayMusic(tooLong.c_str(), false)) << length;
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(game::RememberedMusicName, longest);
  EXPECT_TRUE(game::RememberedMusicLoop);
  EXPECT_EQ(game::CurrentPiece, playing);
  EXPECT_NE(game::Performance, nullptr);
  EXPECT_NE(game::Loader, nullptr);

  // Replaying the piece that is still playing drops it and loads it anew.
  EXPECT_TRUE(game::ReplayMusic());
  EXPECT_EQ(log, (Strings{STOP} + Discard(longest) + Load(longest) +
                  Strings{"SetRepeats segment " + longest + " 100",
                          "PlaySegment segment " + longest + " 0x0 0"}));
}

// The loader's description holds 259 characters and the terminator; a longer name is not cut
// to one that would name another file.
TEST_F(MusicTest, ALoadTakesNamesThatFitTheDescriptionWhole) {
  Init();
  // LoadMusicSegment is called directly because PlayMusic refuses names over 63 characters.
  const std::string fits(259, 'c');
  platform::MusicSegment* segment = game::LoadMusicSegment(fits.c_str());
  EXPECT_EQ(CallLog::NameOf(segment), "segment " + fits);
  // A segment loaded directly belongs to the caller, who has to release it.
  segment->Release();
  log.clear();
  EXPECT_EQ(game::LoadMusicSegment(std::string(260, 'c').c_str()), nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(music.misuses, 0);
}

TEST_F(MusicTest, ReleaseStopsThenReleasesPieceLoaderAndPerformanceWithoutUnloading) {
  Init();
  game::PlayMusic("tune.mid", true);
  log.clear();
  game::ReleaseMusic();
  EXPECT_EQ(log,
            (Strings{STOP, "Release segment tune.mid", "Release loader", "Release performance"}));
  log.clear();
  // The first release cleared the globals, so a second finds nothing to stop or release.
  game::ReleaseMusic();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(music.Live(), 0);
  EXPECT_EQ(music.misuses, 0);
}

}  // namespace
