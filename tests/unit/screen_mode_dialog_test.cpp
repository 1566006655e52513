/*
 * Checks the screen mode dialog from two sides: its template is compared with literal values, and
 * its behaviour is driven through FakeDialogs, which plays a script of commands and logs what
 * happens. A script is set before ShowScreenModeDialog is called; the return value, the global
 * ScreenMode and the log are read after it. Since ScreenMode outlives the call, the fixture resets
 * the core layer around each test. Log lines are compared as exact text, so a change of their
 * wording or order fails here.
 */
#include "app/screen_mode_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/fake_dialogs.h"
#include "gfx_test_support.h"

namespace {

using fakes::FakeDialogs;
using platform::DialogMessage;

TEST(ScreenModeDialogTemplate, IsDialog101WithItsFontCaptionAndFiveButtons) {
  const platform::DialogTemplate& t = game::SCREEN_MODE_DIALOG;
  EXPECT_EQ(t.resourceId, 101);
  EXPECT_EQ(t.style, 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u | 0x800u | 0x40u);
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.width, 90);
  EXPECT_EQ(t.height, 115);
  EXPECT_EQ(t.pointSize, 9);
  EXPECT_STREQ(t.faceName, "ＭＳ Ｐゴシック");
  EXPECT_STREQ(t.caption, "画面モードを選んで下さい");
  EXPECT_EQ(t.language, 1041);
  struct Item {
    int32_t id;
    uint32_t style;
    std::string text;
    int16_t x, y, width, height;
  };
  const uint32_t childVisible = 0x40000000u | 0x10000000u;
  // Items are matched by position, so the order in the template counts as well as the contents.
  const Item expected[] = {
      {1006, childVisible | 0x1u | 0x00010000u, "START", 8, 64, 72, 16},
      {1005, childVisible | 0x0u | 0x00010000u, "EXIT", 8, 88, 72, 16},
      {-1, childVisible | 0x7u | 0x00020000u, "画面モード", 8, 8, 72, 48},
      {1002, childVisible | 0x9u, "ウィンドウ", 16, 24, 43, 10},
      {1003, childVisible | 0x9u, "フルスクリーン", 16, 40, 58, 10},
  };
  // Must stop the test on a mismatch: the loop below runs over the template's items and would read
  // past the end of `expected` if there were more of them.
  ASSERT_EQ(t.items.size(), std::size(expected));
  for (size_t k = 0; k < t.items.size(); ++k) {
    const platform::DialogItem& item = t.items[k];
    EXPECT_EQ(item.id, expected[k].id) << k;
    EXPECT_EQ(item.controlClass, platform::ControlClass::Button) << k;
    EXPECT_EQ(item.style, expected[k].style) << k;
    EXPECT_EQ(item.text, expected[k].text) << k;
    EXPECT_EQ(item.x, expected[k].x) << k;
    EXPECT_EQ(item.y, expected[k].y) << k;
    EXPECT_EQ(item.width, expected[k].width) << k;
    EXPECT_EQ(item.height, expected[k].height) << k;
  }
}

class ScreenModeDialogTest : public ::testing::Test {
 protected:
  // Runs after `dialogs` is constructed, and the destructor's reset runs before it is destroyed,
  // so the fake exists during both. The reset puts ScreenMode back to Window, which the cases
  // without a radio click rely on.
  ScreenModeDialogTest() { game::ResetCoreLayer(); }
  ~ScreenModeDialogTest() override { game::ResetCoreLayer(); }

  FakeDialogs dialogs;
};

