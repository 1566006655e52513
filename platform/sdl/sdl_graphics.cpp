#include "platform/sdl/sdl_graphics.h"

#include <SDL.h>

#include "platform/scale/scale.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/graphics.h"
#include "platform/system/letterbox.h"

namespace platform::sdl {
namespace {

// Set on a window while a presenter of ours shows in it.
constexpr const char* PRESENTER = "garden-presenter";

const char* KernelsName(scale::ScaleKernels kernels) {
  switch (kernels) {
    case scale::ScaleKernels::Avx2: return "surface, avx2";
    case scale::ScaleKernels::Sse2: return "surface, sse2";
    default: return "surface, portable";
  }
}

// What a layout is planned for: the surface, its size, the picture's, the fit.
struct Layout {
  SDL_Surface* surface = nullptr;
  int width = 0, height = 0;
  uint32_t pictureWidth = 0, pictureHeight = 0;
  bool fill = false;
  bool operator==(const Layout&) const = default;
};

// Shows the rasteriser's frames in a window's surface and follows SDL's reports of loss.
class SdlPresenter final : public host::Presenter {
 public:
  SdlPresenter(SDL_Window* window, DeviceKind kind)
      : window_(window), windowId_(SDL_GetWindowID(window)), plain_(kind == DeviceKind::Reference) {
    const uint32_t flags = SDL_GetWindowFlags(window);
    visible_ = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
    SDL_SetWindowData(window, PRESENTER, this);
    SDL_AddEventWatch(&SdlPresenter::Watch, this);
  }

  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  SDL_Window* Window() const { return window_; }
  const char* Path() const { return KernelsName(Kernels()); }

  Result Show(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    if (state_ != Loss::Ok) return RESULT_DEVICE_LOST;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return RESULT_FAIL;
    const bool fill = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const Layout layout{surface, surface->w, surface->h, width, height, fill};
    if (!(layout == layout_)) Plan(layout);
    if (whole_ && SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)) != 0) {
      return RESULT_FAIL;
    }
    if (view_.width > 0 && view_.height > 0 && !Draw(surface, pixels)) return RESULT_FAIL;
    const SDL_Rect rect = whole_ ? SDL_Rect{0, 0, surface->w, surface->h}
                                 : SDL_Rect{view_.x, view_.y, view_.width, view_.height};
    if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) return RESULT_FAIL;
    whole_ = false;
    return RESULT_OK;
  }

  Result State() override {
    // The focus event may come before the window is shown again; a focused, visible
    // window is ready whatever order its events came in.
    if (state_ == Loss::Lost) {
      const uint32_t flags = SDL_GetWindowFlags(window_);
      if ((flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_SHOWN) != 0 &&
          (flags & SDL_WINDOW_MINIMIZED) == 0) {
        state_ = Loss::NotReset;
      }
    }
    if (state_ == Loss::Lost) return RESULT_DEVICE_LOST;
    return state_ == Loss::NotReset ? RESULT_DEVICE_NOT_RESET : RESULT_OK;
  }

  // The surface is SDL's to make anew; after a loss the whole of it is drawn again.
  Result Restore() override {
    layout_ = {};
    state_ = Loss::Ok;
    return RESULT_OK;
  }

  void Close() override { delete this; }

 private:
  enum class Loss { Ok, Lost, NotReset };

  ~SdlPresenter() {
    SDL_DelEventWatch(&SdlPresenter::Watch, this);
    SDL_SetWindowData(window_, PRESENTER, nullptr);
  }

  scale::ScaleKernels Kernels() const {
    return plain_ ? scale::ScaleKernels::Portable : scale::FastestScaleKernels();
  }

  void Plan(const Layout& layout) {
    layout_ = layout;
    const auto pictureWidth = static_cast<int32_t>(layout.pictureWidth);
    const auto pictureHeight = static_cast<int32_t>(layout.pictureHeight);
    view_ = system::PictureRect(layout.width, layout.height, pictureWidth, pictureHeight,
                                layout.fill ? system::Fit::Fill : system::Fit::WholeMultiple);
    scaler_.Plan(pictureWidth, pictureHeight, system::AxisTaps(view_.width, pictureWidth),
                 system::AxisTaps(view_.height, pictureHeight), Kernels());
    const uint32_t format = layout.surface->format->format;
    direct_ = !plain_ && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888);
    buffer_.assign(direct_ ? 0 : size_t(view_.width) * size_t(view_.height), 0);
    whole_ = true;
  }

  // The picture scaled into the view: straight into a surface of our own pixel layout, else
  // through a buffer that SDL converts.
  bool Draw(SDL_Surface* surface, const uint32_t* pixels) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* corner = static_cast<uint8_t*>(surface->pixels) +
                   size_t(view_.y) * size_t(surface->pitch) +
                   size_t(view_.x) * surface->format->BytesPerPixel;
    bool drawn = true;
    if (direct_) {
      scaler_.Scale(pixels, reinterpret_cast<uint32_t*>(corner), size_t(surface->pitch) / 4);
    } else {
      scaler_.Scale(pixels, buffer_.data(), size_t(view_.width));
      drawn =
          SDL_ConvertPixels(view_.width, view_.height, SDL_PIXELFORMAT_ARGB8888, buffer_.data(),
                            view_.width * 4, surface->format->format, corner, surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return drawn;
  }

  static int Watch(void* self, SDL_Event* event) {
    static_cast<SdlPresenter*>(self)->Observe(*event);
    // SDL ignores what an event watch returns; the event reaches the queue either way.
    return 0;
  }

  void Observe(const SDL_Event& event) {
    if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET) {
      state_ = Loss::Lost;
      return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != windowId_) return;
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        visible_ = true;
        whole_ = true;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; break;
      // The bars too may need drawing again: a new surface, or the window system lost them.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED: whole_ = true; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (visible_ && state_ == Loss::Lost) state_ = Loss::NotReset;
        break;
      default: break;
    }
  }

  SDL_Window* window_;
  uint32_t windowId_;
  bool plain_;
  Layout layout_;
  system::ViewRect view_;
  scale::Scaler scaler_;
  bool direct_ = false;
  std::vector<uint32_t> buffer_;  // the scaled picture, when SDL converts it
  bool whole_ = true;             // the bars are drawn and the whole surface shown
  bool visible_ = false;
  Loss state_ = Loss::Ok;
};

