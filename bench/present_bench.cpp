// What showing one finished 640x480 frame costs on top of drawing it, through the real
// backend (headless unless SDL_VIDEODRIVER names a display): in a 640x480 window and full
// screen on the desktop there is, by each of our device kinds and, on the same frame, by
// SDL's own renderers as the game once presented (the frame uploaded to a streaming texture,
// scaled into the window, presented). At the end, each way's time against our hardware
// kind's. Besides, our scaler alone into memory at common desktops' sizes, each kernel set.
// bench/present_desktops.sh runs them on virtual X servers of 1920x1080 and 3840x2160.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/scale/scale.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/graphics.h"
#include "platform/system/letterbox.h"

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

// A frame with detail everywhere, so that no way of showing it gets an easy one.
std::vector<uint32_t> Frame() {
  std::mt19937 random(5);
  std::vector<uint32_t> pixels(640 * 480);
  for (uint32_t& pixel : pixels) pixel = static_cast<uint32_t>(random()) | 0xFF000000u;
  return pixels;
}

// A window, and through it a device of that kind, for as long as it lives; device null when
// unavailable.
struct PresentSetUp {
  sdl::SdlBackend backend;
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

// Settles the window's events (full screen arrives later than asked) and says its size.
void Settle(SDL_Window* window, benchmark::State& state) {
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
  state.counters["output_pixels"] = static_cast<double>(width) * height;
}

void PresentFrame(benchmark::State& state, DeviceKind kind, bool fullScreen) {
  PresentSetUp setUp(kind, fullScreen);
  if (setUp.device == nullptr) return state.SkipWithError("the device could not be made");
  host::Presenter* presenter = system::PresenterOf(setUp.device);
  const std::vector<uint32_t> frame = Frame();
  Settle(sdl::SdlWindowOf(setUp.window), state);
  for (auto _ : state) benchmark::DoNotOptimize(presenter->Show(frame.data(), 640, 480));
}

// SDL's renderer of that name showing the same frame in a window of its own.
void SdlRendererFrame(benchmark::State& state, const char* renderer, bool fullScreen) {
  sdl::SdlBackend backend;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
  SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        640, 480, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window != nullptr && fullScreen)
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Renderer* sdlRenderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = sdlRenderer != nullptr
                             ? SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, 640, 480)
                             : nullptr;
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    Settle(window, state);
    const std::vector<uint32_t> frame = Frame();
    for (auto _ : state) {
      int outWidth = 0, outHeight = 0;
      SDL_UpdateTexture(texture, nullptr, frame.data(), 640 * 4);
      SDL_GetRendererOutputSize(sdlRenderer, &outWidth, &outHeight);
      const system::ViewRect view = system::LetterboxRect(outWidth, outHeight, 640, 480);
      const SDL_Rect target{view.x, view.y, view.width, view.height};
      SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
      SDL_RenderClear(sdlRenderer);
      SDL_RenderCopy(sdlRenderer, texture, nullptr, &target);
      SDL_RenderPresent(sdlRenderer);
    }
  } else {
    state.SkipWithError("SDL's renderer could not be made");
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
  if (window != nullptr) SDL_DestroyWindow(window);
}

// Our scaler alone: the frame filled into a desktop of width x height, into plain memory.
void ScaleFrame(benchmark::State& state, scale::ScaleKernels kernels, int32_t width,
                int32_t height) {
  const system::ViewRect view = system::PictureRect(width, height, 640, 480, system::Fit::Fill);
  scale::Scaler scaler;
  scaler.Plan(640, 480, system::AxisTaps(view.width, 640), system::AxisTaps(view.height, 480),
              kernels);
  const std::vector<uint32_t> frame = Frame();
  std::vector<uint32_t> out(size_t(width) * size_t(height));
  for (auto _ : state) {
    scaler.Scale(frame.data(), out.data() + size_t(view.y) * size_t(width) + size_t(view.x),
                 size_t(width));
    benchmark::ClobberMemory();
  }
  state.counters["output_pixels"] = static_cast<double>(view.width) * view.height;
}

const char* KernelsName(scale::ScaleKernels kernels) {
  switch (kernels) {
    case scale::ScaleKernels::Avx2: return "avx2";
    case scale::ScaleKernels::Sse2: return "sse2";
    default: return "portable";
  }
}

void RegisterScaleBenchmarks() {
  struct Desktop {
    int32_t width, height;
  };
  for (const Desktop desktop : {Desktop{1920, 1080}, Desktop{2560, 1440}, Desktop{3840, 2160}}) {
    for (const scale::ScaleKernels kernels :
         {scale::ScaleKernels::Portable, scale::ScaleKernels::Sse2, scale::ScaleKernels::Avx2}) {
      if (!scale::ScaleKernelsAvailable(kernels)) continue;
      const std::string name = std::string("BM_ScaleFrame/") + KernelsName(kernels) + "/" +
                               std::to_string(desktop.width) + "x" + std::to_string(desktop.height);
      benchmark::RegisterBenchmark(name.c_str(), ScaleFrame, kernels, desktop.width, desktop.height)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

bool RendererAvailable(const char* name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return true;
  }
  return false;
}

void RegisterPresentBenchmarks() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  sdl::SdlBackend probe;
  if (!probe.DisplayAvailable()) {
    std::fprintf(stderr, "present: no display, only the scaler is measured\n");
    return;
  }
  // Under the dummy driver only SDL's software renderer is there, and that is not measured as
  // a GPU's would be.
  const bool openGl =
      std::string(SDL_GetCurrentVideoDriver()) != "dummy" && RendererAvailable("opengl");
  std::fprintf(stderr, "present: on the %s video driver; SDL's opengl renderer %s\n",
               SDL_GetCurrentVideoDriver(), openGl ? "measured too" : "not there");
  for (const bool fullScreen : {false, true}) {
    const std::string output = fullScreen ? "/fullscreen" : "/window";
    for (const auto& [kind, name] : {std::pair{DeviceKind::Hardware, "hardware"},
                                     std::pair{DeviceKind::Reference, "reference"}}) {
      benchmark::RegisterBenchmark(("BM_PresentFrame/" + std::string(name) + output).c_str(),
                                   PresentFrame, kind, fullScreen)
          ->Unit(benchmark::kMillisecond);
    }
    for (const char* renderer : {"opengl", "software"}) {
      if (std::string(renderer) == "opengl" && !openGl) continue;
      benchmark::RegisterBenchmark(
          ("BM_PresentFrame/sdl_" + std::string(renderer) + output).c_str(), SdlRendererFrame,
          renderer, fullScreen)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// Prints as usual, then each present's time against our hardware kind's on the same output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* output : {"window", "fullscreen"}) {
      const std::string base = std::string("BM_PresentFrame/hardware/") + output;
      if (times_.count(base) == 0) continue;
      for (const char* path : {"reference", "sdl_opengl", "sdl_software"}) {
        const std::string name = std::string("BM_PresentFrame/") + path + "/" + output;
        if (times_.count(name) == 0) continue;
        std::printf("%s %s: %.2f times our hardware kind's time\n", output, path,
                    times_[name] / times_[base]);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterScaleBenchmarks();
  RegisterPresentBenchmarks();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
