// One full garden frame drawn through our raster device and through SDL's software
// renderer from the same vertices, so the ratio between them is measured in one run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/cpu/raster_device.h"

namespace {

using namespace platform;

constexpr uint32_t SCREEN_W = 640, SCREEN_H = 480, ATLAS = 256;

struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 32);

struct FrameQuad {
  std::array<SpriteVertex, 6> v;
  bool additive;
};

// A sprite the way the renderer turns one into vertices: logical position and scale,
// doubled into back-buffer pixels, rotated about its centre.
FrameQuad Sprite(float x, float y, float scale, float angle, uint32_t colour, int srcX, int srcY, bool additive = false) {
  const float srcW = 16, srcH = 16;
  float cx = 2 * (x + srcW * scale / 2), cy = 2 * (y + srcH * scale / 2);
  float hx = srcW * scale, hy = srcH * scale;
  double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
  const float off[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  float uL = srcX / float(ATLAS), vT = srcY / float(ATLAS), uR = uL + srcW / ATLAS, vB = vT + srcH / ATLAS;
  const float uv[4][2] = {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}};
  SpriteVertex k[4];
  for (int i = 0; i < 4; ++i) {
    float px = static_cast<float>(cx + (c * off[i][0] + s * off[i][1]));
    float py = static_cast<float>(cy + (-s * off[i][0] + c * off[i][1]));
    k[i] = {px, py, i < 2 ? -100.0f : 0.0f, 1.0f, colour, 0, uv[i][0], uv[i][1]};
  }
  return {{k[0], k[1], k[2], k[0], k[2], k[3]}, additive};
}

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (a & 255) << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255); }

// Every cell of the field planted: 320 background tiles, 210 plants of two layers, the
// palette with its highlight and the pouring can at its angle. 747 quads.
std::vector<FrameQuad> GardenFrame() {
  std::vector<FrameQuad> quads;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 20; ++j)
      quads.push_back(Sprite(16.0f * j, 16.0f * i, 1, 0, Pack(255 - 2 * j, 200 - 10 * i, (i * j) / 2 + 40, 255),
                             j < 16 ? 0 : 64, 32));
  for (int row = 0; row < 14; ++row) {
    for (int col = 0; col < 15; ++col) {
      int stage = (row * 15 + col) % 9;
      float x = 16.0f * col, y = 16.0f * row + (col % 2 == 0 ? 2 : -2);
      float drop = float((col + row) % 3);
      quads.push_back(Sprite(x, y, 2, 0, 0xFFFFFFFFu, 16 * stage, 16));
      quads.push_back(Sprite(x, y + drop, 2, 0, Pack(40 + 13 * col, 200 - 9 * row, 90 + 5 * (row + col), 255), 16 * stage, 0));
    }
  }
  const uint32_t tints[5] = {Pack(255, 0, 0, 255), Pack(0, 255, 0, 255), Pack(0, 0, 255, 255), 0xFFFFFFFFu, 0xFFFFFFFFu};
  const int sources[5] = {48, 48, 48, 80, 96};
  for (int k = 0; k < 5; ++k) quads.push_back(Sprite(256, 48.0f * k, 4, 0, tints[k], sources[k], 32));
  quads.push_back(Sprite(256, 48, 4, 0, Pack(255, 255, 155, 255), 16, 32));
  quads.push_back(Sprite(150, 120 - 16, 1, 0.5235988f, 0xFFFFFFFFu, 80, 32));
  return quads;
}

// Pixel art stand-in: opaque soil and strips, round plants with a soft rim and transparent
// corners, ring-shaped highlight.
std::vector<uint32_t> Atlas() {
  std::vector<uint32_t> t(ATLAS * ATLAS, 0);
  for (uint32_t y = 0; y < ATLAS; ++y) {
    for (uint32_t x = 0; x < ATLAS; ++x) {
      uint32_t rx = x / 16, ry = y / 16, lx = x % 16, ly = y % 16;
      double d = std::hypot(lx - 7.5, ly - 7.5);
      uint32_t noise = (x * 7 + y * 13) % 32;
      uint32_t& texel = t[y * ATLAS + x];
      if (ry < 2 && rx < 10) {
        double r = 2.0 + 0.6 * rx;
        if (d < r - 1) texel = Pack(150 + noise, 150 + 3 * noise, 120, 255);
        else if (d < r) texel = Pack(200, 200, 200, 128);
      } else if (ry == 2 && (rx == 0 || rx == 4)) {
        texel = Pack(90 + noise, 60 + noise, 30, 255);
      } else if (ry == 2 && rx == 1) {
        if (d > 6 && d < 8) texel = 0xFFFFFFFFu;
      } else if ((ry == 2 || ry == 3) && (rx == 3 || rx == 5 || rx == 6)) {
        if (d < 6) texel = Pack(220, 220, 220 - noise, 255);
      }
    }
  }
  return t;
}

