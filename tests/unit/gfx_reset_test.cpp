/*
 * Checks the order in which a device reset releases and recreates the graphics objects, and the
 * order of the final teardown. A reset drops the fonts, the bracket and, the first time, the
 * system, resets the device with fresh present parameters, then makes the bracket and fonts again
 * and rebinds the atlas. The globals are the shared state: a released object leaves a null
 * pointer, which is how later calls know to skip it. The tests therefore look at the log, the
 * globals and the fake's counts of live objects together.
 */
#include "gfx/reset.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gfx_test_support.h"

namespace {

using fakes::RecordingGraphics;
using gfxtest::GfxTest;
using platform::DeviceKind;
using Strings = std::vector<std::string>;

// Steps 2 to 8 of a reset on a device whose fonts and bracket all exist.
const Strings RESET_AFTER_FIRST = {
    "Release font 12",
    "Release font 16",
    "Release font 32",
    "Release bracket",
    "Reset",
    "CreateFrameBracket device",
    "CreateFont device 12",
    "CreateFont device 16",
    "CreateFont device 32",
    "SetTexture 0 texture files/system.dds",
};

// The first reset after start-up also releases the system. Index 4 puts that line after "Release
// bracket" and before "Reset", so the offset must follow any change to the release lines of the
// list.
Strings FirstReset() {
  Strings steps = RESET_AFTER_FIRST;
  steps.insert(steps.begin() + 4, "Release system");
  return steps;
}

// Looks at the globals alone. A null pointer does not prove that the object was released, so
// callers also check the log or the live counts.
void ExpectEverythingEmpty() {
  EXPECT_EQ(game::RenderSystem, nullptr);
  EXPECT_EQ(game::RenderDevice, nullptr);
  EXPECT_EQ(game::FrameSprite, nullptr);
  for (platform::Font* font : game::Fonts) EXPECT_EQ(font, nullptr);
}

class ResetDeviceTest : public GfxTest {
 protected:
  // Each test starts with the device, bracket, three fonts and atlas in place, and with a log that
  // holds nothing of the start-up.
  void SetUp() override { StartUp(); }
};

TEST_F(ResetDeviceTest, RunsItsStepsInOrder) {
  game::ResetDevice();
  EXPECT_EQ(graphics.log, FirstReset());
  EXPECT_EQ(graphics.misuses, 0);
  // The counts show that the old objects were replaced: a leak would leave two brackets or six
  // fonts.
  EXPECT_EQ(graphics.Live("bracket"), 1);
  EXPECT_EQ(graphics.Live("font"), 3);
  EXPECT_EQ(RecordingGraphics::NameOf(game::FrameSprite), "bracket");
}

// The display mode is not read again: the kept desktop format serves every reset.
TEST_F(ResetDeviceTest, RebuildsThePresentParametersForTheCurrentScreenMode) {
  // The adapter's format is changed after start-up, so a reset that read it again would build a
  // different back buffer format for the window and leave a query in the log.
  const platform::PixelFormat desktop = graphics.displayMode.format;
  graphics.displayMode.format = platform::PixelFormat::A4R4G4B4;
  for (const auto mode : {game::ScreenModeKind::FullScreen, game::ScreenModeKind::Window,
                          game::ScreenModeKind::FullScreen}) {
    game::ScreenMode = mode;
    game::ResetDevice();
    EXPECT_EQ(graphics.resets.back(), game::BuildPresentParameters(mode, desktop));
    EXPECT_EQ(game::PresentParams, graphics.resets.back());
  }
  // The loop takes its expected value from the game's own BuildPresentParameters. These checks
  // state the outcome independently: R5G6B5 in full screen and the start-up desktop format in a
  // window.
  ASSERT_EQ(graphics.resets.size(), 3u);
  EXPECT_EQ(graphics.resets[0].backBufferFormat, platform::PixelFormat::R5G6B5);
  EXPECT_FALSE(graphics.resets[0].windowed);
  EXPECT_EQ(graphics.resets[1].backBufferFormat, desktop);
  EXPECT_TRUE(graphics.resets[1].windowed);
  EXPECT_TRUE(graphics.Calls("GetAdapterDisplayMode").empty());
}

TEST_F(ResetDeviceTest, TheAtlasSurvives) {
  // The pointer is kept to show that the slot still holds the same texture object after two
  // resets, not a reloaded copy.
  platform::Texture* atlas = game::TextureSlots[0].texture;
  game::ResetDevice();
  game::ResetDevice();
  EXPECT_EQ(game::TextureSlots[0].texture, atlas);
  EXPECT_EQ(game::TextureSlots[0].width, 256u);
  EXPECT_EQ(graphics.Live("texture"), 1);
  EXPECT_TRUE(graphics.Calls("Release texture").empty());
  EXPECT_TRUE(graphics.Calls("CreateTextureFromFile").empty());
}

TEST_F(ResetDeviceTest, ASecondResetFindsTheSystemGoneAndReleasesNothingTwice) {
  game::ResetDevice();
  graphics.log.clear();
  game::ResetDevice();
  // The list without "Release system" applies, because the first reset released the system and
  // left its pointer null. The device needs no system to be reset.
  EXPECT_EQ(graphics.log, RESET_AFTER_FIRST);
  EXPECT_EQ(graphics.misuses, 0);
  EXPECT_EQ(graphics.Live("system"), 0);
  EXPECT_EQ(graphics.Live("device"), 1);
  EXPECT_EQ(graphics.Live("bracket"), 1);
  EXPECT_EQ(graphics.Live("font"), 3);
}

// Nothing of the reset looks at a result: a failed reset still recreates and rebinds.
TEST_F(ResetDeviceTest, AFailedResetStillRecreatesTheObjects) {
  graphics.resetResult = platform::RESULT_DEVICE_LOST;
  game::ResetDevice();
  EXPECT_EQ(graphics.log, FirstReset());
}

TEST_F(ResetDeviceTest, ObjectsThatCannotBeMadeAgainStayEmptyUntilTheNextReset) {
  graphics.failBracket = true;
  // Height 16 belongs to Fonts[1], so that entry alone stays null; a font that fails does not stop
  // the ones after it.
  graphics.failingFontHeights = {16};
  game::ResetDevice();
  EXPECT_EQ(game::FrameSprite, nullptr);
  EXPECT_NE(game::Fonts[0], nullptr);
  EXPECT_EQ(game::Fonts[1], nullptr);
  EXPECT_NE(game::Fonts[2], nullptr);

  // The frame still runs without its bracket.
  graphics.log.clear();
  // A null bracket is skipped and does not make BeginFrame fail.
  EXPECT_TRUE(game::BeginFrame());
  game::EndFrame();
  EXPECT_EQ(graphics.log, (Strings{"BeginScene", "EndScene"}));

  graphics.failBracket = false;
  graphics.failingFontHeights.clear();
  graphics.log.clear();
  game::ResetDevice();
  // The release part names just what exists: font 16 and the bracket were never remade, and the
  // system went with the first reset. The creation part is complete again, so one good reset
  // restores everything.
  EXPECT_EQ(graphics.log,
            (Strings{"Release font 12", "Release font 32", "Reset", "CreateFrameBracket device",
                     "CreateFont device 12", "CreateFont device 16", "CreateFont device 32",
                     "SetTexture 0 texture files/system.dds"}));
  EXPECT_NE(game::FrameSprite, nullptr);
  EXPECT_EQ(graphics.misuses, 0);
}

TEST_F(ResetDeviceTest, WithoutAnAtlasSlotZeroIsBoundEmpty) {
  // The fixture has already started up with an atlas. It is torn down and started again with the
  // file marked as absent, which has to happen before StartUp loads it.
  game::ReleaseGraphics();
  game::ResetGraphicsLayer();
  graphics.missingFiles = {"files/system.dds"};
  StartUp();
  game::ResetDevice();
  EXPECT_EQ(graphics.log.back(), "SetTexture 0 none");
}

// Nothing calls a reset without a device; should it happen, it drops what it can and stops.
TEST_F(GfxTest, AResetWithoutADeviceOnlyReleases) {
  // Uses the plain GfxTest fixture, since ResetDeviceTest would already have created a device. The
  // system is made before the device attempts, so it is the one object left to release.
  graphics.failingDevices = {{DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING},
                             {DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING},
                             {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING}};
  EXPECT_FALSE(game::InitGraphics());
  graphics.log.clear();
  game::ResetDevice();
  EXPECT_EQ(graphics.log, Strings{"Release system"});
  ExpectEverythingEmpty();
  EXPECT_EQ(graphics.Live(), 0);
}

class ReleaseGraphicsTest : public GfxTest {};

// Fonts and bracket go before the device they were created from, and the system goes last.
TEST_F(ReleaseGraphicsTest, ReleasesFontsBracketDeviceAndSystemInOrder) {
  StartUp();
  game::ReleaseGraphics();
  EXPECT_EQ(graphics.log, (Strings{"Release font 12", "Release font 16", "Release font 32",
                                   "Release bracket", "Release device", "Release system"}));
  ExpectEverythingEmpty();
  // The atlas is left to the backend.
  EXPECT_EQ(graphics.Live(), 1);
  EXPECT_EQ(graphics.Live("texture"), 1);
  EXPECT_EQ(graphics.misuses, 0);
}

// The first reset already released the system, so teardown finds a null pointer and ends with the
// device.
TEST_F(ReleaseGraphicsTest, AfterResetsTheSystemIsNotReleasedAgain) {
  StartUp();
  game::ResetDevice();
  game::ResetDevice();
  graphics.log.clear();
  game::ReleaseGraphics();
  EXPECT_EQ(graphics.log, (Strings{"Release font 12", "Release font 16", "Release font 32",
                                   "Release bracket", "Release device"}));
  ExpectEverythingEmpty();
  EXPECT_EQ(graphics.misuses, 0);
}

// A start-up failure and the releases that the teardown after it must log.
struct PartialCase {
  const char* name;
  std::function<void(RecordingGraphics&)> inject;
  Strings releases;
};

void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class ReleaseAfterPartialInitTest : public GfxTest,
                                    public ::testing::WithParamInterface<PartialCase> {};

TEST_P(ReleaseAfterPartialInitTest, ReleasesOnlyWhatExists) {
  GetParam().inject(graphics);
  EXPECT_FALSE(game::InitGraphics());
  graphics.log.clear();

  game::ReleaseGraphics();
  EXPECT_EQ(graphics.log, GetParam().releases);
  ExpectEverythingEmpty();
  EXPECT_EQ(graphics.Live(), 0);
  EXPECT_EQ(graphics.misuses, 0);

  // The first teardown left the globals null, so calling it again has no effect.
  graphics.log.clear();
  game::ReleaseGraphics();
  EXPECT_TRUE(graphics.log.empty());
}

// Start-up does not undo its own work when it fails. The system stays after a failed mode query or
// device attempt, and a bracket failure leaves both device and system, which the teardown then
// releases in that order. No font appears because InitGraphics does not create any.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReleaseAfterPartialInitTest,
    ::testing::Values(
        PartialCase{"NoSystem", [](RecordingGraphics& g) { g.noSystem = true; }, {}},
        PartialCase{"NoDisplayMode",
                    [](RecordingGraphics& g) { g.displayModeResult = platform::RESULT_FAIL; },
                    {"Release system"}},
        PartialCase{"NoDevice",
                    [](RecordingGraphics& g) {
                      g.failingDevices = {
                          {DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING},
                          {DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING},
                          {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING}};
                    },
                    {"Release system"}},
        PartialCase{"NoBracket",
                    [](RecordingGraphics& g) { g.failBracket = true; },
                    {"Release device", "Release system"}}),
    gfxtest::CaseName());

}  // namespace
