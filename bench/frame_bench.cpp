// One full garden frame — the sample frame: 320 background tiles, 210 plants of two layers,
// the palette with its highlight, the pouring can — drawn the way a tick draws it, through the
// sprite renderer into our raster device, and the same vertices through SDL's software
// renderer, so the ratio between the two is measured in one run rather than remembered.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "core/handle.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "platform/image/image.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "platform/raster/raster_span.h"
#include "tools/sample/sample_frame.h"

namespace {

using platform::Result;
using platform::RESULT_OK;

// Stands in for the device for one frame to keep what the sprite renderer submits.
class CapturingDevice final : public platform::GraphicsDevice {
 public:
  struct Quad {
    std::vector<platform::SpriteVertex> vertices;
    bool additive;
  };
  std::vector<Quad> quads;

  Result TestCooperativeLevel() override { return RESULT_OK; }
  Result Reset(const platform::PresentParameters&) override { return RESULT_OK; }
  Result SetRenderState(platform::RenderState state, uint32_t value) override {
    if (state == platform::RenderState::DestBlend) additive_ = value == platform::BLEND_ONE;
    return RESULT_OK;
  }
  Result SetTextureStageState(uint32_t, platform::TextureStageState, uint32_t) override {
    return RESULT_OK;
  }
  Result SetViewport(const platform::Viewport&) override { return RESULT_OK; }
  Result SetLight(uint32_t, const platform::Light&) override { return RESULT_OK; }
  Result SetMaterial(const platform::Material&) override { return RESULT_OK; }
  Result LightEnable(uint32_t, bool) override { return RESULT_OK; }
  Result Clear(uint32_t, uint32_t, float, uint32_t) override { return RESULT_OK; }
  Result BeginScene() override { return RESULT_OK; }
  Result EndScene() override { return RESULT_OK; }
  Result Present() override { return RESULT_OK; }
  Result SetTexture(uint32_t, platform::Texture*) override { return RESULT_OK; }
  Result SetVertexFormat(uint32_t) override { return RESULT_OK; }
  Result DrawTriangleList(uint32_t count, const void* data, uint32_t stride) override {
    Quad quad{std::vector<platform::SpriteVertex>(size_t{count} * 3), additive_};
    for (size_t i = 0; i < quad.vertices.size(); ++i) {
      std::memcpy(&quad.vertices[i], static_cast<const char*>(data) + i * stride,
                  sizeof(platform::SpriteVertex));
    }
    quads.push_back(std::move(quad));
    return RESULT_OK;
  }
  void Release() override {}

 private:
  bool additive_ = false;
};

// The game's own start-up and shutdown on the null backend: our raster device drawing into
// memory, nothing presented anywhere. A window's back buffer has the desktop's 32-bit format,
// full screen's is 16-bit.
struct Garden {
  std::unique_ptr<platform::null::NullBackend> backend;
  bool ready = false;

  explicit Garden(game::ScreenModeKind mode = game::ScreenModeKind::Window) {
    // The atlas is found relative to the build folder, as the game finds it.
    if (chdir(GARDEN_BINARY_DIR) != 0) return;
    backend = std::make_unique<platform::null::NullBackend>();
    game::ScreenMode = mode;
    if (!game::StartUp()) return;
    sample::PlantSampleGarden(1);
    ready = game::TextureSlots[0].texture != nullptr;
  }
  ~Garden() {
    game::ReleaseHandle(game::TextureSlots[0].texture);
    game::ShutDown();
    game::ScreenMode = game::ScreenModeKind::Window;
  }
  Garden(const Garden&) = delete;
  Garden& operator=(const Garden&) = delete;

  platform::GraphicsDevice* Raster() const { return game::RenderDevice; }

  // What one tick asks of the device, without presenting.
  void DrawFrame() const {
    game::ClearFrame();
    game::BeginFrame();
    sample::DrawSampleFrame();
    game::EndFrame();
    benchmark::DoNotOptimize(
        platform::raster::RasterBackBuffer(Raster(), nullptr, nullptr)[640 * 200 + 300]);
  }

  std::vector<CapturingDevice::Quad> CaptureFrame() const {
    CapturingDevice capture;
    platform::GraphicsDevice* device = game::RenderDevice;
    game::RenderDevice = &capture;
    sample::DrawSampleFrame();
    game::RenderDevice = device;
    return std::move(capture.quads);
  }
};

// SDL's software renderer drawing into a surface from the same atlas and vertices.
struct SdlSoftwareFrame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::vector<SDL_Vertex>> quads;
  std::vector<bool> additive;

