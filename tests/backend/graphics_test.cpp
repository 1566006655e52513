/*
 * Checks drawing through the SDL backend by comparing pixels: frames go into a device's 640 by 480
 * back buffer, and what the window then shows is read back and held against it. The fixture brings
 * up backend, window and graphics system, while the tests create the device, draw, present and
 * release. CountMisplaced works out the expected output for a window size, so scaling, bars and
 * cursor mapping are tested together. Other tests cover failure and lifetime: lost devices, closed
 * windows, unusable files, and objects released in an unusual order. A window holds one device at
 * a time, so a test has to release the first before it creates another.
 */
#include "platform/sdl/sdl_graphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/temp_files.h"
#include "gfx/device.h"
#include "gfx/text.h"
#include "platform/image/image.h"
#include "platform/raster/raster_device.h"
#include "platform/scale/scale.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/letterbox.h"
#include "platform/text/font.h"
#include "settle.h"

namespace platform::sdl {
namespace {

using backendtest::TempPath;
using backendtest::WriteFile;

using Vtx = platform::SpriteVertex;

// Two triangles covering [x, x+w) x [y, y+h) with the whole texture.
std::array<Vtx, 6> Quad(float x, float y, float w, float h, uint32_t colour) {
  // Both triangles share the edge from tl to br, so together they cover the rectangle once.
  // Texture coordinates run from 0 to 1, so a quad of the texture's own size puts one texel on one
  // pixel.
  const Vtx tl{x, y, 0, 1, colour, 0, 0, 0}, tr{x + w, y, 0, 1, colour, 0, 1, 0};
  const Vtx br{x + w, y + h, 0, 1, colour, 0, 1, 1}, bl{x, y + h, 0, 1, colour, 0, 0, 1};
  return {tl, tr, br, tl, br, bl};
}

// The parameters the game asks for in each screen mode.
PresentParameters Windowed(PixelFormat desktopFormat) {
  return game::BuildPresentParameters(game::ScreenModeKind::Window, desktopFormat);
}

// The desktop format passed in is 32-bit, yet the back buffer these parameters give holds 16-bit
// colour, which is why the full-screen test expects a quantised grey.
PresentParameters FullScreen() {
  return game::BuildPresentParameters(game::ScreenModeKind::FullScreen, PixelFormat::X8R8G8B8);
}

void IgnoreMessages(const Message& message) { GetWindowSystem().DefaultWindowProcedure(message); }

// A failed read is recorded with ADD_FAILURE because gtest's ASSERT macros need a function
// returning void. The test therefore goes on, and callers check width and height before they index
// the pixels.
std::vector<uint32_t> ReadOutput(GraphicsDevice* device, int* width, int* height) {
  std::vector<uint32_t> pixels;
  if (!ShownPixels(device, pixels, width, height)) ADD_FAILURE() << SDL_GetError();
  return pixels;
}

// Returns a copy, so a later draw or the device's release does not change what a test has already
// taken.
std::vector<uint32_t> BackBuffer(GraphicsDevice* device) {
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = raster::RasterBackBuffer(device, &width, &height);
  return std::vector<uint32_t>(pixels, pixels + size_t{width} * height);
}

// Output pixels that are not what they should be: black in the bars, and inside the
// picture what our scaler makes of the back buffer there. Where an output pixel shows one
// back-buffer pixel alone, it must be the one the cursor mapping names for that spot.
size_t CountMisplaced(const std::vector<uint32_t>& shown, int width, int height,
                      const std::vector<uint32_t>& back, system::Fit fit) {
  // In a 1300 by 1000 window with WholeMultiple, 640 by 480 fits twice: the view is 1280 by 960 at
  // 10, 20, which leaves bars of 10 columns at the sides and 20 rows above and below.
  const system::ViewRect view = system::PictureRect(width, height, 640, 480, fit);
  const std::vector<scale::Tap> columns = system::AxisTaps(view.width, 640);
  const std::vector<scale::Tap> rows = system::AxisTaps(view.height, 480);
  scale::Scaler scaler;
  // The portable kernels give the expected picture whichever device presented, so a hardware
  // device running faster kernels has to match them bit for bit.
  scaler.Plan(640, 480, columns, rows, scale::ScaleKernels::Portable);
  std::vector<uint32_t> picture(size_t(view.width) * size_t(view.height));
  scaler.Scale(back.data(), picture.data(), size_t(view.width));
  size_t misplaced = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = x - view.x, py = y - view.y;
      // Shown pixels come back with full alpha, so the bars are opaque black, and alpha is also
      // forced on for back-buffer pixels before they are compared.
      uint32_t expected = 0xFF000000u;
      if (px >= 0 && px < view.width && py >= 0 && py < view.height) {
        expected = picture[size_t(py) * size_t(view.width) + size_t(px)] | 0xFF000000u;
        int32_t bx = 0, by = 0;
        system::OutputToBackBuffer(view, 640, 480, x, y, &bx, &by);
        // Weight 0 on both axes means no neighbour is blended in. There the scaler's answer must
        // equal the pixel OutputToBackBuffer names, so a click lands on the pixel the player sees.
        if (columns[size_t(px)].weight == 0 && rows[size_t(py)].weight == 0) {
          misplaced += expected != (back[size_t(by) * 640 + size_t(bx)] | 0xFF000000u);
        }
      }
      // This adds to the check above, so one output pixel can count twice. The callers ask for a
      // total of 0, not for an exact number of errors.
      misplaced += shown[static_cast<size_t>(y) * width + x] != expected;
    }
  }
  return misplaced;
}

