// Our dialog manager without a window: dialog 101 laid out with its font's metrics, worked by
// mouse and keys as a person would, and drawn.
#include "platform/dialogs/dialog_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_mode_dialog.h"
#include "core/shell_state.h"
#include "gfx_test_support.h"

namespace {

using platform::dialogs::DialogBox;
using platform::dialogs::PixelRect;

// Hands the procedure's calls to the one box being tested.
class BoxDialogs : public platform::DialogSystem {
 public:
  BoxDialogs() { platform::SetDialogSystem(this); }
  ~BoxDialogs() override { platform::SetDialogSystem(nullptr); }
  int32_t ShowDialog(const platform::DialogTemplate&, platform::DialogProcedure,
                     intptr_t) override {
    return -1;
  }
  void EndDialog(platform::DialogHandle, int32_t result) override { box->End(result); }
  void CheckButton(platform::DialogHandle, int32_t id, bool checked) override {
    box->Check(id, checked);
  }
  bool ButtonChecked(platform::DialogHandle, int32_t id) override { return box->Checked(id); }
  DialogBox* box = nullptr;
};

// Every command the procedure was sent, as (id, notification).
std::vector<uint32_t> Commands;
bool RecordingProc(platform::DialogHandle dialog, const platform::DialogMessage& message) {
  if (message.kind == platform::DialogMessageKind::Command) Commands.push_back(message.wParam);
  return game::ScreenModeDialogProc(dialog, message);
}

class DialogBoxTest : public ::testing::Test {
 protected:
  DialogBoxTest() {
    game::ResetCoreLayer();
    Commands.clear();
    box = std::make_unique<DialogBox>(game::SCREEN_MODE_DIALOG, RecordingProc, nullptr);
    dialogs.box = box.get();
    box->Start(0);
  }
  ~DialogBoxTest() override { game::ResetCoreLayer(); }

  void Key(uint32_t key, bool shift = false, bool repeat = false) {
    box->KeyDown(key, shift, repeat);
  }
  void Click(int32_t id, int32_t dx = 0, int32_t dy = 0) {
    const PixelRect r = box->ControlRect(id);
    box->MouseDown(r.x + 2, r.y + 2);
    box->MouseUp(r.x + 2 + dx, r.y + 2 + dy);
  }

  BoxDialogs dialogs;
  std::unique_ptr<DialogBox> box;
};

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  const Case cases[] = {{115, 12, 8, 173}, {90, 7, 4, 158},
                        {90, 6, 4, 135},   {43, 7, 4, 75},
                        {1, 1, 2, 1},      {-1, 1, 2, -1},
                        {-3, 7, 4, -5},    {3, -7, 4, -5},
                        {5, 1, 0, 0},      {INT32_MAX, 2, 1, INT32_MAX}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::dialogs::MulDiv(c.a, c.b, c.c), c.expected)
        << c.a << "*" << c.b << "/" << c.c;
}