// Goes by SDL's count of significant bits, not by storage size: XRGB8888 counts as 24 and ARGB8888
// as 32, and both come out as X8R8G8B8. Channel order is not looked at. Palette modes, at 8 bits,
// give Unknown.
PixelFormat PixelFormatOf(uint32_t sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15: return PixelFormat::X1R5G5B5;
    case 16:
      return sdlFormat == SDL_PIXELFORMAT_RGB555 ? PixelFormat::X1R5G5B5 : PixelFormat::R5G6B5;
    case 24:
    case 32: return PixelFormat::X8R8G8B8;
    default: return PixelFormat::Unknown;
  }
}

SdlPresenter* SdlPresenterOf(GraphicsDevice* device) {
  return dynamic_cast<SdlPresenter*>(system::PresenterOf(device));
}

}  // namespace

bool SdlPresent::Available() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SdlPresent::DesktopMode(DisplayMode& out) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  const PixelFormat format = PixelFormatOf(mode.format);
  if (format == PixelFormat::Unknown) return false;
  out.width = static_cast<uint32_t>(mode.w);
  out.height = static_cast<uint32_t>(mode.h);
  out.refreshRate = static_cast<uint32_t>(mode.refresh_rate);
  out.format = format;
  return true;
}

host::Presenter* SdlPresent::OpenPresenter(host::NativeWindow* window, DeviceKind kind) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr || SDL_GetWindowData(sdl, PRESENTER) != nullptr) return nullptr;
  if (kind != DeviceKind::Hardware && kind != DeviceKind::Reference) return nullptr;
  // Left to itself SDL would back the window's surface with an OpenGL texture: Mesa's LLVM
  // rasteriser on a machine without a GPU, and the window made anew. The environment may
  // still ask for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return new SdlPresenter(sdl, kind);
}

const char* PresentPathOf(GraphicsDevice* device) {
  const SdlPresenter* presenter = SdlPresenterOf(device);
  return presenter != nullptr ? presenter->Path() : nullptr;
}

bool ShownPixels(GraphicsDevice* device, std::vector<uint32_t>& pixels, int* width, int* height) {
  const SdlPresenter* presenter = SdlPresenterOf(device);
  SDL_Surface* surface = presenter != nullptr ? SDL_GetWindowSurface(presenter->Window()) : nullptr;
  if (surface == nullptr) return false;
  *width = surface->w;
  *height = surface->h;
  pixels.assign(size_t(surface->w) * size_t(surface->h), 0);
  if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                        surface->w * 4) != 0) {
    return false;
  }
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  return true;
}

}  // namespace platform::sdl
