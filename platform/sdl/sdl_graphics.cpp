#include "platform/sdl/sdl_graphics.h"

#include <SDL.h>

#include "platform/sdl/sdl_window.h"
#include "platform/system/graphics.h"
#include "platform/system/letterbox.h"

namespace platform::sdl {
namespace {

// Shows the rasteriser's frames in a window and follows SDL's reports of device loss.
class SdlPresenter final : public host::Presenter {
 public:
  SdlPresenter(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), windowId_(SDL_GetWindowID(window)), renderer_(renderer) {
    const uint32_t flags = SDL_GetWindowFlags(window);
    visible_ = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
    SDL_AddEventWatch(&SdlPresenter::Watch, this);
  }

  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }

  Result Show(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    if (state_ != Loss::Ok) return RESULT_DEVICE_LOST;
    if (!EnsureTexture(width, height)) return RESULT_FAIL;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, static_cast<int>(width * 4)) != 0) {
      return RESULT_FAIL;
    }
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
    const system::ViewRect view = system::LetterboxRect(
        outWidth, outHeight, static_cast<int32_t>(width), static_cast<int32_t>(height));
    const SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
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

  // SDL's renderer is usable again once it reported the loss; only its textures are not.
  Result Restore() override {
    DestroyTexture();
    state_ = Loss::Ok;
    return RESULT_OK;
  }

  void Close() override { delete this; }

 private:
  enum class Loss { Ok, Lost, NotReset };

  ~SdlPresenter() {
    SDL_DelEventWatch(&SdlPresenter::Watch, this);
    DestroyTexture();
    SDL_DestroyRenderer(renderer_);
  }

  static int Watch(void* self, SDL_Event* event) {
    static_cast<SdlPresenter*>(self)->Observe(*event);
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
      case SDL_WINDOWEVENT_MAXIMIZED: visible_ = true; break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (visible_ && state_ == Loss::Lost) state_ = Loss::NotReset;
        break;
      default: break;
    }
  }

  bool EnsureTexture(uint32_t width, uint32_t height) {
    if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) return true;
    DestroyTexture();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 static_cast<int>(width), static_cast<int>(height));
    if (texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // Pixel art scaled up stays sharp, and the cursor mapping names the pixel shown,
    // whatever scale quality the environment asks SDL for.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
  }

  void DestroyTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }

  SDL_Window* window_;
  uint32_t windowId_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureWidth_ = 0, textureHeight_ = 0;
  bool visible_ = false;
  Loss state_ = Loss::Ok;
};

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
  if (sdl == nullptr) return nullptr;
  const uint32_t flags =
      kind == DeviceKind::Hardware ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, flags);
  return renderer != nullptr ? new SdlPresenter(sdl, renderer) : nullptr;
}

SDL_Renderer* RendererOf(GraphicsDevice* device) {
  auto* presenter = dynamic_cast<SdlPresenter*>(system::PresenterOf(device));
  return presenter != nullptr ? presenter->Renderer() : nullptr;
}

}  // namespace platform::sdl
