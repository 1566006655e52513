// The raster device's states: what a fresh or reset device starts from, indices past its
// tables, and the states the game leaves alone (filters chosen apart, other blend factors, no
// texture) doing what they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "raster_test_support.h"

namespace {

using namespace rastertest;
using platform::raster::RasterBoundTexture;
using platform::raster::RasterVertexFormat;
using platform::raster::RasterViewport;

// Two texels drawn four pixels wide on a device as it is: texture times diffuse, unblended,
// wrapped, and a mirrored copy below that the default culling drops.
std::vector<uint32_t> DrawProbe(GraphicsDevice* d, Texture* t) {
  d->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  d->SetTexture(0, t);
  d->SetVertexFormat(FVF_SPRITE);
  for (const Quad& q :
       {Quad{0, 0, 4, 1, 0, 0, 4, 1, 0x80808080u}, Quad{4, 1, -4, 1, 0, 0, 4, 1, 0x80808080u}}) {
    const std::array<Vtx, 6> v = Vertices(q, 2, 1);
    EXPECT_EQ(d->DrawTriangleList(2, v.data(), sizeof(Vtx)), RESULT_OK);
  }
  uint32_t w = 0, h = 0;
  const uint32_t* p = RasterBackBuffer(d, &w, &h);
  return {p, p + 8};
}

struct RenderDefault {
  RenderState state;
  uint32_t value;
};
struct StageDefault {
  uint32_t stage;
  TextureStageState state;
  uint32_t value;
};
const RenderDefault RENDER_DEFAULTS[] = {
    {RenderState::ZEnable, 1},
    {RenderState::ZWriteEnable, 1},
    {RenderState::ShadeMode, SHADE_GOURAUD},
    {RenderState::SrcBlend, BLEND_ONE},
    {RenderState::DestBlend, BLEND_ZERO},
    {RenderState::CullMode, CULL_CCW},
    {RenderState::AlphaBlendEnable, 0},
    {RenderState::Lighting, 1},
};
const StageDefault STAGE_DEFAULTS[] = {
    {0, TextureStageState::ColorOp, TOP_MODULATE},
    {0, TextureStageState::AlphaOp, TOP_SELECT_ARG1},
    {1, TextureStageState::ColorOp, TOP_DISABLE},
    {7, TextureStageState::AlphaOp, TOP_DISABLE},
    {0, TextureStageState::AddressU, TADDRESS_WRAP},
    {3, TextureStageState::AddressV, TADDRESS_WRAP},
    {0, TextureStageState::MagFilter, TEXF_POINT},
    {0, TextureStageState::MinFilter, TEXF_POINT},
    {0, TextureStageState::MipFilter, TEXF_NONE},
};

void ExpectDefaults(GraphicsDevice* d, const std::string& when) {
  for (const RenderDefault& e : RENDER_DEFAULTS)
    EXPECT_EQ(RasterRenderState(d, e.state), e.value)
        << when << ", render state " << static_cast<uint32_t>(e.state);
  for (const StageDefault& e : STAGE_DEFAULTS)
    EXPECT_EQ(RasterTextureStageState(d, e.stage, e.state), e.value)
        << when << ", stage " << e.stage << " state " << static_cast<uint32_t>(e.state);
  for (uint32_t stage = 0; stage < 8; ++stage)
    EXPECT_EQ(RasterBoundTexture(d, stage), nullptr) << when << ", stage " << stage;
  EXPECT_EQ(RasterVertexFormat(d), 0u) << when;
  EXPECT_EQ(RasterViewport(d), (Viewport{0, 0, 8, 2, 0.0f, 1.0f})) << when;
}

TEST(RasterStates, AFreshOrResetDeviceStartsFromTheFixedFunctionDefaults) {
  const std::vector<uint32_t> texels = {0x40FF8040u, 0xC0204080u};
  // Each texel times the tint, wrapped round: A B A B; the mirrored row culled.
  const std::vector<uint32_t> expected = {0xFF804020u, 0xFF102040u, 0xFF804020u, 0xFF102040u,
                                          0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  Rig rig(8, 2);
  GraphicsDevice* d = rig.device();
  Texture* t = rig.MakeTexture(2, 1, texels);
  ExpectDefaults(d, "fresh");
  EXPECT_EQ(DrawProbe(d, t), expected);

  // Everything the probe depends on changed, and textures bound: a reset undoes it all.
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::SrcBlend, BLEND_ZERO);
  d->SetRenderState(RenderState::DestBlend, BLEND_ONE);
  d->SetRenderState(RenderState::CullMode, CULL_NONE);
  d->SetRenderState(RenderState::Lighting, 0);
  d->SetTextureStageState(0, TextureStageState::ColorOp, TOP_SELECT_ARG1);
  d->SetTextureStageState(0, TextureStageState::AddressU, TADDRESS_CLAMP);
  d->SetTextureStageState(7, TextureStageState::AlphaOp, TOP_MODULATE);
  d->SetTexture(0, t);
  d->SetTexture(7, t);
  d->SetVertexFormat(FVF_SPRITE);
  d->SetViewport({1, 1, 4, 1, 0.5f, 1.0f});
  // A scene begun and a clear not drawn yet before the reset end with it: the new back
  // buffer starts black.
  ASSERT_EQ(d->BeginScene(), RESULT_OK);
  d->Clear(CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
  ASSERT_EQ(d->Reset(Params(8, 2, PixelFormat::X8R8G8B8)), RESULT_OK);
  EXPECT_EQ(d->EndScene(), RESULT_INVALID_CALL);
  uint32_t w = 0, h = 0;
  const uint32_t* pixels = RasterBackBuffer(d, &w, &h);
  EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 16), std::vector<uint32_t>(16, 0xFF000000u));
  ExpectDefaults(d, "after a reset");
  EXPECT_EQ(DrawProbe(d, t), expected);

