#include "platform/sdl/sdl_graphics.h"

#include <SDL.h>

#include "platform/image/image.h"
#include "platform/raster/raster_device.h"
#include "platform/sdl/sdl_window.h"
#include "platform/text/font.h"

namespace platform::sdl {
namespace {

// Shows the rasteriser's frames in a window and follows SDL's reports of device loss.
class SdlPresenter final : public raster::PresentTarget, public WindowAttachment {
 public:
  SdlPresenter(WindowHandle window, SDL_Renderer* renderer)
      : window_(window), windowId_(SDL_GetWindowID(SdlWindowOf(window))), renderer_(renderer) {
    const uint32_t flags = SDL_GetWindowFlags(SdlWindowOf(window));
    visible_ = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
    SetWindowAttachment(window_, this);
    SDL_AddEventWatch(&SdlPresenter::Watch, this);
  }

  ~SdlPresenter() {
    SDL_DelEventWatch(&SdlPresenter::Watch, this);
    SetWindowAttachment(window_, nullptr);
    ReleaseRenderer();
  }

  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }

  Result PresentFrame(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    if (renderer_ == nullptr || state_ != State::Ok) return RESULT_DEVICE_LOST;
    if (!EnsureTexture(width, height)) return RESULT_FAIL;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, static_cast<int>(width * 4)) != 0) {
      return RESULT_FAIL;
    }
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
    const ViewRect view = LetterboxRect(outWidth, outHeight, static_cast<int32_t>(width),
                                        static_cast<int32_t>(height));
    const SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    return RESULT_OK;
  }

  Result CooperativeLevel() override {
    if (renderer_ == nullptr) return RESULT_DEVICE_LOST;
    // The focus event may come before the window is shown again; a focused, visible
    // window is ready whatever order its events came in.
    if (state_ == State::Lost) {
      const uint32_t flags = SDL_GetWindowFlags(SdlWindowOf(window_));
      if ((flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_SHOWN) != 0 &&
          (flags & SDL_WINDOW_MINIMIZED) == 0) {
        state_ = State::NotReset;
      }
    }
    if (state_ == State::Lost) return RESULT_DEVICE_LOST;
    return state_ == State::NotReset ? RESULT_DEVICE_NOT_RESET : RESULT_OK;
  }

  // SDL's renderer is usable again once it reported the loss; only its textures are not.
  Result Reconfigure(const PresentParameters& parameters) override {
    if (renderer_ == nullptr) return RESULT_DEVICE_LOST;
    DestroyTexture();
    ApplyForm(parameters);
    state_ = State::Ok;
    return RESULT_OK;
  }

  // A full-screen device takes the whole desktop; a windowed one gives it back.
  void ApplyForm(const PresentParameters& parameters) {
    const bool fullScreen = (SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen == !parameters.windowed) return;
    SetFullScreen(window_, !parameters.windowed);
  }

  void WindowClosing() override {
    ReleaseRenderer();
    window_ = nullptr;
  }

 private:
  enum class State { Ok, Lost, NotReset };

  static int Watch(void* self, SDL_Event* event) {
    static_cast<SdlPresenter*>(self)->Observe(*event);
    return 0;
  }

  void Observe(const SDL_Event& event) {
    if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET) {
      state_ = State::Lost;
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
        if (visible_ && state_ == State::Lost) state_ = State::NotReset;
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

  void ReleaseRenderer() {
    DestroyTexture();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }

  WindowHandle window_;
  uint32_t windowId_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureWidth_ = 0, textureHeight_ = 0;
  bool visible_ = false;
  State state_ = State::Ok;
};

// A rasteriser device together with the presenter it shows its frames through.
class SdlDevice final : public GraphicsDevice {
 public:
  SdlDevice(WindowHandle window, SDL_Renderer* renderer) : presenter(window, renderer) {}

