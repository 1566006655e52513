// What showing one finished frame costs on top of drawing it: the back buffer uploaded
// to SDL's streaming texture, scaled into the window and presented, through the real
// backend (headless unless SDL_VIDEODRIVER names a display).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"

namespace {

using namespace platform;

void Ignore(const Message& message) { sdl::DefaultWindowProcedure(message); }

// fullScreen 0: the 640x480 window, shown 1:1; 1: the desktop, scaled with bars.
void BM_PresentFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const bool fullScreen = state.range(1) != 0;
  sdl::SdlShell shell;
  sdl::SdlGraphicsApi api;
  WindowHandle window = sdl::CreateWindow("bench", Ignore);
  GraphicsSystem* system = api.CreateGraphicsSystem(sdl::SDK_VERSION);
  if (window == nullptr || system == nullptr) {
    state.SkipWithError("no video");
    return;
  }
  PresentParameters parameters;
  parameters.backBufferWidth = 640;
  parameters.backBufferHeight = 480;
  parameters.backBufferFormat = fullScreen ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
  parameters.backBufferCount = 1;
  parameters.swapEffect = SwapEffect::Discard;
  parameters.windowed = !fullScreen;
  const DeviceKind kind = state.range(0) != 0 ? DeviceKind::Hardware : DeviceKind::Reference;
  GraphicsDevice* device = nullptr;
  if (Failed(system->CreateDevice(0, kind, window, CREATE_SOFTWARE_VERTEX_PROCESSING, parameters,
                                  &device))) {
    state.SkipWithError("this device kind is not available here");
  } else {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl::RendererOf(device), &width, &height);
    state.counters["output_pixels"] = static_cast<double>(width) * height;
    device->Clear(CLEAR_TARGET, 0xFF2080C0u, 1.0f, 0);
    for (auto _ : state) {
      benchmark::DoNotOptimize(device->Present());
    }
    device->Release();
  }
  system->Release();
  sdl::DestroyWindow(window);
}
BENCHMARK(BM_PresentFrame)
    ->ArgNames({"hardware", "fullscreen"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