  // Without a depth buffer, depth testing starts off.
  PresentParameters noDepth = Params(8, 2, PixelFormat::X8R8G8B8);
  noDepth.enableAutoDepthStencil = false;
  ASSERT_EQ(d->Reset(noDepth), RESULT_OK);
  EXPECT_EQ(RasterRenderState(d, RenderState::ZEnable), 0u);
}

TEST(RasterStates, IndicesPastTheTablesAreRefusedAndReadAsZero) {
  Rig rig;
  GraphicsDevice* d = rig.device();
  Texture* t = rig.MakeTexture(1, 1, WHITE);
  struct StageCase {
    uint32_t stage, state;
    bool accepted;
  };
  const StageCase stages[] = {{7, 1, true},           {8, 1, false},         {0, 31, true},
                              {0, 32, false},         {7, 31, true},         {8, 32, false},
                              {UINT32_MAX, 1, false}, {0, UINT32_MAX, false}};
  for (const StageCase& c : stages) {
    const TextureStageState state = static_cast<TextureStageState>(c.state);
    EXPECT_EQ(d->SetTextureStageState(c.stage, state, 0x5A),
              c.accepted ? RESULT_OK : RESULT_INVALID_CALL)
        << "stage " << c.stage << " state " << c.state;
    EXPECT_EQ(RasterTextureStageState(d, c.stage, state), c.accepted ? 0x5Au : 0u)
        << "stage " << c.stage << " state " << c.state;
  }
  struct RenderCase {
    uint32_t state;
    bool accepted;
  };
  for (const RenderCase& c :
       {RenderCase{255, true}, RenderCase{256, false}, RenderCase{UINT32_MAX, false}}) {
    const RenderState state = static_cast<RenderState>(c.state);
    EXPECT_EQ(d->SetRenderState(state, 0x5A), c.accepted ? RESULT_OK : RESULT_INVALID_CALL)
        << c.state;
    EXPECT_EQ(RasterRenderState(d, state), c.accepted ? 0x5Au : 0u) << c.state;
  }
  for (uint32_t stage : {7u, 8u, UINT32_MAX}) {
    const bool accepted = stage < 8;
    EXPECT_EQ(d->SetTexture(stage, t), accepted ? RESULT_OK : RESULT_INVALID_CALL) << stage;
    EXPECT_EQ(RasterBoundTexture(d, stage), accepted ? t : nullptr) << stage;
  }
}

