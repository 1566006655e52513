/*
 * Checks how textures get into the slot table and how a slot number is looked up when drawing. The
 * recording graphics logs each load with its path and parameters, and fails those listed as
 * missing. Message boxes go into the same log, so the order of release, load and message can be
 * compared as one list. A load replaces whatever the slot held, so the tests look at the slot, the
 * log and the count of live textures together.
 */
#include "gfx/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "support/data_folders.h"
#include "support/temp_folder.h"

namespace {

using fakes::RecordingGraphics;
using gfxtest::GfxTest;
using Strings = std::vector<std::string>;

class TextureSlotTest : public GfxTest {
 protected:
  // Only the device is set up, without the atlas, so the slot is empty when a test begins and the
  // log holds just the test's own calls.
  void SetUp() override {
    ASSERT_TRUE(game::InitGraphics());
    graphics.log.clear();
  }
};

TEST_F(TextureSlotTest, StartsEmpty) {
  EXPECT_EQ(game::TextureSlots[0].texture, nullptr);
  EXPECT_EQ(game::TextureSlots[0].width, 0u);
  EXPECT_EQ(game::TextureSlots[0].height, 0u);
}

TEST_F(TextureSlotTest, SystemTexturesLoadTheAtlasIntoSlotZeroWithTheColourKey) {
  game::LoadSystemTextures();

  // The slot was empty, so the load is the only call and no release comes before it.
  EXPECT_EQ(graphics.log, Strings{"CreateTextureFromFile device files/system.dds"});
  ASSERT_EQ(graphics.textureRequests.size(), 1u);
  const platform::TextureLoadParams& p = graphics.textureRequests[0].params;
  EXPECT_EQ(p.width, platform::SIZE_FROM_FILE);
  EXPECT_EQ(p.height, platform::SIZE_FROM_FILE);
  EXPECT_EQ(p.mipLevels, 0u);
  EXPECT_EQ(p.usage, 0u);
  EXPECT_EQ(p.format, platform::PixelFormat::Unknown);
  EXPECT_EQ(p.pool, platform::MemoryPool::Managed);
  EXPECT_EQ(p.filter, platform::FILTER_NONE);
  EXPECT_EQ(p.mipFilter, platform::SIZE_FROM_FILE);
  // Opaque black as ARGB.
  EXPECT_EQ(p.colourKey, 0xFF000000u);

  EXPECT_EQ(RecordingGraphics::NameOf(game::TextureSlots[0].texture), "texture files/system.dds");
  EXPECT_EQ(game::TextureSlots[0].width, 256u);
  EXPECT_EQ(game::TextureSlots[0].height, 256u);
  EXPECT_TRUE(shell.messageBoxes.empty());
}

// Outside a source tree: the installed atlas unless the player put one in their own folder;
// whichever it was, a failure names the atlas as the game always has.
TEST_F(TextureSlotTest, SystemTexturesComeFromThePlayersFolderElseTheInstalledData) {
  testsupport::TempFolder scratch("garden-texture");
  // The player's folder is named but not created yet, so the first load has to fall through to the
  // installed data.
  const std::string own = scratch.PathOf("own"), installed = scratch.PathOf("installed");
  std::filesystem::create_directories(installed + "/files");
  // A few bytes are enough: the file only has to exist to be chosen, and the recording graphics
  // does not decode it.
  std::ofstream(installed + "/files/system.dds") << "DDS";
  testsupport::UsingDataFolders folders({own, installed});

  game::LoadSystemTextures();
  EXPECT_EQ(graphics.log,
            Strings{"CreateTextureFromFile device " + installed + "/files/system.dds"});

  std::filesystem::create_directories(own + "/files");
  std::ofstream(own + "/files/system.dds") << "DDS";
  // The player's file exists and is chosen, but the device refuses it. The request count of two
  // shows that the installed atlas is not tried after that.
  graphics.missingFiles = {own + "/files/system.dds"};
  game::LoadSystemTextures();
  ASSERT_EQ(graphics.textureRequests.size(), 2u);
  EXPECT_EQ(graphics.textureRequests[1].path, own + "/files/system.dds");
  ASSERT_EQ(shell.messageBoxes.size(), 1u);
  EXPECT_EQ(shell.messageBoxes[0].text, "files/system.dds");
  // The installed atlas loaded earlier was released before the second attempt, so the failure
  // leaves the slot empty.
  EXPECT_EQ(game::TextureSlots[0].texture, nullptr);
}

// The file name is shown exactly as passed, whatever it holds.
TEST_F(TextureSlotTest, AFailedLoadShowsTheFileNameWithAnEmptyCaptionAndGoesOn) {
  // Covers an empty name, Shift-JIS bytes, backslashes and a space, none of which may be changed
  // on the way to the message.
  const Strings names = {"files/system.dds", "files/missing.dds", "",
                         "files/\x83\x65\x83\x58\x83\x67.dds", "C:\\art\\a b.dds"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    shell.messageBoxes.clear();
    graphics.missingFiles = {name};

    game::LoadTexture(name.c_str(), 0);

    ASSERT_EQ(shell.messageBoxes.size(), 1u);
    EXPECT_EQ(shell.messageBoxes[0].text, name);
    // Tells an empty caption from no caption at all, which the text comparison below would not
    // make plain.
    EXPECT_TRUE(shell.messageBoxes[0].hasCaption);
    EXPECT_EQ(shell.messageBoxes[0].caption, "");
    EXPECT_EQ(game::TextureSlots[0].texture, nullptr);
    // The size is recorded even though there is no texture to go with it.
    EXPECT_EQ(game::TextureSlots[0].width, 256u);
    EXPECT_EQ(game::TextureSlots[0].height, 256u);
  }
  EXPECT_EQ(graphics.Live("texture"), 0);
}

struct ReloadCase {
  const char* name;
  bool secondFails;
  // "none" is how the recording graphics names a null handle.
  const char* held;  // the slot's texture afterwards
};

void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

// Takes the slot fixture's set-up and adds the case as its parameter.
class TextureReloadTest : public TextureSlotTest,
                          public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(TextureReloadTest, ReleasesTheOldTextureBeforeLoadingTheNewOne) {
  const ReloadCase& c = GetParam();
  game::LoadTexture("files/a.dds", 0);
  // Set only after the first file is loaded, so the slot holds a texture when the second load
  // fails.
  if (c.secondFails) graphics.missingFiles = {"files/b.dds"};
  graphics.log.clear();

  game::LoadTexture("files/b.dds", 0);

  // Because the release comes first, a failed load does not keep the old texture: the slot ends up
  // empty and no texture is live.
  Strings expected = {"Release texture files/a.dds", "CreateTextureFromFile device files/b.dds"};
  if (c.secondFails) expected.push_back("MessageBox files/b.dds");
  EXPECT_EQ(graphics.log, expected);
  EXPECT_EQ(RecordingGraphics::NameOf(game::TextureSlots[0].texture), c.held);
  EXPECT_EQ(graphics.Live("texture"), c.secondFails ? 0 : 1);
  EXPECT_EQ(shell.messageBoxes.size(), c.secondFails ? 1u : 0u);
  EXPECT_EQ(graphics.misuses, 0);
}

INSTANTIATE_TEST_SUITE_P(Loads, TextureReloadTest,
                         ::testing::Values(ReloadCase{"NewLoadSucceeds", false,
                                                      "texture files/b.dds"},
                                           ReloadCase{"NewLoadFails", true, "none"}),
                         gfxtest::CaseName());

// The table has slot 0 only; the numbers beside it are outside it, not slots of their own.
TEST_F(TextureSlotTest, NumbersBesideSlotZeroAreNotFoundAndDrawNothing) {
  game::LoadSystemTextures();
  EXPECT_EQ(game::FindTextureSlot(0), &game::TextureSlots[0]);
  graphics.log.clear();
  // A control: the same arguments do draw from slot 0, so the empty logs below come from the slot
  // number alone.
  game::DrawSprite(0, 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 16, 16, false, false);
  EXPECT_EQ(graphics.draws.size(), 1u) << "slot 0 draws";

  // Found, they would point outside the table: no draw may be tried then.
  for (const int32_t slot : {-1, 1, 2}) ASSERT_EQ(game::FindTextureSlot(slot), nullptr) << slot;
  // All three ways of drawing and the loader must refuse the number. The loader asks for no file,
  // shows no message and leaves slot 0 with its atlas.
  for (const int32_t slot : {-1, 1, 2}) {
    SCOPED_TRACE(slot);
    graphics.log.clear();
    graphics.draws.clear();
    game::DrawSprite(0, 0, 1, 1, 0, slot, 255, 255, 255, 255, 0, 0, 16, 16, false, false);
    game::DrawSpritePacked(0, 0, 1, 1, 0, slot, 0xFFFFFFFFu, 0, 0, 16, 16, true, true);
    game::DrawQuad(0, 0, 1, 0, 1, 1, 0, 1, slot, 0xFFFFFFFFu, 0, 0, 16, 16, false, false);
    game::LoadTexture("files/other.dds", slot);
    EXPECT_TRUE(graphics.log.empty());
    EXPECT_TRUE(graphics.draws.empty());
    EXPECT_TRUE(shell.messageBoxes.empty());
    EXPECT_EQ(RecordingGraphics::NameOf(game::TextureSlots[0].texture), "texture files/system.dds");
  }
}

// Coordinates are always taken against 256x256, not against what the slot said before.
TEST_F(TextureSlotTest, RecordsTwoHundredFiftySixSquareWhateverItHeldBefore) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    // Wrong sizes are put in before each round, so 256 can only come from that round's load,
    // whether it succeeds or fails.
    game::TextureSlots[0].width = 64;
    game::TextureSlots[0].height = 1024;
    graphics.missingFiles.clear();
    if (fails) graphics.missingFiles = {"files/system.dds"};
    game::LoadSystemTextures();
    EXPECT_EQ(game::TextureSlots[0].width, 256u);
    EXPECT_EQ(game::TextureSlots[0].height, 256u);
  }
}

}  // namespace