// Holds what a test draws with. Device and bracket start null and are made by the test; one that
// releases any of these objects early must also null its pointer, or TearDown releases it a second
// time.
class GraphicsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but gtest still runs TearDown, which is why the
  // pointers have null defaults and are tested before release.
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable()) << SDL_GetError();
    window_ = GetWindowSystem().CreateWindow("test", IgnoreMessages, host::CENTRED, host::CENTRED);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    system_ = api_.CreateGraphicsSystem(SDK_VERSION);
    ASSERT_NE(system_, nullptr);
  }
  // Releases in the reverse of the order of creation: bracket, device, system, and the window
  // last.
  void TearDown() override {
    if (bracket_ != nullptr) bracket_->Release();
    if (device_ != nullptr) device_->Release();
    if (system_ != nullptr) system_->Release();
    GetWindowSystem().DestroyWindow(window_);
  }

  // The software-presented device, which the dummy driver always has.
  void CreateReference(PresentParameters parameters) {
    // Overwrites device_ without releasing what it held, so it is meant for a fixture that has no
    // device yet.
    ASSERT_EQ(system_->CreateDevice(0, DeviceKind::Reference, window_,
                                    CREATE_SOFTWARE_VERTEX_PROCESSING, parameters, &device_),
              RESULT_OK)
        << SDL_GetError();
    ASSERT_NE(device_, nullptr);
  }

  // A frame as the game draws one: cleared, bracketed, four coloured quads, presented.
  void DrawQuadrants() {
    // Makes a new bracket on each call and stores it over the old pointer. A test drawing a second
    // frame must release bracket_ first.
    ASSERT_EQ(api_.CreateFrameBracket(device_, &bracket_), RESULT_OK);
    ASSERT_EQ(device_->Clear(CLEAR_TARGET, 0, 1.0f, 0), RESULT_OK);
    ASSERT_EQ(bracket_->Begin(), RESULT_OK);
    ASSERT_EQ(device_->BeginScene(), RESULT_OK);
    device_->SetVertexFormat(FVF_SPRITE);
    // With no texture set, the quads show their vertex colours alone. The device is also left
    // without a texture after the frame.
    device_->SetTexture(0, nullptr);
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks the column and i / 2 the row: red at 0, 0, green at 320, 0, blue at 0, 240 and
      // white at 320, 240. Together they cover the whole target, so nothing of the clear remains.
      const auto quad = Quad(static_cast<float>(i % 2) * 320, static_cast<float>(i / 2) * 240, 320,
                             240, colours[i]);
      ASSERT_EQ(device_->DrawTriangleList(2, quad.data(), sizeof(Vtx)), RESULT_OK);
    }
    // A small dark-grey patch off the quadrant edges, so a shifted picture shows.
    const auto patch = Quad(100, 60, 7, 5, 0xFF404040u);
    // The patch covers x 100 to 106 and y 60 to 64. Tests probe it at 100, 60 and 102, 62 and 103,
    // 62, so moving it means moving those probes.
    ASSERT_EQ(device_->DrawTriangleList(2, patch.data(), sizeof(Vtx)), RESULT_OK);
    ASSERT_EQ(bracket_->End(), RESULT_OK);
    ASSERT_EQ(device_->EndScene(), RESULT_OK);
    ASSERT_EQ(device_->Present(), RESULT_OK);
  }

  // A window system may apply a new size after the call that asked for it has returned, so the
  // size is read afresh whenever the callback runs. It is measured in pixels, as the output read
  // back is.
  bool OutputSettlesAt(int width, int height) {
    return backend_test::Settle([&] {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(SdlWindowOf(window_), &w, &h);
      return w == width && h == height;
    });
  }

  // Declared first because members are initialised in order: the references below are fetched once
  // the backend exists, and it is destroyed after them.
  SdlBackend backend_;

  Shell& shell_ = GetShell();
  GraphicsApi& api_ = GetGraphicsApi();
  WindowHandle window_ = nullptr;
  GraphicsSystem* system_ = nullptr;
  GraphicsDevice* device_ = nullptr;
  FrameBracket* bracket_ = nullptr;
};

