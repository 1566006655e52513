/*
 * Checks how the SDL backend turns SDL events, signals and posted quits into the messages a window
 * procedure receives, and how the shell's waits, clock and message box behave. A test pushes
 * events into SDL's queue, Drain fetches and dispatches the resulting messages, and
 * RecordingProcedure notes what arrives in Received. Tests compare both sides, because a message
 * can be fetched without being dispatched (Quit) or reach the procedure without being fetched
 * (Destroy). Received and CurrentTestShell are globals shared by all tests here, so they have to
 * be set up before a window is created.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/screen_mode_dialog.h"
#include "platform/sdl/sdl_window.h"
#include "settle.h"

namespace platform::sdl {
namespace {

using ::testing::ElementsAre;

// What the window procedure saw, in order.
struct Seen {
  MessageKind kind;
  // The key code for KeyDown, 1 or 0 for ActivateApp (focus gained or lost), and 0 for the Create,
  // Close and Destroy entries expected here.
  uint32_t wParam;
  WindowHandle window;
  // Lets ElementsAre compare whole entries, so kind, parameter and window must all match.
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> Received;
// Must point at a shell whenever a window using RecordingProcedure is destroyed, since the Destroy
// branch dereferences it unchecked.
Shell* CurrentTestShell = nullptr;

// Behaves as the game's procedure does for Close and Destroy.
void RecordingProcedure(const Message& message) {
  // Recorded before the default handling: for Close that handling destroys the window, which
  // re-enters this procedure with Destroy. Recording afterwards would put Destroy ahead of Close.
  Received.push_back({message.kind, message.wParam, message.window});
  if (message.kind == MessageKind::Destroy) CurrentTestShell->PostQuitMessage(0);
  GetWindowSystem().DefaultWindowProcedure(message);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable()) << SDL_GetError();
    CurrentTestShell = &shell_;
    Received.clear();
    window_ =
        GetWindowSystem().CreateWindow("test", RecordingProcedure, host::CENTRED, host::CENTRED);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    // Creating and first showing the window produce Create and ActivateApp entries. They are
    // served and then cleared, so a test sees only what it caused.
    Drain();
    Received.clear();
  }
  void TearDown() override {
    // The window goes first, while CurrentTestShell is still set, because its Destroy message
    // posts a quit through that pointer. Tests whose window has already closed set window_ to null
    // beforehand.
    GetWindowSystem().DestroyWindow(window_);
    CurrentTestShell = nullptr;
  }

  // Serves every waiting message as the main loop would; returns the kinds fetched.
  std::vector<Message> Drain() {
    std::vector<Message> fetched;
    Message message;
    while (shell_.PeekMessage(message)) {
      fetched.push_back(message);
      // Quit belongs to the loop and carries no window, so it is returned to the caller but not
      // dispatched.
      if (message.kind != MessageKind::Quit) shell_.DispatchMessage(message);
    }
    return fetched;
  }

  uint32_t SdlId() const { return SDL_GetWindowID(SdlWindowOf(window_)); }

  void PushWindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SdlId();
    event.window.event = what;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on failure. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  void PushKey(SDL_Keycode key, uint8_t repeat = 0, uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SdlId();
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    // Derived from the keycode through the current layout, so the event carries both, as a real
    // key press does.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  // Declared before shell_, so the backend is constructed before GetShell() is called and
  // destroyed after the other members.
  SdlBackend backend_;

  Shell& shell_ = GetShell();
  WindowHandle window_ = nullptr;
};

TEST_F(ShellTest, CloseBoxBecomesCloseThenDestroyThenQuit) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  const std::vector<Message> fetched = Drain();
  // Only Close and Quit pass through the queue. Destroy goes straight to the procedure while Close
  // is being dispatched, so it shows up in Received but not here.
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[0].kind, MessageKind::Close);
  EXPECT_EQ(fetched[0].window, window_);
  EXPECT_EQ(fetched[1].kind, MessageKind::Quit);
  EXPECT_EQ(fetched[1].wParam, 0u);
  EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::Close, 0, window_},
                                    Seen{MessageKind::Destroy, 0, window_}));
  EXPECT_FALSE((SdlWindowOf(window_) != nullptr));
  // The window is already gone; this keeps TearDown from destroying the stale handle.
  window_ = nullptr;
}

TEST_F(ShellTest, QuitRequestFromOutsideClosesTheWindow) {
  SDL_Event event{};
  // SDL_QUIT names no window, yet the Close it becomes must be addressed to ours.
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  const std::vector<Message> fetched = Drain();
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[0].kind, MessageKind::Close);
  EXPECT_EQ(fetched[1].kind, MessageKind::Quit);
  EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::Close, 0, window_},
                                    Seen{MessageKind::Destroy, 0, window_}));
  window_ = nullptr;
}

// Asked to end from outside (a terminal's interrupt, a service manager's terminate), the
// game closes its window as if the close box had been used.
TEST_F(ShellTest, TerminationSignalsCloseTheWindow) {
  for (int signal : {SIGINT, SIGTERM}) {
    Received.clear();
    WindowHandle window = window_;
    // raise returns here only because a handler is installed; the default action of either signal
    // would end the test process.
    ASSERT_EQ(std::raise(signal), 0);
    const std::vector<Message> fetched = Drain();
    ASSERT_EQ(fetched.size(), 2u) << signal;
    EXPECT_EQ(fetched[0].kind, MessageKind::Close);
    EXPECT_EQ(fetched[1].kind, MessageKind::Quit);
    EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::Close, 0, window},
                                      Seen{MessageKind::Destroy, 0, window}));
    // The signal closed the window, so the next signal needs a new one. Its creation messages are
    // drained here and cleared at the top of the loop; the last window is left to TearDown.
    window_ =
        GetWindowSystem().CreateWindow("test", RecordingProcedure, host::CENTRED, host::CENTRED);
    ASSERT_NE(window_, nullptr);
    Drain();
  }
}

// The recovery after a lost device waits in Sleep; what the system reports meanwhile
// (here a termination request) must reach SDL's observers, the message itself waiting.
TEST_F(ShellTest, SleepTakesInSystemEventsAndKeepsTheMessages) {
  // Static so that the captureless lambda, which must convert to a plain function pointer, can
  // reach it. It is reset by hand because a static keeps its value when the test is repeated.
  static int quitsSeen = 0;
  quitsSeen = 0;
  const SDL_EventFilter watch = [](void*, SDL_Event* event) {
    if (event->type == SDL_QUIT) ++quitsSeen;
    return 0;
  };
  SDL_AddEventWatch(watch, nullptr);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  // The signal alone queues nothing; the quit event appears only once SDL's events are pumped,
  // which Sleep has to do.
  EXPECT_EQ(quitsSeen, 0);
  shell_.Sleep(1);
  EXPECT_EQ(quitsSeen, 1);
  SDL_DelEventWatch(watch, nullptr);
  EXPECT_TRUE(Received.empty());
  const std::vector<Message> fetched = Drain();
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[0].kind, MessageKind::Close);
  window_ = nullptr;
}

TEST_F(ShellTest, MessagesComeOneAtATimeAndQuitAfterEverythingWaiting) {
  PushKey(SDLK_F1);
  PushKey(SDLK_F2);
  Message message;
  ASSERT_TRUE(shell_.PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::KeyDown);
  EXPECT_EQ(message.wParam, 112u);
  // Posted while F2 still waits and before F5 is pushed. The fetch order is nevertheless 112, 113,
  // 116, then Quit with code 3.
  shell_.PostQuitMessage(3);
  PushKey(SDLK_F5);
  ASSERT_TRUE(shell_.PeekMessage(message));
  EXPECT_EQ(message.wParam, 113u);
  ASSERT_TRUE(shell_.PeekMessage(message));
  EXPECT_EQ(message.wParam, 116u);
  ASSERT_TRUE(shell_.PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(message.window, nullptr);
  // Fetched once only.
  EXPECT_FALSE(shell_.PeekMessage(message));
}

// The loop rests in WaitMessageUntil: it returns once the clock shows the deadline, not before,
// or as soon as a message waits, also one made on another thread meanwhile; an event that
// makes no message (the pointer moving) does not end it.
TEST_F(ShellTest, AWaitEndsAtItsDeadlineOrWhenAMessageComes) {
  // The signed difference stays right when the 32-bit clock wraps: at 0xFFFFFFF0 a deadline 30 ms
  // ahead is 0x0000000E, and the subtraction gives -30, not yet passed. A plain comparison would
  // call it passed.
  const auto passed = [&](uint32_t deadline) {
    return static_cast<int32_t>(shell_.Milliseconds() - deadline) >= 0;
  };
  uint32_t deadline = shell_.Milliseconds() + 30;
  shell_.WaitMessageUntil(deadline);
  EXPECT_TRUE(passed(deadline));
  EXPECT_TRUE(Drain().empty());

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SdlId();
  ASSERT_EQ(SDL_PushEvent(&move), 1);
  deadline = shell_.Milliseconds() + 30;
  shell_.WaitMessageUntil(deadline);
  EXPECT_TRUE(passed(deadline));
  EXPECT_TRUE(Drain().empty());

  PushKey(SDLK_F1);
  // Far longer than the wait should take, so returning before the deadline shows that the message
  // ended it.
  deadline = shell_.Milliseconds() + 5000;
  shell_.WaitMessageUntil(deadline);
  EXPECT_FALSE(passed(deadline));
  std::vector<Message> fetched = Drain();
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].wParam, 112u);

  std::thread typist([this] {
    SDL_Delay(50);
    PushKey(SDLK_F2);
  });
  deadline = shell_.Milliseconds() + 5000;
  shell_.WaitMessageUntil(deadline);
  // Joined before draining, so the key has certainly been pushed; destroying a thread that is
  // still joinable would also terminate the program.
  typist.join();
  EXPECT_FALSE(passed(deadline));
  fetched = Drain();
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].wParam, 113u);
}

TEST_F(ShellTest, KeysBecomeKeyDownWithVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    uint32_t code;
  };
  // Letters give their upper-case code whatever the modifiers: SDLK_f is 102 but must arrive as
  // 70. Function keys count up from 112, so F12 is 123.
  const Case cases[] = {
      {SDLK_ESCAPE, 27}, {SDLK_F1, 112},  {SDLK_F2, 113},  {SDLK_F5, 116},  {SDLK_f, 70},
      {SDLK_a, 65},      {SDLK_z, 90},    {SDLK_0, 48},    {SDLK_9, 57},    {SDLK_RETURN, 13},
      {SDLK_SPACE, 32},  {SDLK_LEFT, 37}, {SDLK_DOWN, 40}, {SDLK_F12, 123},
  };
  for (const Case& c : cases) {
    Received.clear();
    // Shift, Ctrl and the lock keys do not make a key the window system's.
    PushKey(c.key, 0, c.code % 2 == 0 ? KMOD_LSHIFT | KMOD_CAPS : KMOD_RCTRL | KMOD_NUM);
    const std::vector<Message> fetched = Drain();
    ASSERT_EQ(fetched.size(), 1u) << SDL_GetKeyName(c.key);
    EXPECT_EQ(fetched[0].kind, MessageKind::KeyDown) << SDL_GetKeyName(c.key);
    EXPECT_EQ(fetched[0].wParam, c.code) << SDL_GetKeyName(c.key);
    EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::KeyDown, c.code, window_}));
  }
}

TEST_F(ShellTest, AutoRepeatSendsKeyDownAgain) {
  PushKey(SDLK_f);
  PushKey(SDLK_f, 1);
  PushKey(SDLK_f, 1);
  Drain();
  EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::KeyDown, 70, window_},
                                    Seen{MessageKind::KeyDown, 70, window_},
                                    Seen{MessageKind::KeyDown, 70, window_}));
}

TEST_F(ShellTest, KeysWithoutACodeSystemKeysAndKeyUpsSendNothing) {
  PushKey(SDLK_APPLICATION);
  // The same f and Escape that send 70 and 27 without Alt must send nothing with either Alt held.
  PushKey(SDLK_f, 0, KMOD_LALT);
  PushKey(SDLK_ESCAPE, 0, KMOD_RALT);
  PushKey(SDLK_F4, 0, KMOD_LALT);
  PushKey(SDLK_LALT);
  PushKey(SDLK_F10);
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.windowID = SdlId();
  up.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(Received.empty());
}

TEST_F(ShellTest, EventsOfWindowsNotOursAreDropped) {
  // Created directly through SDL, so the window system has no handle for it.
  SDL_Window* foreign = SDL_CreateWindow("other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(foreign, nullptr);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(foreign);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  // SDL_PushEvent copies the event, so the same struct can be changed and pushed again.
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(foreign);
  key.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  Drain();
  // A display server may tell our window of the focus moving; nothing else is ours.
  for (const Seen& seen : Received) EXPECT_EQ(seen.kind, MessageKind::ActivateApp);
  if (backend_test::HeadlessDriver()) {
    EXPECT_TRUE(Received.empty());
  }
  EXPECT_TRUE((SdlWindowOf(window_) != nullptr));
  SDL_DestroyWindow(foreign);
}

TEST_F(ShellTest, FocusBecomesActivateApp) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Drain();
  EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::ActivateApp, 0, window_},
                                    Seen{MessageKind::ActivateApp, 1, window_},
                                    Seen{MessageKind::ActivateApp, 0, window_}));
}

// With no display SDL falls back to a driver that shows nothing; only a driver asked for by
// name counts as a display, so the game can say there is none instead of running unseen.
TEST(ShellDisplay, AHeadlessDriverNobodyAskedForIsNoDisplay) {
  struct Saved {
    const char* name;
    // A copy, because the pointer from SDL_getenv need not survive the unsetenv below. The flag
    // set tells an empty variable from an absent one when restoring.
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(name);
    saved.push_back({name, value != nullptr ? value : "", value != nullptr});
    unsetenv(name);
  }
  {
    // Scoped so that this backend is gone before the next one starts under a different
    // environment.
    SdlBackend backend;
    EXPECT_FALSE(backend.DisplayAvailable());
    EXPECT_EQ(
        GetWindowSystem().CreateWindow("test", RecordingProcedure, host::CENTRED, host::CENTRED),
        nullptr);
    // Nor can a dialog be shown: its procedure is never called.
    EXPECT_EQ(game::ShowScreenModeDialog(), -1);
  }
  // This driver shows nothing either, but it was asked for by name, so it counts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    SdlBackend backend;
    EXPECT_TRUE(backend.DisplayAvailable());
  }
  // Later tests in this process need the runner's own driver choice back. The checks above are
  // EXPECTs, which do not return early, so this loop is reached even when they fail.
  for (const Saved& entry : saved) {
    if (entry.set) {
      setenv(entry.name, entry.value.c_str(), 1);
    } else {
      unsetenv(entry.name);
    }
  }
}

// Does without the fixture, whose SetUp would drain and clear the very messages checked here.
TEST(ShellActivation, FirstShowingActivatesOnce) {
  SdlBackend backend;
  Shell& shell = GetShell();
  ASSERT_TRUE(backend.DisplayAvailable());
  if (!backend_test::HeadlessDriver()) {
    GTEST_SKIP() << "a display server adds focus events of its own";
  }
  Received.clear();
  CurrentTestShell = &shell;
  WindowHandle window =
      GetWindowSystem().CreateWindow("test", RecordingProcedure, host::CENTRED, host::CENTRED);
  ASSERT_NE(window, nullptr);
  // Hiding and showing again (as a change of form does) is no new activation.
  GetWindowSystem().SetScreenForm(window, ScreenForm::FullScreen);
  GetWindowSystem().SetScreenForm(window, ScreenForm::Window);
  Message message;
  while (shell.PeekMessage(message)) shell.DispatchMessage(message);
  EXPECT_THAT(Received, ElementsAre(Seen{MessageKind::Create, 0, window},
                                    Seen{MessageKind::ActivateApp, 1, window}));
  GetWindowSystem().DestroyWindow(window);
  CurrentTestShell = nullptr;
}

TEST(ShellClock, IsSdlsMillisecondClockAndAdvancesAcrossASleep) {
  SdlBackend backend;
  Shell& shell = GetShell();
  const uint32_t before = shell.Milliseconds();
  // Taken between two shell readings, so it must lie between them if both use the same clock; the
  // cast cuts SDL's 64-bit count to the shell's 32 bits.
  const uint32_t ticks = static_cast<uint32_t>(SDL_GetTicks64());
  const uint32_t next = shell.Milliseconds();
  EXPECT_LE(before, ticks);
  EXPECT_LE(ticks, next);
  shell.Sleep(25);
  EXPECT_GE(shell.Milliseconds() - before, 25u);
}

TEST(ShellMessageBox, WithoutADisplayGoesToStandardError) {
  struct Case {
    const char* text;
    const char* caption;
    std::string expected;
  };
  // A null caption becomes the default error title, an empty one drops the prefix and its colon,
  // and any other is put before the text. Null text prints as empty, and a newline ends each
  // message.
  const Case cases[] = {
      {"DIRECT3Dデバイスの作成に失敗しました", nullptr,
       "エラー: DIRECT3Dデバイスの作成に失敗しました\n"},
      {"スプライトの作成に失敗しました", "", "スプライトの作成に失敗しました\n"},
      {"files/system.dds", "", "files/system.dds\n"},
      {"two\nlines", "title", "title: two\nlines\n"},
      {nullptr, "title", "title: \n"},
  };
  // Constructed before HeadlessDriver is asked, since SDL reports no current driver until video
  // has been started.
  SdlBackend backend;
  Shell& shell = GetShell();
  if (!backend_test::HeadlessDriver()) {
    GTEST_SKIP() << "with a display the box is shown and waits for a click";
  }
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    shell.ShowMessageBox(c.text, c.caption);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
}

}  // namespace
}  // namespace platform::sdl
