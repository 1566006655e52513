/*
 * Keeps a record for each open window and carries out the game's window calls on the native window
 * behind it. A handle is the address of its record, and Find looks it up among the live records
 * before use, so a call with a null or closed handle does nothing or returns a fallback. Creating
 * and destroying a window send its procedure a message while the record is still listed. Sizes and
 * corners are worked out from the 640x480 client area and a scale, and the pointer goes the
 * opposite way, from the native window back to a pixel of that area.
 */
#include "platform/system/windows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/image/image.h"
#include "platform/system/letterbox.h"

namespace platform::system {

struct Windows::Record {
  host::NativeWindow* native = nullptr;
  WindowProcedure procedure = nullptr;
  WindowAttachment* attachment = nullptr;
  bool shown = false;
  uint32_t scale = 1;  // of the window form's client area, fixed at its making
};

namespace {

// The records are held through unique_ptr, so a handle stays valid as an address when live_ grows
// or closes a gap.
WindowHandle HandleOfRecord(const void* record) {
  return reinterpret_cast<WindowHandle>(const_cast<void*>(record));
}

// Added as unsigned because signed overflow would be undefined; extreme coordinates wrap instead.
int32_t WrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Where a window `scale` times larger goes so that it keeps the centre of the 640x480 one
// placed at `corner`: half the growth up and to the left.
int32_t GrownCorner(int32_t corner, int32_t extent, uint32_t scale) {
  // At scale 2 a width of 640 grows by 320 on each side, so a corner at 100 moves to -220. At
  // scale 1 nothing moves.
  const uint32_t growth = (scale - 1) * static_cast<uint32_t>(extent / 2);
  return static_cast<int32_t>(static_cast<uint32_t>(corner) - growth);
}

// Well inside 32 bits however the extents and offsets are added up.
constexpr uint32_t LARGEST_SCALE = 64;

int32_t ScaledWidth(uint32_t scale) { return CLIENT_WIDTH * static_cast<int32_t>(scale); }
int32_t ScaledHeight(uint32_t scale) { return CLIENT_HEIGHT * static_cast<int32_t>(scale); }

}  // namespace

Windows::Windows(host::WindowHost& host) : host_(host) {}

// Windows the game never destroyed go quietly: their procedures may be gone already.
Windows::~Windows() {
  for (const auto& record : live_) {
    if (record->attachment != nullptr) record->attachment->WindowClosing();
    host_.CloseWindow(record->native);
  }
}

WindowHandle Windows::CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                                   int32_t y) {
  // CENTRED is a marker and not a coordinate, so it must reach the host unshifted.
  if (x != host::CENTRED) x = GrownCorner(x, CLIENT_WIDTH, scale_);
  if (y != host::CENTRED) y = GrownCorner(y, CLIENT_HEIGHT, scale_);
  host::NativeWindow* native = host_.OpenWindow(
      title != nullptr ? title : "", x, y, ScaledWidth(scale_), ScaledHeight(scale_), true, true);
  if (native == nullptr) return nullptr;
  // Listed before Create is sent, because CallProcedure reaches only windows that Find knows. The
  // scale is copied so that a later SetWindowScale leaves this window as it is.
  live_.push_back(std::make_unique<Record>(Record{native, procedure, nullptr, false, scale_}));
  const WindowHandle window = HandleOfRecord(live_.back().get());
  CallProcedure(Message{window, MessageKind::Create, 0, 0});
  return window;
}

void Windows::DestroyWindow(WindowHandle window) {
  if (Find(window) == nullptr) return;
  CallProcedure(Message{window, MessageKind::Destroy, 0, 0});
  // The procedure may have destroyed it meanwhile.
  Record* record = Find(window);
  if (record == nullptr) return;
  // The attachment lets go while the native window is still open. The native pointer is then
  // copied out, since erasing the record frees it, and by the time the host closes the window its
  // handle is no longer live.
  if (record->attachment != nullptr) record->attachment->WindowClosing();
  host::NativeWindow* native = record->native;
  std::erase_if(live_, [record](const auto& live) { return live.get() == record; });
  host_.CloseWindow(native);
}

void Windows::DefaultWindowProcedure(const Message& message) {
  if (message.kind == MessageKind::Close) DestroyWindow(message.window);
}

void Windows::DesktopSize(int32_t* width, int32_t* height) { host_.DesktopSize(width, height); }

void Windows::SetWindowScale(uint32_t scale) { scale_ = std::clamp(scale, 1u, LARGEST_SCALE); }

// A window manager takes the frame away in full screen and puts it back later; what a window
// had in the window form is kept for such moments.
FrameExtents Windows::WindowFrame(WindowHandle window) {
  const Record* record = Find(window);
  if (record == nullptr) return lastFrame_;
  const FrameExtents frame = host_.Frame(record->native);
  // An empty frame counts as none drawn, so it never overwrites the remembered one. That memory is
  // shared by all windows, and a dead handle gets it too.
  if (frame == FrameExtents{}) return lastFrame_;
  lastFrame_ = frame;
  return frame;
}

void Windows::PlaceWindow(WindowHandle window, int32_t x, int32_t y) {
  const Record* record = Find(window);
  if (record == nullptr) return;
  const FrameExtents frame = WindowFrame(window);
  // The given position is the frame's outer corner, while the host places the client area, hence
  // the added left and top extents. With scale 2, x 100 and a left extent of 8, the client goes to
  // 100 - 320 + 8 = -212.
  host_.PlaceClient(record->native,
                    WrappingSum(GrownCorner(x, CLIENT_WIDTH, record->scale), frame.left),
                    WrappingSum(GrownCorner(y, CLIENT_HEIGHT, record->scale), frame.top));
}