  Result TestCooperativeLevel() override { return raster->TestCooperativeLevel(); }
  Result Reset(const PresentParameters& parameters) override { return raster->Reset(parameters); }
  Result SetRenderState(RenderState state, uint32_t value) override {
    return raster->SetRenderState(state, value);
  }
  Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override {
    return raster->SetTextureStageState(stage, state, value);
  }
  Result SetViewport(const Viewport& viewport) override { return raster->SetViewport(viewport); }
  Result SetLight(uint32_t index, const Light& light) override {
    return raster->SetLight(index, light);
  }
  Result SetMaterial(const Material& material) override { return raster->SetMaterial(material); }
  Result LightEnable(uint32_t index, bool enable) override {
    return raster->LightEnable(index, enable);
  }
  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    return raster->Clear(flags, colour, z, stencil);
  }
  Result BeginScene() override { return raster->BeginScene(); }
  Result EndScene() override { return raster->EndScene(); }
  Result Present() override { return raster->Present(); }
  Result SetTexture(uint32_t stage, Texture* texture) override {
    return raster->SetTexture(stage, texture);
  }
  Result SetVertexFormat(uint32_t fvf) override { return raster->SetVertexFormat(fvf); }
  Result DrawTriangleList(uint32_t primitiveCount, const void* vertices, uint32_t stride) override {
    return raster->DrawTriangleList(primitiveCount, vertices, stride);
  }
  void Release() override {
    raster->Release();
    delete this;
  }

  SdlPresenter presenter;
  GraphicsDevice* raster = nullptr;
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

class SdlGraphicsSystem final : public GraphicsSystem {
 public:
  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
    SDL_DisplayMode mode;
    if (adapter > INT32_MAX || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &mode) != 0) {
      return RESULT_FAIL;
    }
    const PixelFormat format = PixelFormatOf(mode.format);
    if (format == PixelFormat::Unknown) return RESULT_FAIL;
    out.width = static_cast<uint32_t>(mode.w);
    out.height = static_cast<uint32_t>(mode.h);
    out.refreshRate = static_cast<uint32_t>(mode.refresh_rate);
    out.format = format;
    return RESULT_OK;
  }

  Result CreateDevice(uint32_t, DeviceKind kind, WindowHandle focusWindow, uint32_t,
                      PresentParameters& parameters, GraphicsDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_CALL;
    *out = nullptr;
    WindowHandle window =
        parameters.deviceWindow != nullptr ? parameters.deviceWindow : focusWindow;
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (sdlWindow == nullptr) return RESULT_INVALID_CALL;
    // Vertex processing is ours either way; only the way frames reach the screen differs.
    const uint32_t rendererFlags =
        kind == DeviceKind::Hardware ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, rendererFlags);
    if (renderer == nullptr) return RESULT_NOT_AVAILABLE;
    auto* device = new SdlDevice(window, renderer);
    device->raster = raster::CreateRasterDevice(parameters, &device->presenter);
    if (device->raster == nullptr) {
      delete device;
      return RESULT_INVALID_CALL;
    }
    device->presenter.ApplyForm(parameters);
    *out = device;
    return RESULT_OK;
  }

  void Release() override { delete this; }

 private:
  ~SdlGraphicsSystem() = default;
};

}  // namespace

GraphicsSystem* SdlGraphicsApi::CreateGraphicsSystem(uint32_t sdkVersion) {
  if (sdkVersion != SDK_VERSION || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  return new SdlGraphicsSystem;
}

Result SdlGraphicsApi::CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) {
  return raster::CreateFrameBracket(RasterDeviceOf(device), out);
}

Result SdlGraphicsApi::CreateTextureFromFile(GraphicsDevice* device, const char* path,
                                             const TextureLoadParams& params, Texture** out) {
  if (device == nullptr) return RESULT_INVALID_CALL;
  return image::CreateTextureFromFile(path, params, out);
}

// Glyphs need no video: the same fonts as every backend drawing with our rasteriser.
Result SdlGraphicsApi::CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) {
  return text::CreateFont(RasterDeviceOf(device), desc, out);
}

GraphicsDevice* RasterDeviceOf(GraphicsDevice* device) {
  return device != nullptr ? static_cast<SdlDevice*>(device)->raster : nullptr;
}

SDL_Renderer* RendererOf(GraphicsDevice* device) {
  return device != nullptr ? static_cast<SdlDevice*>(device)->presenter.Renderer() : nullptr;
}

}  // namespace platform::sdl