// 219 and 221 are refused just as 0 and the largest value are, so the version must match exactly;
// a newer one is not accepted in its place.
TEST(GraphicsSystem, OnlyOurSdkVersionGivesASystem) {
  SdlBackend backend;
  GraphicsApi& api = GetGraphicsApi();
  for (uint32_t version : {0u, 120u, 219u, 221u, 0xFFFFFFFFu}) {
    EXPECT_EQ(api.CreateGraphicsSystem(version), nullptr) << version;
  }
  // The number is written out to pin the accepted value itself, while the fixture passes
  // SDK_VERSION.
  GraphicsSystem* system = api.CreateGraphicsSystem(220);
  ASSERT_NE(system, nullptr);
  system->Release();
}

TEST_F(GraphicsTest, AdapterDisplayModeIsTheDesktops) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  DisplayMode mode;
  ASSERT_EQ(system_->GetAdapterDisplayMode(0, mode), RESULT_OK);
  EXPECT_EQ(mode.width, static_cast<uint32_t>(desktop.w));
  EXPECT_EQ(mode.height, static_cast<uint32_t>(desktop.h));
  EXPECT_EQ(mode.format, PixelFormat::X8R8G8B8);  // the dummy desktop is 32-bit
  DisplayMode none;
  EXPECT_TRUE(Failed(system_->GetAdapterDisplayMode(7, none)));
  // As a signed int, the type SDL uses for a display index, 0x80000000 is negative. A check
  // against the upper bound alone, made after conversion, would let it through.
  EXPECT_TRUE(Failed(system_->GetAdapterDisplayMode(0x80000000u, none)));
}

// The order the game tries devices in; headless the accelerated renderer may be missing,
// and its failure must leave the window ready for the next one.
TEST_F(GraphicsTest, FallbackChainEndsWithADevice) {
  struct Attempt {
    DeviceKind kind;
    uint32_t flags;
  };
  const Attempt chain[] = {{DeviceKind::Hardware, CREATE_HARDWARE_VERTEX_PROCESSING},
                           {DeviceKind::Hardware, CREATE_SOFTWARE_VERTEX_PROCESSING},
                           {DeviceKind::Reference, CREATE_SOFTWARE_VERTEX_PROCESSING}};
  int used = -1;
  for (int i = 0; i < 3 && used < 0; ++i) {
    PresentParameters parameters = Windowed(PixelFormat::X8R8G8B8);
    // Starts as a non-null junk value, so the null expected after a failed attempt must have been
    // written by CreateDevice itself.
    GraphicsDevice* device = reinterpret_cast<GraphicsDevice*>(0x1);
    const Result result =
        system_->CreateDevice(0, chain[i].kind, window_, chain[i].flags, parameters, &device);
    if (Succeeded(result)) {
      ASSERT_NE(device, nullptr);
      // Handed to the fixture, so TearDown releases it.
      device_ = device;
      used = i;
    } else {
      EXPECT_EQ(device, nullptr) << "attempt " << i;
    }
  }
  ASSERT_GE(used, 0);
  // The window surface is there under every driver: the fastest device is the first tried.
  EXPECT_EQ(used, 0);
  const char* path = PresentPathOf(device_);
  ASSERT_NE(path, nullptr);
  const scale::ScaleKernels fastest = scale::FastestScaleKernels();
  // The expected name depends on the processor running the test, so it is worked out from
  // FastestScaleKernels instead of being fixed.
  EXPECT_STREQ(path, fastest == scale::ScaleKernels::Avx2   ? "surface, avx2"
                     : fastest == scale::ScaleKernels::Sse2 ? "surface, sse2"
                                                            : "surface, portable");
  EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_OK);
}

