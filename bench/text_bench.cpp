// The title frame: the background, the title three times in the large font, eight lines of
// instructions each with its shadow in the medium font, and the cursor; drawn through the
// game's own start-up on the null backend, with each font's string cache and without it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

#include "app/startup.h"
#include "core/handle.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "platform/text/font.h"

namespace {

// "ポロネミカ" and the instructions, in Shift-JIS.
constexpr const char* TITLE = "\x83\x7c\x83\x8d\x83\x6c\x83\x7e\x83\x4a";
constexpr const char* LINES[8] = {
    "\x91\x80\x8d\xec\x95\xfb\x96\x40\x81\x46",  // 操作方法：
    "\x89\x45\x82\xcc\x82\x52\x8e\xed\x97\xde\x82\xcc\x8e\xed\x82\xa9\x82\xe7\x8d\x44\x82"
    "\xab\x82\xc8\x90\x46\x82\xf0\x91\x49\x82\xf1\x82\xc5",  // 右の３種類の種から好きな色を選んで
    "\x93\x79\x82\xcc\x8f\xe3\x82\xf0\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xb5\x82\xc4\x82"
    "\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42",  // 土の上をクリックしてください。
    "\x8e\xed\x82\xc6\x93\xaf\x82\xb6\x90\x46\x82\xcc\x89\xd4\x82\xaa\x8d\xe7\x82\xab\x82"
    "\xdc\x82\xb7\x81\x42",  // 種と同じ色の花が咲きます。
    "\x89\xd4\x82\xcd\x8e\xfc\x82\xe8\x82\xcc\x89\xd4\x82\xcc\x90\x46\x82\xc6\x8d\xac\x82"
    "\xb4\x82\xe8\x8d\x87\x82\xa2\x82\xdc\x82\xb7\x81\x42\x20",  // 花は周りの花の色と混ざり合います。
                                                                 // (and a space)
    "\x90\x85\x82\xf0\x82\xa9\x82\xaf\x82\xe9\x82\xc6\x91\x81\x82\xad\x90\xac\x92\xb7\x82"
    "\xb5\x82\xdc\x82\xb7\x82\xaa\x81\x41",  // 水をかけると早く成長しますが、
    "\x90\x46\x82\xaa\x94\x92\x82\xad\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xab\x82\xdc\x82"
    "\xb7\x81\x42",  // 色が白くなっていきます。
    "\x83\x58\x83\x79\x81\x5b\x83\x58\x83\x4c\x81\x5b\x82\xdc\x82\xbd\x82\xcd\x8d\xb6\x83"
    "\x4e\x83\x8a\x83\x62\x83\x4e\x82\xc5\x82\xcd\x82\xb6\x82\xdc\x82\xe8\x82\xdc\x82\xb7"
    "\x81\x42",  // スペースキーまたは左クリックではじまります。
};

// The title scene's texts: nineteen draws of nine strings.
void DrawTitleTexts() {
  game::DrawText(210, 66, TITLE, 10, 10, 10, 100, game::FONT_LARGE);
  game::DrawText(212, 68, TITLE, 10, 10, 10, 40, game::FONT_LARGE);
  game::DrawText(208, 64, TITLE, 255, 255, 255, 255, game::FONT_LARGE);
  for (int32_t i = 0; i < 8; ++i) {
    game::DrawText(167, 180 + 24 * i, LINES[i], 0, 0, 0, 100, game::FONT_MEDIUM);
    game::DrawText(166, 180 + 24 * i, LINES[i], 255, 255, 255, 255, game::FONT_MEDIUM);
  }
}

void DrawTitleFrame(bool text) {
  game::ClearFrame();
  if (!game::BeginFrame()) return;
  game::DrawBackground();
  if (text) DrawTitleTexts();
  // The seed cursor, button up.
  game::DrawSprite(150.0f, 100.0f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255, 255, 32, 32, 16, 16, false,
                   false);
  game::EndFrame();
  benchmark::DoNotOptimize(
      platform::raster::RasterBackBuffer(game::RenderDevice, nullptr, nullptr)[640 * 200 + 300]);
}

struct Title {
  std::unique_ptr<platform::null::NullBackend> backend;
  bool ready = false;

  Title() {
    // The atlas is found relative to the build folder, as the game finds it.
    if (chdir(GARDEN_BINARY_DIR) != 0) return;
    backend = std::make_unique<platform::null::NullBackend>();
    if (!game::StartUp()) return;
    ready = game::TextureSlots[0].texture != nullptr && game::Fonts[game::FONT_MEDIUM] != nullptr &&
            game::Fonts[game::FONT_LARGE] != nullptr;
  }
  ~Title() {
    game::ReleaseHandle(game::TextureSlots[0].texture);
    game::ShutDown();
  }
  Title(const Title&) = delete;
  Title& operator=(const Title&) = delete;
};

void BM_TitleFrame(benchmark::State& state) {
  const Title title;
  if (!title.ready) return state.SkipWithError("no device, no atlas or no fonts");
  const bool cached = state.range(0) != 0;
  for (platform::Font* font : game::Fonts) {
    platform::text::SetFontCacheStrings(font, cached ? platform::text::FONT_CACHE_STRINGS : 0);
  }
  DrawTitleFrame(true);  // the cache filled, as after the first tick
  uint64_t before = 0;
  for (platform::Font* font : game::Fonts) before += platform::text::FontCache(font).rasterised;
  for (auto _ : state) DrawTitleFrame(true);
  uint64_t after = 0;
  for (platform::Font* font : game::Fonts) after += platform::text::FontCache(font).rasterised;
  state.counters["rasterised_per_frame"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TitleFrame)->ArgName("cache")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame without its texts: what the texts add is the difference.
void BM_TitleFrameWithoutText(benchmark::State& state) {
  const Title title;
  if (!title.ready) return state.SkipWithError("no device, no atlas or no fonts");
  for (auto _ : state) DrawTitleFrame(false);
}
BENCHMARK(BM_TitleFrameWithoutText)->Unit(benchmark::kMillisecond);

}  // namespace