// 9 points at 96 pixels an inch is a 12-pixel em; the proportional gothic's letters average 7
// pixels by the classic reckoning, its cell is 12: a dialog unit is 7/4 pixels across, 12/8 down.
TEST_F(DialogBoxTest, IsLaidOutInDialogUnitsOfItsFontsMetrics) {
  std::string face;
  const platform::FontDesc desc =
      platform::dialogs::DialogFontDesc(game::SCREEN_MODE_DIALOG, &face);
  EXPECT_EQ(desc.height, -12);
  EXPECT_EQ(desc.charSet, 128u);
  EXPECT_EQ(face,
            "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ Ｐゴシック
  ASSERT_EQ(box->BaseUnits().x, 7) << "the proportional gothic (fonts-ipafont-gothic) is missing";
  ASSERT_EQ(box->BaseUnits().y, 12);
  EXPECT_EQ(box->Width(), 158);
  EXPECT_EQ(box->Height(), 173);
  EXPECT_EQ(box->ControlRect(game::ID_START), (PixelRect{14, 96, 126, 24}));
  EXPECT_EQ(box->ControlRect(game::ID_EXIT), (PixelRect{14, 132, 126, 24}));
  EXPECT_EQ(box->ControlRect(game::ID_WINDOW), (PixelRect{28, 36, 75, 15}));
  EXPECT_EQ(box->ControlRect(game::ID_FULL_SCREEN), (PixelRect{28, 60, 102, 15}));
  EXPECT_EQ(box->ControlRect(1234), PixelRect{});
  EXPECT_EQ(box->Caption(), "画面モードを選んで下さい");
}

TEST_F(DialogBoxTest, StartsCheckedOnTheWindowWithTheFocusOnStart) {
  EXPECT_TRUE(box->Checked(game::ID_WINDOW));
  EXPECT_FALSE(box->Checked(game::ID_FULL_SCREEN));
  EXPECT_EQ(box->FocusId(), game::ID_START);
  EXPECT_FALSE(box->Ended());
}

// Tab goes round START, EXIT and the radio group's checked button; Shift+Tab the other way.
TEST_F(DialogBoxTest, TabGoesRoundTheStopsWithTheRadioGroupAsOne) {
  const int32_t forward[] = {game::ID_EXIT, game::ID_WINDOW, game::ID_START, game::ID_EXIT};
  for (const int32_t id : forward) {
    Key(platform::dialogs::DIALOG_KEY_TAB);
    EXPECT_EQ(box->FocusId(), id);
  }
  Key(platform::dialogs::DIALOG_KEY_TAB, true);
  EXPECT_EQ(box->FocusId(), game::ID_START);
  Key(platform::dialogs::DIALOG_KEY_TAB, true);
  EXPECT_EQ(box->FocusId(), game::ID_WINDOW);
  EXPECT_TRUE(Commands.empty());
}

// In the radio group the arrows move and click, wrapping; in the buttons' group they only move.
TEST_F(DialogBoxTest, ArrowsMoveWithinTheGroupAndSelectTheRadioButtons) {
  Key(platform::dialogs::DIALOG_KEY_DOWN);
  EXPECT_EQ(box->FocusId(), game::ID_EXIT);
  Key(platform::dialogs::DIALOG_KEY_RIGHT);
  EXPECT_EQ(box->FocusId(), game::ID_START);
  EXPECT_TRUE(Commands.empty());

  Key(platform::dialogs::DIALOG_KEY_TAB, true);  // onto the checked radio button
  Key(platform::dialogs::DIALOG_KEY_DOWN);
  EXPECT_EQ(box->FocusId(), game::ID_FULL_SCREEN);
  EXPECT_TRUE(box->Checked(game::ID_FULL_SCREEN));
  EXPECT_FALSE(box->Checked(game::ID_WINDOW));
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  Key(platform::dialogs::DIALOG_KEY_DOWN);  // wraps past the group box
  EXPECT_EQ(box->FocusId(), game::ID_WINDOW);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  Key(platform::dialogs::DIALOG_KEY_UP);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  EXPECT_EQ(Commands, (std::vector<uint32_t>{1003, 1002, 1003}));
  // The group's tab stop is now its checked button.
  Key(platform::dialogs::DIALOG_KEY_TAB);
  Key(platform::dialogs::DIALOG_KEY_TAB);
  Key(platform::dialogs::DIALOG_KEY_TAB);
  EXPECT_EQ(box->FocusId(), game::ID_FULL_SCREEN);
  EXPECT_FALSE(box->Ended());
}

// Enter presses START from anywhere but EXIT, which it presses when EXIT has the focus; Esc
// and the close box send CANCEL, which the dialog ignores; a held key's repeats press nothing.
TEST_F(DialogBoxTest, EnterPressesTheDefaultButtonEscapeAndTheCloseBoxDoNothing) {
  Key(platform::dialogs::DIALOG_KEY_ESCAPE);
  box->CloseBox();
  EXPECT_EQ(Commands, (std::vector<uint32_t>{2, 2}));
  EXPECT_FALSE(box->Ended());
  Key(platform::dialogs::DIALOG_KEY_TAB, true);  // the radio button has the focus
  Key(platform::dialogs::DIALOG_KEY_RETURN, false, true);
  EXPECT_FALSE(box->Ended());
  Key(platform::dialogs::DIALOG_KEY_RETURN);
  EXPECT_TRUE(box->Ended());
  EXPECT_EQ(box->Result(), game::ID_START);
}

TEST_F(DialogBoxTest, EnterOrSpaceOnExitPressesExit) {
  Key(platform::dialogs::DIALOG_KEY_TAB);
  Key(platform::dialogs::DIALOG_KEY_RETURN);
  EXPECT_EQ(box->Result(), game::ID_EXIT);

  box = std::make_unique<DialogBox>(game::SCREEN_MODE_DIALOG, RecordingProc, nullptr);
  dialogs.box = box.get();
  box->Start(0);
  Key(platform::dialogs::DIALOG_KEY_DOWN);
  Key(platform::dialogs::DIALOG_KEY_SPACE);
  EXPECT_EQ(box->Result(), game::ID_EXIT);
}

// A click is a press and a release over the same control; released elsewhere it is nothing.
TEST_F(DialogBoxTest, TheMouseClicksRadioButtonsAndButtonsWhereItIsReleased) {
  Click(game::ID_FULL_SCREEN);
  EXPECT_TRUE(box->Checked(game::ID_FULL_SCREEN));
  EXPECT_EQ(box->FocusId(), game::ID_FULL_SCREEN);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  Click(game::ID_START, 0, 40);  // dragged off before the release
  EXPECT_FALSE(box->Ended());
  box->MouseDown(1, 1);  // no control there
  box->MouseUp(1, 1);
  EXPECT_EQ(box->FocusId(), game::ID_START);
  Click(game::ID_START);
  EXPECT_TRUE(box->Ended());
  EXPECT_EQ(box->Result(), game::ID_START);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  EXPECT_EQ(Commands, (std::vector<uint32_t>{1003, 1006}));
}

// The picture: the face colour around, the default button framed in black, the checked radio
// button's dot, the texts in ink; a change of the check repaints only the radio buttons.
TEST_F(DialogBoxTest, DrawsTheControlsAndRepaintsWhatChanged) {
  ASSERT_EQ(box->BaseUnits().x, 7);
  EXPECT_TRUE(box->NeedsPaint());
  const int32_t w = box->Width(), h = box->Height();
  const uint32_t* pixels = box->Paint();
  ASSERT_NE(pixels, nullptr);
  EXPECT_FALSE(box->NeedsPaint());
  const std::vector<uint32_t> before(pixels, pixels + w * h);
  const auto at = [&](const std::vector<uint32_t>& p, int32_t x, int32_t y) {
    return p[size_t(y * w + x)];
  };
  EXPECT_EQ(at(before, 2, 2), 0xFFD4D0C8u);
  const PixelRect start = box->ControlRect(game::ID_START), exit = box->ControlRect(game::ID_EXIT);
  EXPECT_EQ(at(before, start.x, start.y + 5), 0xFF000000u);
  EXPECT_NE(at(before, exit.x, exit.y + 5), 0xFF000000u);
  const PixelRect window = box->ControlRect(game::ID_WINDOW),
                  full = box->ControlRect(game::ID_FULL_SCREEN);
  EXPECT_EQ(at(before, window.x + 6, window.y + 7), 0xFF000000u);  // the dot
  EXPECT_EQ(at(before, full.x + 6, full.y + 7), 0xFFFFFFFFu);
  int ink = 0;  // dark text pixels in START's middle
  for (int32_t y = start.y + 6; y < start.y + 18; ++y)
    for (int32_t x = start.x + 40; x < start.x + 86; ++x) ink += (at(before, x, y) & 0xFFu) < 0x60u;
  EXPECT_GT(ink, 40);

  Click(game::ID_FULL_SCREEN);
  EXPECT_TRUE(box->NeedsPaint());
  pixels = box->Paint();
  const std::vector<uint32_t> after(pixels, pixels + w * h);
  EXPECT_EQ(at(after, full.x + 6, full.y + 7), 0xFF000000u);
  EXPECT_EQ(at(after, window.x + 6, window.y + 7), 0xFFFFFFFFu);
  // The focus went to the radio button: START keeps its black frame as the default button,
  // and EXIT is as it was.
  EXPECT_EQ(at(after, start.x, start.y + 5), 0xFF000000u);
  for (int32_t y = exit.y; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(after, x, y), at(before, x, y)) << x << "," << y;
}

TEST_F(DialogBoxTest, TheFocusedPushButtonIsTheDefaultOne) {
  Key(platform::dialogs::DIALOG_KEY_TAB);
  const int32_t w = box->Width();
  const uint32_t* pixels = box->Paint();
  const PixelRect start = box->ControlRect(game::ID_START), exit = box->ControlRect(game::ID_EXIT);
  EXPECT_NE(pixels[size_t((start.y + 5) * w + start.x)], 0xFF000000u);
  EXPECT_EQ(pixels[size_t((exit.y + 5) * w + exit.x)], 0xFF000000u);
}

// A message box grows with its text, the OK button centred under it.
TEST(MessageBoxDialog, IsSizedToItsTextWithTheOkButtonCentredBelow) {
  const platform::dialogs::MessageBoxDialog shortBox("files/system.dds", "");
  const platform::dialogs::MessageBoxDialog longBox(
      "HALモードでDIRECT3Dデバイスを作成できません\nREFモードで再試行します", nullptr);
  const platform::DialogTemplate& s = shortBox.Template();
  const platform::DialogTemplate& l = longBox.Template();
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].controlClass, platform::ControlClass::Static);
  EXPECT_STREQ(s.items[0].text, "files/system.dds");
  EXPECT_STREQ(s.caption, "");
  EXPECT_STREQ(l.caption, "");
  const platform::DialogItem& ok = s.items[1];
  EXPECT_EQ(ok.id, platform::ID_OK);
  EXPECT_EQ(ok.style & platform::BUTTON_KIND_MASK, platform::BUTTON_DEFAULT_PUSH);
  EXPECT_EQ(ok.x * 2 + ok.width, s.width);
  EXPECT_EQ(ok.y + ok.height + 8, s.height);
  EXPECT_GT(l.width, s.width);
  EXPECT_GT(l.height, s.height);
  EXPECT_GE(s.items[0].width * 7 / 4, 80);  // "files/system.dds" in pixels, about 90
}

}  // namespace