TEST_F(GraphicsTest, ReferenceDeviceIsThePortableScalerAndASecondDeviceOnTheWindowFails) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  // A fixed name, unlike the hardware device's: the reference device stays with the portable
  // kernels even where the processor offers faster ones.
  EXPECT_STREQ(PresentPathOf(device_), "surface, portable");
  PresentParameters parameters = Windowed(PixelFormat::X8R8G8B8);
  GraphicsDevice* second = nullptr;
  // The arguments are the same ones that just succeeded, so the failure comes from the window
  // already carrying a device.
  EXPECT_TRUE(Failed(system_->CreateDevice(
      0, DeviceKind::Reference, window_, CREATE_SOFTWARE_VERTEX_PROCESSING, parameters, &second)));
  EXPECT_EQ(second, nullptr);
}

TEST_F(GraphicsTest, CreateDeviceRefusesMissingWindowAndResult) {
  PresentParameters parameters = Windowed(PixelFormat::X8R8G8B8);
  GraphicsDevice* device = nullptr;
  // A missing window and a missing place for the result are the caller's mistakes, and are told
  // apart from other failures by RESULT_INVALID_CALL.
  EXPECT_EQ(system_->CreateDevice(0, DeviceKind::Reference, nullptr,
                                  CREATE_SOFTWARE_VERTEX_PROCESSING, parameters, &device),
            RESULT_INVALID_CALL);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(system_->CreateDevice(0, DeviceKind::Reference, window_,
                                  CREATE_SOFTWARE_VERTEX_PROCESSING, parameters, nullptr),
            RESULT_INVALID_CALL);
  // The window is still free for a device after the refusals.
  CreateReference(parameters);
}

TEST_F(GraphicsTest, PresentedFrameInTheWindowIsTheBackBuffer) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  DrawQuadrants();
  int width = 0, height = 0;
  const std::vector<uint32_t> shown = ReadOutput(device_, &width, &height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  const std::vector<uint32_t> back = BackBuffer(device_);
  ASSERT_EQ(back.size(), shown.size());
  // Known colours are checked first: the comparison that follows would also pass if the back
  // buffer and the window were both blank.
  EXPECT_EQ(back[0], 0xFFFF0000u);
  EXPECT_EQ(back[60 * 640 + 100], 0xFF404040u);
  EXPECT_EQ(back[479 * 640 + 639], 0xFFFFFFFFu);
  size_t differing = 0;
  // Counting the differences gives one failure with a total, where an EXPECT per pixel could print
  // 307200 of them.
  for (size_t i = 0; i < back.size(); ++i) differing += (back[i] | 0xFF000000u) != shown[i];
  EXPECT_EQ(differing, 0u);
}