// Magnified and minified apart: each filter takes effect only on its own side. Point
// sampling shows whole texels, bilinear a mix of two.
TEST(RasterStates, MagnificationAndMinificationFiltersAreChosenApart) {
  const uint32_t W = 0xFFFFFFFFu, K = 0xFF000000u;
  struct Case {
    uint32_t mag, min;
    bool minified;
  };
  const Case cases[] = {{TEXF_POINT, TEXF_LINEAR, true},
                        {TEXF_LINEAR, TEXF_POINT, true},
                        {TEXF_POINT, TEXF_LINEAR, false},
                        {TEXF_LINEAR, TEXF_POINT, false}};
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig(16, 4);
      SetRasterFastPath(rig.device(), fast);
      // Shrunk: 8 texels in 4 pixels, pixel x at texel coordinate 2x, where point sampling
      // shows texel 2x (white) and bilinear half of it and half of the black one before.
      // Stretched: 2 texels over 16 pixels; pixel 6 lies at 0.75 texel, 10 at 1.25, which
      // bilinear weighs 1/4 and 3/4 white.
      Texture* t = c.minified ? rig.MakeTexture(8, 1, {W, K, W, K, W, K, W, K})
                              : rig.MakeTexture(2, 1, {K, W});
      rig.Clear(K);
      rig.Begin();
      const Quad q = c.minified ? Quad{0, 0, 4, 2, 0, 0, 8, 1} : Quad{0, 0, 16, 2, 0, 0, 2, 1};
      rig.DrawFiltered(t, q, {c.mag, c.min, TEXF_NONE});
      rig.End();
      const bool linear = (c.minified ? c.min : c.mag) == TEXF_LINEAR;
      struct Probe {
        int x;
        double point, bilinear;
      };
      const std::vector<Probe> probes = c.minified
                                            ? std::vector<Probe>{{1, 255, 127.5}, {3, 255, 127.5}}
                                            : std::vector<Probe>{{6, 0, 63.75}, {10, 255, 191.25}};
      for (const Probe& p : probes)
        EXPECT_NEAR(double(Ch(rig.At(p.x, 1), 8)), linear ? p.bilinear : p.point, 1.0)
            << "mag " << c.mag << " min " << c.min << (c.minified ? ", shrunk" : ", stretched")
            << ", fast " << fast << ", pixel " << p.x;
    }
  }
}

// Blend factors the game does not use, each worked out from its definition: source times
// its factor plus destination times its factor, each channel saturated.
TEST(RasterStates, OtherBlendFactorPairsFollowTheirDefinitions) {
  const uint32_t background = 0xFF204060u, tint = 0x80C08040u;  // the texel is white
  const double a = 128.0 / 255;
  struct Case {
    uint32_t src, dst;
    double srcWeight, dstWeight;
  };
  const Case cases[] = {
      {BLEND_SRC_ALPHA, BLEND_ONE, a, 1},
      {BLEND_SRC_ALPHA, BLEND_ZERO, a, 0},
      {BLEND_ZERO, BLEND_ONE, 0, 1},
      {BLEND_INV_SRC_ALPHA, BLEND_SRC_ALPHA, 1 - a, a},
      {BLEND_ONE, BLEND_INV_SRC_ALPHA, 1, 1 - a},
  };
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig(16, 8);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, WHITE);
      rig.Clear(background);
      rig.Begin();
      GraphicsDevice* d = rig.device();
      rig.PrepareSprites(t);
      d->SetRenderState(RenderState::SrcBlend, c.src);
      d->SetRenderState(RenderState::DestBlend, c.dst);
      const std::array<Vtx, 6> v = Vertices({2, 2, 8, 4, 0, 0, 1, 1, tint}, 1, 1);
      ASSERT_EQ(d->DrawTriangleList(2, v.data(), sizeof(Vtx)), RESULT_OK);
      rig.End();
      for (int shift : {0, 8, 16}) {
        const double expected =
            std::min(255.0, Ch(tint, shift) * c.srcWeight + Ch(background, shift) * c.dstWeight);
        EXPECT_NEAR(double(Ch(rig.At(5, 3), shift)), expected, 1.0)
            << "factors " << c.src << ", " << c.dst << " fast " << fast << " channel " << shift;
      }
    }
  }
}

// With no texture bound every sample is white, however far the quad shrinks its coordinates
// and whichever mip filter picks the level.
TEST(RasterStates, WithoutATextureEveryFootprintSamplesWhite) {
  for (bool fast : {true, false}) {
    for (uint32_t mip : {TEXF_NONE, TEXF_POINT, TEXF_LINEAR}) {
      for (uint32_t min : {TEXF_POINT, TEXF_LINEAR}) {
        Rig rig(16, 16);
        SetRasterFastPath(rig.device(), fast);
        rig.Clear(0xFF000000u);
        rig.Begin();
        for (float texels : {1.0f, 16.0f, 1000.0f})
          rig.DrawFiltered(nullptr, {0, 0, 8, 8, 0, 0, texels, texels, 0xFF336699u},
                           {TEXF_POINT, min, mip});
        rig.End();
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            ASSERT_EQ(rig.At(x, y), 0xFF336699u) << "mip " << mip << " min " << min << " fast "
                                                 << fast << " pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
