#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/image/image.h"

namespace platform::sdl {
namespace {

// What a window handle of this backend stands for.
struct WindowRecord {
  SDL_Window* sdl = nullptr;
  WindowProcedure procedure = nullptr;
  WindowAttachment* attachment = nullptr;
  bool shown = false;
};

WindowRecord* RecordOf(WindowHandle window) { return reinterpret_cast<WindowRecord*>(window); }
WindowHandle HandleOf(WindowRecord* record) { return reinterpret_cast<WindowHandle>(record); }

// Oldest first: messages without a window of their own go to the first one.
std::vector<WindowRecord*> LiveWindows;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The back-buffer index shown at output position out of a picture that starts at origin
// and spans extent output pixels: the pixel SDL's nearest-neighbour scaler puts there (a
// 16.16 step of size/extent, sampling half a step in), so the cursor names what is seen.
// Outside the picture the values run on beyond the back buffer.
int32_t ScaledBack(int32_t out, int32_t origin, int32_t extent, int32_t size) {
  const int64_t offset = int64_t{out} - origin;
  const int64_t step = (int64_t{size} << 16) / extent;
  int64_t index = FloorDiv(step / 2 + offset * step, int64_t{1} << 16);
  if (offset >= extent) index = std::max<int64_t>(index, size);
  return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

constexpr int FRAME_WAITS = 40;
constexpr uint32_t FRAME_WAIT_MS = 5;

// A window manager takes the frame away in full screen and puts it back later; what a window
// had in the window form is kept for such moments.
FrameExtents FrameOf(SDL_Window* sdl) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0 ||
      SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0) {
    return {};
  }
  return {left, top, right, bottom};
}

FrameExtents LastFrame;

}  // namespace

WindowHandle CreateWindow(const char* title, WindowProcedure procedure, int32_t x, int32_t y) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  // A new window's position is where the window manager puts its frame's corner.
  if (x == CENTRED_ON_DESKTOP) x = SDL_WINDOWPOS_CENTERED;
  if (y == CENTRED_ON_DESKTOP) y = SDL_WINDOWPOS_CENTERED;
  SDL_Window* sdlWindow =
      SDL_CreateWindow(title, x, y, CLIENT_WIDTH, CLIENT_HEIGHT, SDL_WINDOW_SHOWN);
  if (sdlWindow == nullptr) return nullptr;
  auto* record = new WindowRecord{sdlWindow, procedure, nullptr, false};
  LiveWindows.push_back(record);
  WindowHandle window = HandleOf(record);
  Message create;
  create.window = window;
  create.kind = MessageKind::Create;
  CallProcedure(create);
  return window;
}

void DestroyWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  Message destroy;
  destroy.window = window;
  destroy.kind = MessageKind::Destroy;
  CallProcedure(destroy);
  WindowRecord* record = RecordOf(window);
  if (record->attachment != nullptr) record->attachment->WindowClosing();
  LiveWindows.erase(std::find(LiveWindows.begin(), LiveWindows.end(), record));
  SDL_DestroyWindow(record->sdl);
  delete record;
}

void DefaultWindowProcedure(const Message& message) {
  if (message.kind == MessageKind::Close) DestroyWindow(message.window);
}

void DesktopSize(int32_t* width, int32_t* height) {
  SDL_DisplayMode desktop;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    *width = 0;
    *height = 0;
    return;
  }
  *width = desktop.w;
  *height = desktop.h;
}

FrameExtents WindowFrame(WindowHandle window) {
  if (!IsLiveWindow(window)) return LastFrame;
  const FrameExtents frame = FrameOf(RecordOf(window)->sdl);
  if (frame == FrameExtents{}) return LastFrame;
  LastFrame = frame;
  return frame;
}

void PlaceWindow(WindowHandle window, int32_t x, int32_t y) {
  if (!IsLiveWindow(window)) return;
  // SDL places a framed window by its client area.
  const FrameExtents frame = WindowFrame(window);
  SDL_SetWindowPosition(RecordOf(window)->sdl, x + frame.left, y + frame.top);
}