// Shown in a window of another size, the picture keeps its shape between black bars: at the
// largest whole multiple that fits, or as large as fits in a window smaller than it; the same
// pixels through either kind of device, and whatever scaling the environment asks SDL for.
TEST_F(GraphicsTest, PresentedFrameIsAWholeMultipleCentredInALargerWindow) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  struct Case {
    int width, height;
    system::ViewRect view;
  };
  // 1280 by 720 has room for twice the width but only 1.5 times the height, so the multiple stays
  // 1. 1920 by 1080 allows 3 across and 2 down, so it is 2. In 500 by 400 the width decides: 480 *
  // 500 / 640 is 375 rows, and the 25 spare ones put the top at 12, rounded down.
  const Case cases[] = {
      {1280, 720, {320, 120, 640, 480}},
      {1300, 1000, {10, 20, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {500, 400, {0, 12, 500, 375}},
  };
  for (const DeviceKind kind : {DeviceKind::Hardware, DeviceKind::Reference}) {
    PresentParameters parameters = Windowed(PixelFormat::X8R8G8B8);
    ASSERT_EQ(system_->CreateDevice(0, kind, window_, CREATE_SOFTWARE_VERTEX_PROCESSING, parameters,
                                    &device_),
              RESULT_OK);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kind " << int(kind));
      // The window changes size under a living device with no Reset in between, so Present has to
      // take up the new size by itself.
      SDL_SetWindowSize(SdlWindowOf(window_), c.width, c.height);
      ASSERT_TRUE(OutputSettlesAt(c.width, c.height));
      if (bracket_ != nullptr) bracket_->Release();
      bracket_ = nullptr;
      DrawQuadrants();
      int width = 0, height = 0;
      const std::vector<uint32_t> shown = ReadOutput(device_, &width, &height);
      ASSERT_EQ(width, c.width);
      ASSERT_EQ(height, c.height);
      const system::ViewRect& v = c.view;
      struct Probe {
        int x, y;
        uint32_t expected;
      };
      // Two probes lie in the bars, four at the picture's corners and one inside the grey patch.
      // In the 500 by 375 picture that last one is 80, 48 from the view's corner, far enough
      // inside the patch that blending takes in grey alone.
      const Probe probes[] = {
          {0, 0, 0xFF000000u},
          {c.width - 1, c.height - 1, 0xFF000000u},
          {v.x, v.y, 0xFFFF0000u},
          {v.x + v.width - 1, v.y, 0xFF00FF00u},
          {v.x, v.y + v.height - 1, 0xFF0000FFu},
          {v.x + v.width - 1, v.y + v.height - 1, 0xFFFFFFFFu},
          {v.x + 103 * v.width / 640, v.y + 62 * v.height / 480, 0xFF404040u},
      };
      for (const Probe& p : probes) {
        EXPECT_EQ(shown[static_cast<size_t>(p.y) * width + p.x], p.expected) << p.x << "," << p.y;
      }
      EXPECT_EQ(
          CountMisplaced(shown, width, height, BackBuffer(device_), system::Fit::WholeMultiple),
          0u);
    }
    // The device must go before the next kind is tried on the same window, and the nulls keep
    // TearDown from releasing either object again.
    bracket_->Release();
    bracket_ = nullptr;
    device_->Release();
    device_ = nullptr;
    SDL_SetWindowSize(SdlWindowOf(window_), 640, 480);
  }
  // SDL hints belong to the whole process, so this one is put back before other tests run.
  SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

TEST_F(GraphicsTest, FullScreenDeviceCoversTheDesktopAndResetGivesTheWindowBack) {
  CreateReference(FullScreen());
  SDL_Window* sdlWindow = SdlWindowOf(window_);
  EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  ASSERT_TRUE(OutputSettlesAt(desktop.w, desktop.h));
  DrawQuadrants();
  int width = 0, height = 0;
  std::vector<uint32_t> shown = ReadOutput(device_, &width, &height);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  // 16-bit back buffer: pure primaries survive, the grey patch is quantised.
  const std::vector<uint32_t> back = BackBuffer(device_);
  EXPECT_EQ(back[0], 0xFFFF0000u);
  // In 5-6-5 colour 0x40 becomes 8 of 31 in red and blue, which widens back to 0x42, and 16 of 63
  // in green, which widens to 0x41.
  EXPECT_EQ(back[62 * 640 + 102], 0xFF424142u);
  // Full screen is measured with Fit::Fill, where windows use WholeMultiple, so the picture need
  // not be a whole multiple of 640 by 480.
  EXPECT_EQ(CountMisplaced(shown, width, height, back, system::Fit::Fill), 0u);

  // The bracket of the first frame is still held during this Reset and is released only
  // afterwards, so Reset must succeed with one outstanding.
  ASSERT_EQ(device_->Reset(Windowed(PixelFormat::X8R8G8B8)), RESULT_OK);
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so a zero here rules out both of SDL's
  // full-screen forms.
  EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  ASSERT_TRUE(OutputSettlesAt(640, 480));
  SDL_GetWindowSize(sdlWindow, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  bracket_->Release();
  bracket_ = nullptr;
  DrawQuadrants();
  shown = ReadOutput(device_, &width, &height);
  ASSERT_EQ(width, 640);
  const std::vector<uint32_t> windowBack = BackBuffer(device_);
  // The vectors can be compared directly, without forcing alpha on, because the opaque quads have
  // covered the whole back buffer.
  EXPECT_EQ(shown, windowBack);
}

TEST_F(GraphicsTest, RenderResetsLoseTheDeviceUntilFocusedAgainThenResetRestores) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  const uint32_t windowId = SDL_GetWindowID(SdlWindowOf(window_));
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error, so the check tells a dropped event from a device that ignored it.
  auto push = [&](uint32_t type, uint8_t windowEvent) {
    SDL_Event event{};
    event.type = type;
    event.window.windowID = windowId;
    event.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  // One pass goes from working to lost, still lost while hidden, ready for reset, and back to
  // working, so the second kind of event starts from a sound device.
  for (uint32_t reset : {uint32_t{SDL_RENDER_DEVICE_RESET}, uint32_t{SDL_RENDER_TARGETS_RESET}}) {
    ASSERT_EQ(device_->TestCooperativeLevel(), RESULT_OK);
    push(reset, 0);
    // No message loop runs between the push and this call, so the device must learn of the loss
    // without the game fetching messages.
    EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_DEVICE_LOST);
    EXPECT_EQ(device_->Present(), RESULT_DEVICE_LOST);
    // Focus while hidden is not enough; shown and focused again, the device can be reset.
    SDL_HideWindow(SdlWindowOf(window_));
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_DEVICE_LOST);
    SDL_ShowWindow(SdlWindowOf(window_));
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_DEVICE_NOT_RESET);
    // Being ready for a reset is not enough to draw: Present goes on reporting the device lost
    // until Reset has succeeded.
    EXPECT_EQ(device_->Present(), RESULT_DEVICE_LOST);
    EXPECT_EQ(device_->Reset(Windowed(PixelFormat::X8R8G8B8)), RESULT_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_OK);
    EXPECT_EQ(device_->Present(), RESULT_OK);
  }
}