// One script and what must be left after it. In ExitAfterFullScreen, 1003 sets the mode and 1005
// ends the dialog, so `sent` is 2 of 3 commands, the result is 1005, and the mode stays FullScreen
// because EXIT does not take the choice back.
struct Case {
  std::string name;
  std::vector<DialogMessage> script;
  int32_t result;
  game::ScreenModeKind screenMode;
  // Commands handled before the dialog ended (the rest of the script is never sent).
  size_t sent;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ScreenModeDialogCases : public ScreenModeDialogTest,
                              public ::testing::WithParamInterface<Case> {};

DialogMessage Click(int32_t id) { return FakeDialogs::Clicked(id); }

constexpr game::ScreenModeKind WINDOW = game::ScreenModeKind::Window;
constexpr game::ScreenModeKind FULL_SCREEN = game::ScreenModeKind::FullScreen;

// The last radio button clicked is the mode; only START and EXIT end it; a click's id with
// another notification, Esc's and the close box's CANCEL, and unknown ids do nothing.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScreenModeDialogCases,
    ::testing::Values(
        Case{"StartUntouched", {Click(1006), Click(1005)}, 1006, WINDOW, 1},
        Case{"FullScreenThenStart", {Click(1003), Click(1006)}, 1006, FULL_SCREEN, 2},
        Case{"FullScreenWindowStart", {Click(1003), Click(1002), Click(1006)}, 1006, WINDOW, 3},
        Case{"ExitAfterFullScreen", {Click(1003), Click(1005), Click(1006)}, 1005, FULL_SCREEN, 2},
        Case{"CancelAndCloseDoNothing", {Click(2), Click(2), Click(1006)}, 1006, WINDOW, 3},
        Case{"OtherNotificationsAndIdsDoNothing",
             {FakeDialogs::Clicked(1003, 5), FakeDialogs::Clicked(1006, 1), Click(1), Click(1004),
              Click(1005)},
             1005,
             WINDOW,
             5}),
    gfxtest::CaseName());

TEST_P(ScreenModeDialogCases, EndsAsClickedWithTheModeOfTheLastRadioButton) {
  const Case& c = GetParam();
  dialogs.script = c.script;
  EXPECT_EQ(game::ShowScreenModeDialog(), c.result);
  EXPECT_EQ(game::ScreenMode, c.screenMode);
  // InitDialog checked the window button; every command was handled, up to the one that ended it.
  const std::vector<std::string> expectedStart = {"ShowDialog 101", "CheckButton 1002 on",
                                                  "InitDialog handled"};
  // Guards the `begin() + 3` below and also the `end() - 2` at the end of the test.
  ASSERT_GE(dialogs.log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(dialogs.log.begin(), dialogs.log.begin() + 3), expectedStart);
  // Holds even for the cases that click 1003, so it shows the initial check mark and not the mode
  // chosen.
  EXPECT_TRUE(dialogs.checked[1002]);
  size_t handled = 0;
  // rfind with position 0 tests for a prefix. Both ends are needed: "InitDialog handled" and
  // "Destroy handled" share the suffix but are not commands. Each match adds 1.
  for (const std::string& line : dialogs.log)
    handled += line.rfind("Command ", 0) == 0 && line.ends_with(" handled");
  EXPECT_EQ(handled, c.sent);
  // Destroy, after the end, asks for EXIT and changes nothing.
  const std::vector<std::string> tail = {"EndDialog 1005", "Destroy handled"};
  // After START the log still ends with "EndDialog 1005" although the call returned 1006, so the
  // first end decides the result.
  EXPECT_EQ(std::vector<std::string>(dialogs.log.end() - 2, dialogs.log.end()), tail);
}

// Esc and the close box alone never end it: only the window being taken away does, as EXIT.
TEST_F(ScreenModeDialogTest, OnlyTheWindowTakenAwayEndsADialogLeftAloneAsExit) {
  // With no START or EXIT in the script, it runs out while the dialog is still open, and the
  // Destroy that follows has to supply the result.
  dialogs.script = {Click(platform::ID_CANCEL), Click(platform::ID_CANCEL)};
  EXPECT_EQ(game::ShowScreenModeDialog(), game::ID_EXIT);
  const std::vector<std::string> tail = {"Command 2 handled", "Command 2 handled", "EndDialog 1005",
                                         "Destroy handled"};
  ASSERT_GE(dialogs.log.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(dialogs.log.end() - 4, dialogs.log.end()), tail);
}

// Here -1 is distinct from both button ids, so a caller can tell a failed show from a choice. The
// whole log is compared, which proves that InitDialog never ran and no button was checked.
TEST_F(ScreenModeDialogTest, ADialogThatCannotBeShownIsNeitherStartNorExit) {
  dialogs.failShow = true;
  EXPECT_EQ(game::ShowScreenModeDialog(), -1);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"ShowDialog 101"});
}

}  // namespace