struct RasterFrame {
  GraphicsDevice* device;
  FrameBracket* bracket;
  Texture* texture;

  explicit RasterFrame(const std::vector<uint32_t>& atlas) {
    PresentParameters p;
    p.backBufferWidth = SCREEN_W;
    p.backBufferHeight = SCREEN_H;
    p.backBufferFormat = PixelFormat::X8R8G8B8;
    p.backBufferCount = 1;
    p.swapEffect = SwapEffect::Discard;
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = PixelFormat::D16;
    device = cpu::CreateRasterDevice(p, nullptr);
    bracket = cpu::CreateRasterFrameBracket(device);
    texture = cpu::CreateRasterTexture(ATLAS, ATLAS, atlas.data());
  }
  ~RasterFrame() {
    texture->Release();
    bracket->Release();
    device->Release();
  }

  // What one tick asks of the device, call for call.
  void Draw(const std::vector<FrameQuad>& quads) {
    device->Clear(CLEAR_TARGET, 0, 1.0f, 0);
    bracket->Begin();
    device->BeginScene();
    for (const FrameQuad& q : quads) {
      for (TextureStageState s : {TextureStageState::MagFilter, TextureStageState::MinFilter, TextureStageState::MipFilter})
        device->SetTextureStageState(0, s, TEXF_POINT);
      device->SetRenderState(RenderState::ZWriteEnable, 0);
      device->SetRenderState(RenderState::AlphaBlendEnable, 1);
      device->SetRenderState(RenderState::SrcBlend, q.additive ? BLEND_ONE : BLEND_SRC_ALPHA);
      device->SetRenderState(RenderState::DestBlend, q.additive ? BLEND_ONE : BLEND_INV_SRC_ALPHA);
      device->SetTexture(0, texture);
      device->SetVertexFormat(FVF_SPRITE);
      device->DrawTriangleList(2, q.v.data(), sizeof(SpriteVertex));
      device->SetRenderState(RenderState::ZWriteEnable, 1);
      device->SetTexture(0, nullptr);
    }
    bracket->End();
    device->EndScene();
    benchmark::DoNotOptimize(cpu::RasterBackBuffer(device, nullptr, nullptr)[SCREEN_W * 200 + 300]);
  }
};

struct SdlFrame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::vector<SDL_Vertex>> vertices;

  SdlFrame(const std::vector<uint32_t>& atlas, const std::vector<FrameQuad>& quads) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    surface = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) return;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ATLAS, ATLAS);
    if (!texture) return;
    SDL_UpdateTexture(texture, nullptr, atlas.data(), ATLAS * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (const FrameQuad& q : quads) {
      std::vector<SDL_Vertex> v;
      for (const SpriteVertex& s : q.v) {
        SDL_Color c{Uint8(s.diffuse >> 16), Uint8(s.diffuse >> 8), Uint8(s.diffuse), Uint8(s.diffuse >> 24)};
        v.push_back({{s.x, s.y}, c, {s.u, s.v}});
      }
      vertices.push_back(std::move(v));
    }
  }
  ~SdlFrame() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
  }
  bool ok() const { return texture != nullptr; }

  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const std::vector<SDL_Vertex>& v : vertices)
      SDL_RenderGeometry(renderer, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(surface->pixels)[SCREEN_W * 200 + 300]);
  }
};

void Describe(benchmark::State& state, const std::vector<FrameQuad>& quads) {
  state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_RasterFrame(benchmark::State& state) {
  std::vector<FrameQuad> quads = GardenFrame();
  RasterFrame raster(Atlas());
  cpu::SetRasterFastPath(raster.device, state.range(0) != 0);
  for (auto _ : state) raster.Draw(quads);
  Describe(state, quads);
}
BENCHMARK(BM_RasterFrame)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareFrame(benchmark::State& state) {
  std::vector<FrameQuad> quads = GardenFrame();
  SdlFrame sdl(Atlas(), quads);
  if (!sdl.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) sdl.Draw();
  Describe(state, quads);
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond);

// Both in the same iterations: the time reported is ours, the counters give both per
// frame and how many times faster ours is.
void BM_RasterVsSdlSoftware(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<FrameQuad> quads = GardenFrame();
  std::vector<uint32_t> atlas = Atlas();
  RasterFrame raster(atlas);
  SdlFrame sdl(atlas, quads);
  if (!sdl.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    raster.Draw(quads);
    Clock::time_point t1 = Clock::now();
    sdl.Draw();
    Clock::time_point t2 = Clock::now();
    double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    ours += a, theirs += b;
    state.SetIterationTime(a);
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["raster_ms"] = 1e3 * ours / frames;
  state.counters["sdl_ms"] = 1e3 * theirs / frames;
  state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
  Describe(state, quads);
}
BENCHMARK(BM_RasterVsSdlSoftware)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