// The game lets go of the rendering system at its first reset and of the device before
// the atlas texture at exit.
TEST_F(GraphicsTest, DeviceOutlivesItsSystemAndTexturesOutliveTheDevice) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  image::Image image;
  image.width = 2;
  image.height = 2;
  image.argb.assign(4, 0xFFFFFFFFu);
  const std::string path = TempPath("garden_outlive.dds");
  WriteFile(path, image::EncodeDdsArgb(image));
  Texture* texture = nullptr;
  ASSERT_EQ(api_.CreateTextureFromFile(device_, path.c_str(), TextureLoadParams{}, &texture),
            RESULT_OK);
  // The file can go at once, since the texture keeps no need of it after loading.
  std::remove(path.c_str());
  system_->Release();
  system_ = nullptr;
  ASSERT_EQ(device_->SetTexture(0, texture), RESULT_OK);
  // The first Reset finds the texture set on the device. The second finds none, because
  // DrawQuadrants clears the slot, so both situations are covered.
  for (int reset = 0; reset < 2; ++reset) {
    EXPECT_EQ(device_->Reset(Windowed(PixelFormat::X8R8G8B8)), RESULT_OK);
    EXPECT_EQ(device_->SetTexture(0, texture), RESULT_OK);
    if (bracket_ != nullptr) bracket_->Release();
    bracket_ = nullptr;
    DrawQuadrants();
  }
  bracket_->Release();
  bracket_ = nullptr;
  device_->Release();
  device_ = nullptr;
  // The texture's last release comes after the device is gone, so it must not depend on the device
  // still existing.
  texture->Release();
}

TEST_F(GraphicsTest, ClosingTheWindowUnderADeviceLeavesItLostNotBroken) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  GetWindowSystem().DestroyWindow(window_);
  // Nulled so that TearDown does not pass the destroyed handle to DestroyWindow again.
  window_ = nullptr;
  EXPECT_EQ(PresentPathOf(device_), nullptr);
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_FALSE(ShownPixels(device_, pixels, &width, &height));
  EXPECT_EQ(device_->TestCooperativeLevel(), RESULT_DEVICE_LOST);
  EXPECT_EQ(device_->Present(), RESULT_DEVICE_LOST);
  // Unlike a device lost to a render reset, this one cannot be brought back: with its window gone,
  // even Reset answers that it is lost.
  EXPECT_EQ(device_->Reset(Windowed(PixelFormat::X8R8G8B8)), RESULT_DEVICE_LOST);
}

