#pragma once
// The page's side of the browser backend, as C++ calls: the clock, the queue of what happened
// on the page, the wait that hands the browser its turn, the canvas and full screen. The
// page's own script (web/page.js) keeps the queue and draws; nothing here blocks the browser.
#include <cstdint>

namespace platform::web {

// What the page saw, in the order it saw it. Keys carry the browser's key code (the
// virtual-key code) and the key's place on the keyboard as a KEYCODE_*; buttons are numbered
// 0 left, 1 right, 2 middle, 3 back, 4 forward; positions are the canvas's device pixels
// from its top-left corner, running on beyond its edges; the wheel turns in notches, positive away
// from the user; focus says whether the page can be played (it is seen) or not.
enum class PageEventKind : int32_t {
  None = 0,
  KeyDown = 1,
  KeyUp = 2,
  ButtonDown = 3,
  ButtonUp = 4,
  PointerMove = 5,
  Wheel = 6,
  Focus = 7,
};

struct PageEvent {
  PageEventKind kind = PageEventKind::None;
  uint32_t keyCode = 0;
  uint8_t code = 0;
  bool shift = false;
  bool repeat = false;
  bool alt = false;
  int32_t button = 0;
  int32_t x = 0, y = 0;
  int32_t z = 0;
  bool on = false;
};

// The KEYCODE_* of a key by the browser's name of its place ("KeyA", "F1"); 0 for none.
uint8_t KeyCodeOfPlace(const char* place);

// Milliseconds of the page's clock; wraps at 2^32.
uint32_t PageMilliseconds();
// The oldest event the page queued, false when none is waiting.
bool TakePageEvent(PageEvent& out);
// Gives the browser its turn until an event is queued, the next frame is drawn (while the page
// is seen) or timeoutMs pass: the browser, not a busy loop, drives the game.
void AwaitPage(uint32_t timeoutMs);
// Gives the browser its turn for this long; the events stay queued.
void PausePage(uint32_t milliseconds);
// The picture on the page's canvas: width*height RGBA bytes, shown at `scale` CSS pixels a
// canvas pixel.
void ShowOnPage(const uint8_t* rgba, uint32_t width, uint32_t height, double scale);
// The page's viewport in CSS pixels, and how many device pixels one is.
void PageViewport(int32_t* width, int32_t* height, double* devicePixels);
// Asks the browser for full screen, or leaves it; whether the page has it (or asked for it).
void SetPageFullScreen(bool fullScreen);
bool PageFullScreen();
void ShowPagePointer(bool shown);
// The page's icon, from width*height texels of 0xAARRGGBB.
void SetPageIcon(const uint32_t* argb, uint32_t width, uint32_t height);
// Where the page puts what it serves (the atlas and icons under files/, the fonts under
// fonts/), the player's own folder kept by the browser, and the folder a replay runs in.
constexpr const char* PAGE_DATA_FOLDER = "/site";
constexpr const char* PAGE_PLAYER_FOLDER = "/garden";
constexpr const char* PAGE_FONTS_FOLDER = "/site/fonts";

// The game ended with this exit code: the page says so and offers to start it again.
void EndOnPage(int exitCode);
// A replay the page asked for ran to its end with this exit code; its save file is in the
// working folder's files/.
void ReplayedOnPage(int exitCode);
// A replay's shot of the frame on screen, handed to the page under the path the script named.
void ShotToPage(const char* path, const uint32_t* argb, uint32_t width, uint32_t height);

}  // namespace platform::web