void SetFullScreen(WindowHandle window, bool fullScreen) {
  if (!IsLiveWindow(window)) return;
  SDL_Window* sdl = RecordOf(window)->sdl;
  if (fullScreen) {
    WindowFrame(window);  // remembered while it is there
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(sdl, 0);
  SDL_SetWindowSize(sdl, CLIENT_WIDTH, CLIENT_HEIGHT);
  if (LastFrame == FrameExtents{}) return;
  // Framed windows get their frame back from the window manager a little later.
  for (int attempt = 0; attempt < FRAME_WAITS && FrameOf(sdl) == FrameExtents{}; ++attempt) {
    SDL_Delay(FRAME_WAIT_MS);
    SDL_PumpEvents();
  }
}

void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) {
  int wx = 0, wy = 0;
  if (IsLiveWindow(window)) SDL_GetWindowPosition(RecordOf(window)->sdl, &wx, &wy);
  *x = wx;
  *y = wy;
}

void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) {
  int mx = 0, my = 0, width = CLIENT_WIDTH, height = CLIENT_HEIGHT;
  SDL_GetMouseState(&mx, &my);
  if (IsLiveWindow(window)) SDL_GetWindowSize(RecordOf(window)->sdl, &width, &height);
  const ViewRect view = LetterboxRect(width, height, CLIENT_WIDTH, CLIENT_HEIGHT);
  OutputToBackBuffer(view, CLIENT_WIDTH, CLIENT_HEIGHT, mx, my, x, y);
}

void ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool SystemCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

bool SetWindowIcon(WindowHandle window, const char* path) {
  image::Image image;
  if (!IsLiveWindow(window) || !image::LoadTextureImage(path, 0, image)) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      image.argb.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
      static_cast<int>(image.width * 4), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(RecordOf(window)->sdl, surface);
  SDL_FreeSurface(surface);
  return true;
}

ViewRect LetterboxRect(int32_t outWidth, int32_t outHeight, int32_t bbWidth, int32_t bbHeight) {
  if (outWidth <= 0 || outHeight <= 0 || bbWidth <= 0 || bbHeight <= 0) return {};
  ViewRect view;
  // Width-limited when the output is narrower than the back buffer's aspect.
  if (int64_t{outWidth} * bbHeight <= int64_t{outHeight} * bbWidth) {
    view.width = outWidth;
    view.height = static_cast<int32_t>(int64_t{outWidth} * bbHeight / bbWidth);
  } else {
    view.height = outHeight;
    view.width = static_cast<int32_t>(int64_t{outHeight} * bbWidth / bbHeight);
  }
  view.x = (outWidth - view.width) / 2;
  view.y = (outHeight - view.height) / 2;
  return view;
}

void OutputToBackBuffer(const ViewRect& view, int32_t bbWidth, int32_t bbHeight, int32_t outX,
                        int32_t outY, int32_t* x, int32_t* y) {
  if (view.width <= 0 || view.height <= 0) {
    *x = outX;
    *y = outY;
    return;
  }
  *x = ScaledBack(outX, view.x, view.width, bbWidth);
  *y = ScaledBack(outY, view.y, view.height, bbHeight);
}

SDL_Window* SdlWindowOf(WindowHandle window) {
  return IsLiveWindow(window) ? RecordOf(window)->sdl : nullptr;
}

WindowHandle WindowForSdlId(uint32_t sdlWindowId) {
  if (sdlWindowId == 0) return LiveWindows.empty() ? nullptr : HandleOf(LiveWindows.front());
  for (WindowRecord* record : LiveWindows) {
    if (SDL_GetWindowID(record->sdl) == sdlWindowId) return HandleOf(record);
  }
  return nullptr;
}

bool FirstShowing(WindowHandle window) {
  if (!IsLiveWindow(window) || RecordOf(window)->shown) return false;
  RecordOf(window)->shown = true;
  return true;
}

bool IsLiveWindow(WindowHandle window) {
  return window != nullptr &&
         std::find(LiveWindows.begin(), LiveWindows.end(), RecordOf(window)) != LiveWindows.end();
}

void CallProcedure(const Message& message) {
  if (IsLiveWindow(message.window) && RecordOf(message.window)->procedure != nullptr) {
    RecordOf(message.window)->procedure(message);
  }
}

void SetWindowAttachment(WindowHandle window, WindowAttachment* attachment) {
  if (IsLiveWindow(window)) RecordOf(window)->attachment = attachment;
}

}  // namespace platform::sdl