TEST_F(GraphicsTest, TextureFromAGeneratedFileDrawsItsTexelsWithTheKeyApplied) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  image::Image image;
  image.width = 4;
  image.height = 2;
  image.argb = {0xFF000000u, 0xFF102030u, 0xFFFF0000u, 0xFF00FF00u,
                0xFF0000FFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF808080u};
  const std::string path = TempPath("garden_texture_test.dds");
  WriteFile(path, image::EncodeDdsArgb(image));
  TextureLoadParams params;
  // The key is compared with alpha included, so it is written as opaque black, the value of texels
  // 0 and 5 in the image above.
  params.colourKey = 0xFF000000u;
  Texture* texture = nullptr;
  ASSERT_EQ(api_.CreateTextureFromFile(device_, path.c_str(), params, &texture), RESULT_OK);
  ASSERT_NE(texture, nullptr);
  std::remove(path.c_str());

  // This colour occurs nowhere in the image, so wherever it is found afterwards the texel was
  // transparent.
  ASSERT_EQ(device_->Clear(CLEAR_TARGET, 0xFF336699u, 1.0f, 0), RESULT_OK);
  ASSERT_EQ(device_->BeginScene(), RESULT_OK);
  device_->SetVertexFormat(FVF_SPRITE);
  device_->SetTexture(0, texture);
  // Point sampling and clamping keep neighbouring texels from mixing in, so the results can be
  // compared exactly.
  for (TextureStageState s : {TextureStageState::MagFilter, TextureStageState::MinFilter}) {
    device_->SetTextureStageState(0, s, TEXF_POINT);
  }
  device_->SetTextureStageState(0, TextureStageState::AddressU, TADDRESS_CLAMP);
  device_->SetTextureStageState(0, TextureStageState::AddressV, TADDRESS_CLAMP);
  device_->SetRenderState(RenderState::ZEnable, 0);
  device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
  // With these factors alpha 0 keeps the clear colour and alpha 255 replaces it, which is what
  // makes the keyed texels vanish.
  device_->SetRenderState(RenderState::SrcBlend, BLEND_SRC_ALPHA);
  device_->SetRenderState(RenderState::DestBlend, BLEND_INV_SRC_ALPHA);
  // The quad is as large as the texture, 4 by 2, and white, so texels arrive one to a pixel with
  // their colours unchanged.
  const auto quad = Quad(10, 20, 4, 2, 0xFFFFFFFFu);
  ASSERT_EQ(device_->DrawTriangleList(2, quad.data(), sizeof(Vtx)), RESULT_OK);
  ASSERT_EQ(device_->EndScene(), RESULT_OK);
  const std::vector<uint32_t> back = BackBuffer(device_);
  // Keyed black is transparent: the clear colour shows through there.
  const uint32_t expected[8] = {0xFF336699u, 0xFF102030u, 0xFFFF0000u, 0xFF00FF00u,
                                0xFF0000FFu, 0xFF336699u, 0xFFFFFFFFu, 0xFF808080u};
  for (int i = 0; i < 8; ++i) {
    // For i = 5 this reads row 21, column 11, the second texel of the second row: keyed black, so
    // the clear colour is expected.
    EXPECT_EQ(back[size_t(20 + i / 4) * 640 + size_t(10 + i % 4)], expected[i]) << i;
  }
  device_->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GraphicsTest, TextureFromMissingOrBrokenFilesFailsCleanly) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  image::Image image;
  image.width = 8;
  image.height = 8;
  image.argb.assign(64, 0xFF123456u);
  const std::vector<uint8_t> dds = image::EncodeDdsArgb(image);
  const std::string truncated = TempPath("garden_texture_truncated.dds");
  const std::string headerOnly = TempPath("garden_texture_header.dds");
  const std::string empty = TempPath("garden_texture_empty.dds");
  const std::string notDds = TempPath("garden_texture_text.dds");
  // One byte short of complete: the header is in order and only the last pixel is cut.
  WriteFile(truncated, std::vector<uint8_t>(dds.begin(), dds.end() - 1));
  // A DDS file begins with a 4-byte mark and a 124-byte header, so 128 bytes leave no pixel data
  // at all.
  WriteFile(headerOnly, std::vector<uint8_t>(dds.begin(), dds.begin() + 128));
  WriteFile(empty, {});
  // Longer than a DDS header, so it has to be refused for its content and not for its length.
  WriteFile(notDds, std::vector<uint8_t>(200, 'x'));
  const std::string missing = TempPath("garden_texture_missing.dds");
  // Some systems let a directory be opened like a file and fail only when it is read, so this
  // takes another path than the missing file.
  const std::string directory = std::filesystem::temp_directory_path().string();
  for (const std::string& path : {truncated, headerOnly, empty, notDds, missing, directory}) {
    Texture* texture = reinterpret_cast<Texture*>(0x1);
    EXPECT_TRUE(
        Failed(api_.CreateTextureFromFile(device_, path.c_str(), TextureLoadParams{}, &texture)))
        << path;
    EXPECT_EQ(texture, nullptr) << path;
  }
  Texture* texture = nullptr;
  EXPECT_EQ(api_.CreateTextureFromFile(device_, nullptr, TextureLoadParams{}, &texture),
            RESULT_INVALID_CALL);
  EXPECT_EQ(api_.CreateTextureFromFile(nullptr, truncated.c_str(), TextureLoadParams{}, &texture),
            RESULT_INVALID_CALL);
  // Removes just the four files written here; the list above also holds the temporary folder
  // itself, which must stay.
  for (const std::string& path : {truncated, headerOnly, empty, notDds}) std::remove(path.c_str());
}