  explicit SdlSoftwareFrame(const Garden& garden) {
    platform::image::Image atlas;
    if (!platform::image::LoadTextureImage(game::SYSTEM_TEXTURE_FILE, game::TEXTURE_COLOUR_KEY,
                                           atlas))
      return;
    surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) return;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                static_cast<int>(atlas.width), static_cast<int>(atlas.height));
    if (texture == nullptr) return;
    SDL_UpdateTexture(texture, nullptr, atlas.argb.data(), static_cast<int>(atlas.width * 4));
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (const CapturingDevice::Quad& quad : garden.CaptureFrame()) {
      std::vector<SDL_Vertex> vertices;
      for (const platform::SpriteVertex& v : quad.vertices) {
        const SDL_Color colour{Uint8(v.diffuse >> 16), Uint8(v.diffuse >> 8), Uint8(v.diffuse),
                               Uint8(v.diffuse >> 24)};
        vertices.push_back({{v.x, v.y}, colour, {v.u, v.v}});
      }
      quads.push_back(std::move(vertices));
      additive.push_back(quad.additive);
    }
  }
  ~SdlSoftwareFrame() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  bool Ready() const { return texture != nullptr && !quads.empty(); }

  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (size_t i = 0; i < quads.size(); ++i) {
      SDL_SetTextureBlendMode(texture, additive[i] ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer, texture, quads[i].data(), static_cast<int>(quads[i].size()),
                         nullptr, 0);
    }
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(surface->pixels)[640 * 200 + 300]);
  }
};

void BM_GardenFrame(benchmark::State& state) {
  const Garden garden;
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  platform::raster::SetRasterFastPath(garden.Raster(), state.range(0) != 0);
  for (auto _ : state) garden.DrawFrame();
  platform::raster::SetRasterFastPath(garden.Raster(), true);
  state.counters["quads"] = static_cast<double>(garden.CaptureFrame().size());
}
BENCHMARK(BM_GardenFrame)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame into the back buffer of each screen mode: the window's 32-bit one and full
// screen's R5G6B5, which keeps every pixel drawn in 16 bits.
void BM_GardenFrameFormat(benchmark::State& state, game::ScreenModeKind mode) {
  const Garden garden(mode);
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  for (auto _ : state) garden.DrawFrame();
}
BENCHMARK_CAPTURE(BM_GardenFrameFormat, window, game::ScreenModeKind::Window)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameFormat, fullscreen, game::ScreenModeKind::FullScreen)
    ->Unit(benchmark::kMillisecond);

// The same frame drawn after other_us microseconds of integer work that touches none of our
// memory: a game at 60 frames a second draws each frame after some 16 ms of waiting and
// presenting. Only the frame is timed. On some machines it takes up to twice as long as back to
// back, the longer the work before it, as in the side-by-side benchmark below.
void BM_GardenFrameAfterOtherWork(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Garden garden;
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  uint64_t x = 1;
  for (auto _ : state) {
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(state.range(0));
    while (Clock::now() < until)
      for (int k = 0; k < 1000; ++k) x = x * 6364136223846793005u + 1442695040888963407u;
    const Clock::time_point t0 = Clock::now();
    garden.DrawFrame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_GardenFrameAfterOtherWork)
    ->ArgName("other_us")
    ->Arg(100)
    ->Arg(3000)
    ->Arg(22000)
    ->MinTime(0.05)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with each set of span kernels the build and the machine have, in a window and
// full screen.
void BM_GardenFrameKernels(benchmark::State& state, platform::raster::SpanKernels kernels,
                           game::ScreenModeKind mode) {
  const Garden garden(mode);
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  const platform::raster::SpanKernels fastest = platform::raster::CurrentSpanKernels();
  if (!platform::raster::UseSpanKernels(kernels))
    return state.SkipWithError("not in this build or on this machine");
  for (auto _ : state) garden.DrawFrame();
  platform::raster::UseSpanKernels(fastest);
}
BENCHMARK_CAPTURE(BM_GardenFrameKernels, portable, platform::raster::SpanKernels::Portable,
                  game::ScreenModeKind::Window)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameKernels, sse2, platform::raster::SpanKernels::Sse2,
                  game::ScreenModeKind::Window)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameKernels, avx2, platform::raster::SpanKernels::Avx2,
                  game::ScreenModeKind::Window)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameKernels, portable_fullscreen,
                  platform::raster::SpanKernels::Portable, game::ScreenModeKind::FullScreen)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameKernels, sse2_fullscreen, platform::raster::SpanKernels::Sse2,
                  game::ScreenModeKind::FullScreen)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GardenFrameKernels, avx2_fullscreen, platform::raster::SpanKernels::Avx2,
                  game::ScreenModeKind::FullScreen)
    ->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareFrame(benchmark::State& state) {
  const Garden garden;
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  SdlSoftwareFrame sdl(garden);
  if (!sdl.Ready()) return state.SkipWithError(SDL_GetError());
  for (auto _ : state) sdl.Draw();
  state.counters["quads"] = static_cast<double>(sdl.quads.size());
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond);

// Both in the same iterations: the time reported is ours; the counters give both per frame
// and how many times faster ours is.
void BM_GardenFrameVsSdlSoftware(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Garden garden;
  if (!garden.ready) return state.SkipWithError("no device or no atlas");
  SdlSoftwareFrame sdl(garden);
  if (!sdl.Ready()) return state.SkipWithError(SDL_GetError());
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    garden.DrawFrame();
    const Clock::time_point t1 = Clock::now();
    sdl.Draw();
    const Clock::time_point t2 = Clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count();
    ours += a;
    theirs += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(a);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * ours / frames;
  state.counters["sdl_ms"] = 1e3 * theirs / frames;
  state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_GardenFrameVsSdlSoftware)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