void Windows::SetScreenForm(WindowHandle window, ScreenForm form) {
  const Record* record = Find(window);
  if (record == nullptr) return;
  if (form == ScreenForm::FullScreen) WindowFrame(window);  // remembered while it is there
  // The size comes from the window's own scale, not the current setting, and is passed for either
  // form.
  host_.SetFullScreen(record->native, form == ScreenForm::FullScreen, ScaledWidth(record->scale),
                      ScaledHeight(record->scale));
}

void Windows::ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  if (const Record* record = Find(window)) host_.ClientOrigin(record->native, x, y);
}

// The pointer in points, moved to the real pixel under it, then into the picture drawn there
// by the presenters' rule.
void Windows::CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) {
  // With a dead handle these defaults stand, and the result is pixel 0, 0.
  int32_t px = 0, py = 0, width = CLIENT_WIDTH, height = CLIENT_HEIGHT;
  int32_t drawnWidth = width, drawnHeight = height;
  Fit fit = Fit::WholeMultiple;
  if (const Record* record = Find(window)) {
    host_.Pointer(record->native, &px, &py);
    host_.ClientSize(record->native, &width, &height);
    host_.DrawnSize(record->native, &drawnWidth, &drawnHeight);
    if (host_.FullScreen(record->native)) fit = Fit::Fill;
  }
  // The order matters: points become real pixels first, because the picture's rectangle is
  // measured in those. With a client area of 1280x960 points drawn as 2560x1920, point 100, 50
  // becomes pixel 201, 101; the picture is shown four times as large, which gives 50, 25.
  PointToPixel(width, height, drawnWidth, drawnHeight, &px, &py);
  const ViewRect view = PictureRect(drawnWidth, drawnHeight, CLIENT_WIDTH, CLIENT_HEIGHT, fit);
  OutputToBackBuffer(view, CLIENT_WIDTH, CLIENT_HEIGHT, px, py, x, y);
}

void Windows::ShowSystemCursor(bool show) { host_.ShowPointer(show); }

bool Windows::SystemCursorShown() { return host_.PointerShown(); }

bool Windows::SetWindowIcon(WindowHandle window, const char* path) {
  const Record* record = Find(window);
  if (record == nullptr || path == nullptr) return false;
  image::Image icon;
  std::string error;
  if (!image::LoadTextureImage(path, 0, icon, &error)) {
    // A window without its icon is no news; an icon file that is there but cannot be used is.
    if (error != "missing")
      std::fprintf(stderr, "garden: cannot load the icon %s: %s\n", path, error.c_str());
    return false;
  }
  return host_.SetIcon(record->native, icon.argb.data(), icon.width, icon.height);
}

host::NativeWindow* Windows::NativeOf(WindowHandle window) const {
  const Record* record = Find(window);
  return record != nullptr ? record->native : nullptr;
}

WindowHandle Windows::HandleOf(const host::NativeWindow* native) const {
  if (native == nullptr) return nullptr;
  for (const auto& record : live_) {
    if (record->native == native) return HandleOfRecord(record.get());
  }
  return nullptr;
}

WindowHandle Windows::Oldest() const {
  return live_.empty() ? nullptr : HandleOfRecord(live_.front().get());
}

bool Windows::FirstShowing(WindowHandle window) {
  Record* record = Find(window);
  // Shell::Take relies on this to send ActivateApp for a window's first Shown event only.
  if (record == nullptr || record->shown) return false;
  record->shown = true;
  return true;
}

void Windows::CallProcedure(const Message& message) {
  // The procedure may destroy its own window, so the record must not be touched after the call.
  const Record* record = Find(message.window);
  if (record != nullptr && record->procedure != nullptr) record->procedure(message);
}

void Windows::Attach(WindowHandle window, WindowAttachment* attachment) {
  if (Record* record = Find(window)) record->attachment = attachment;
}

void Windows::Detach(WindowHandle window, const WindowAttachment* attachment) {
  Record* record = Find(window);
  // A presenter that was already replaced cannot remove its successor by detaching late.
  if (record != nullptr && record->attachment == attachment) record->attachment = nullptr;
}

Windows::Record* Windows::Find(WindowHandle window) const {
  if (window == nullptr) return nullptr;
  // The handle is only compared, never dereferenced, so a stale one is harmless to look up.
  for (const auto& record : live_) {
    if (HandleOfRecord(record.get()) == window) return record.get();
  }
  return nullptr;
}

uint32_t FittingWindowScale(uint32_t wanted, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return std::max(wanted, 1u);
  // The tighter axis decides: 1920x1040 holds 3 widths but 2 heights, so a wanted 3 becomes 2. An
  // area smaller than 640x480 gives 0 here, which the next line raises to 1.
  const auto fits = static_cast<uint32_t>(std::min(width / CLIENT_WIDTH, height / CLIENT_HEIGHT));
  return std::max(std::min(wanted, fits), 1u);
}

host::NativeWindow* NativeWindowOf(WindowHandle window) {
  // The cast yields null when another kind of window system is installed.
  const auto* windows = dynamic_cast<const Windows*>(&GetWindowSystem());
  return windows != nullptr ? windows->NativeOf(window) : nullptr;
}

}  // namespace platform::system
