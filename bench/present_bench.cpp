// What showing one finished frame costs on top of drawing it: the back buffer uploaded
// to SDL's streaming texture, scaled into the window and presented, through the real
// backend (headless unless SDL_VIDEODRIVER names a display). Only the device kinds this
// machine has are measured; which ones is said once.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_window.h"

namespace {

using namespace platform;

void Ignore(const Message& message) { GetWindowSystem().DefaultWindowProcedure(message); }

PresentParameters Parameters(bool fullScreen) {
  PresentParameters parameters;
  parameters.backBufferWidth = 640;
  parameters.backBufferHeight = 480;
  parameters.backBufferFormat = fullScreen ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
  parameters.backBufferCount = 1;
  parameters.swapEffect = SwapEffect::Discard;
  parameters.windowed = !fullScreen;
  return parameters;
}

// A window and a device of that kind for as long as it lives; device null when unavailable.
struct PresentSetUp {
  sdl::SdlBackend backend;
  Shell& shell = GetShell();
  GraphicsApi& api = GetGraphicsApi();
  WindowHandle window = nullptr;
  GraphicsSystem* system = nullptr;
  GraphicsDevice* device = nullptr;

  PresentSetUp(DeviceKind kind, bool fullScreen) {
    window = GetWindowSystem().CreateWindow("bench", Ignore, host::CENTRED, host::CENTRED);
    system = api.CreateGraphicsSystem(SDK_VERSION);
    if (window == nullptr || system == nullptr) return;
    PresentParameters parameters = Parameters(fullScreen);
    if (Failed(system->CreateDevice(0, kind, window, CREATE_SOFTWARE_VERTEX_PROCESSING, parameters,
                                    &device))) {
      device = nullptr;
    }
  }
  ~PresentSetUp() {
    if (device != nullptr) device->Release();
    if (system != nullptr) system->Release();
    GetWindowSystem().DestroyWindow(window);
  }
  PresentSetUp(const PresentSetUp&) = delete;
  PresentSetUp& operator=(const PresentSetUp&) = delete;
};

// fullScreen false: the 640x480 window, shown 1:1; true: the desktop, scaled with bars.
void PresentFrame(benchmark::State& state, DeviceKind kind, bool fullScreen) {
  PresentSetUp setUp(kind, fullScreen);
  if (setUp.device == nullptr) return state.SkipWithError("the device could not be made");
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(sdl::SdlWindowOf(setUp.window), &width, &height);
  state.counters["output_pixels"] = static_cast<double>(width) * height;
  setUp.device->Clear(CLEAR_TARGET, 0xFF2080C0u, 1.0f, 0);
  for (auto _ : state) benchmark::DoNotOptimize(setUp.device->Present());
}

void RegisterPresentBenchmarks() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  struct Kind {
    DeviceKind kind;
    const char* name;
  };
  std::string measured, missing;
  for (const Kind& kind :
       {Kind{DeviceKind::Hardware, "hardware"}, Kind{DeviceKind::Reference, "software"}}) {
    const bool available = PresentSetUp(kind.kind, false).device != nullptr;
    std::string& list = available ? measured : missing;
    list += list.empty() ? kind.name : std::string(", ") + kind.name;
    if (!available) continue;
    for (const bool fullScreen : {false, true}) {
      const std::string name =
          std::string("BM_PresentFrame/") + kind.name + (fullScreen ? "/fullscreen" : "/window");
      benchmark::RegisterBenchmark(name.c_str(), PresentFrame, kind.kind, fullScreen)
          ->Unit(benchmark::kMillisecond);
    }
  }
  std::fprintf(stderr, "present: measuring the %s device%s",
               measured.empty() ? "no" : measured.c_str(), missing.empty() ? "\n" : "");
  if (!missing.empty()) std::fprintf(stderr, "; not available here: %s\n", missing.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterPresentBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