// The SDL backend's fonts are ours too: each of the game's heights draws exactly the pixels
// our fonts draw into a plain raster device, and the window shows them.
TEST_F(GraphicsTest, FontsDrawTheSamePixelsAsOnAPlainRasterDeviceAndTheWindowShowsThem) {
  CreateReference(Windowed(PixelFormat::X8R8G8B8));
  // Built from the same parameters as the SDL device, so both back buffers have the same size and
  // format and can be compared pixel by pixel.
  GraphicsDevice* nullDevice = raster::CreateRasterDevice(Windowed(PixelFormat::X8R8G8B8), nullptr);
  ASSERT_NE(nullDevice, nullptr);

  // "ポロネミカ" and "操作方法：" in Shift-JIS, with ASCII between.
  const char* text =
      "\x83\x7c\x83\x8d\x83\x6c\x83\x7e\x83\x4a Garden 60.00 "
      "\x91\x80\x8d\xec\x95\xfb\x96\x40\x81\x46";
  for (const int32_t height : game::FONT_HEIGHTS) {
    SCOPED_TRACE(height);
    Font* sdlFont = nullptr;
    Font* nullFont = nullptr;
    ASSERT_EQ(api_.CreateFont(device_, game::MakeFontDesc(height), &sdlFont), RESULT_OK);
    ASSERT_EQ(text::CreateFont(nullDevice, game::MakeFontDesc(height), &nullFont), RESULT_OK);
    // Both targets are cleared for each height, or the text of the previous height would remain
    // under the new one.
    for (GraphicsDevice* device : {device_, nullDevice}) device->Clear(CLEAR_TARGET, 0, 1.0f, 0);
    // The rectangle has no usable extent; with TEXT_NOCLIP it serves to place the text and does
    // not cut it.
    Rect rect{13, 200, 0, 0};
    EXPECT_EQ(sdlFont->DrawText(text, -1, rect, TEXT_NOCLIP, 0xFFFFD080u), height);
    EXPECT_EQ(nullFont->DrawText(text, -1, rect, TEXT_NOCLIP, 0xFFFFD080u), height);
    sdlFont->Release();
    nullFont->Release();

    const std::vector<uint32_t> ours = BackBuffer(device_);
    uint32_t width = 0, rows = 0;
    const uint32_t* theirs = raster::RasterBackBuffer(nullDevice, &width, &rows);
    // Must hold before the comparison below, which reads as many pixels from the plain device as
    // the SDL one has.
    ASSERT_EQ(ours.size(), size_t{width} * rows);
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), theirs));
    // Two empty pictures would be equal as well, so more than 100 pixels must have been drawn.
    EXPECT_GT(
        std::count_if(ours.begin(), ours.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }),
        100);

    ASSERT_EQ(device_->Present(), RESULT_OK);
    int shownWidth = 0, shownHeight = 0;
    const std::vector<uint32_t> shown = ReadOutput(device_, &shownWidth, &shownHeight);
    EXPECT_EQ(CountMisplaced(shown, shownWidth, shownHeight, ours, system::Fit::WholeMultiple), 0u);
  }
  nullDevice->Release();
}

}  // namespace
}  // namespace platform::sdl
