#pragma once
// Shared set-up of the graphics tests: a shell and a recording graphics platform installed,
// the graphics and shell state as a fresh program has them before and after each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/fake_shell.h"
#include "fakes/recording_graphics.h"
#include "gfx/device.h"
#include "gfx/graphics_state.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/texture.h"

namespace gfxtest {

// Names a parameterised test after its case's name field. Each case type also gets a PrintTo
// that prints that name, so gtest never prints its bytes (pointers differ from run to run).
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Message boxes go into the graphics log as well, so their place among the device calls shows.
class LoggingShell : public fakes::FakeShell {
 public:
  explicit LoggingShell(std::vector<std::string>& log) : log_(log) {}
  void ShowMessageBox(const char* text, const char* caption) override {
    FakeShell::ShowMessageBox(text, caption);
    log_.push_back(std::string("MessageBox ") + text);
  }

 private:
  std::vector<std::string>& log_;
};

// A number as the draw lists write it: to a thousandth, without trailing zeros.
inline std::string Num(double value) {
  char buffer[32];
  const double rounded = std::round(value * 1000.0) / 1000.0;
  std::snprintf(buffer, sizeof buffer, "%g", rounded == 0.0 ? 0.0 : rounded);
  return buffer;
}

// One sprite as DrawList writes it: the logical top-left of the unturned sprite, its scales,
// its colour, its source rectangle in texels, then the angle when it is turned and the
// filter and blend when they are not point sampling and alpha blending.
inline std::string Sprite(double x, double y, double scaleX, double scaleY, uint32_t colour,
                          int srcX, int srcY, int srcW = 16, int srcH = 16, double angle = 0.0,
                          bool smooth = false, bool additive = false) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "sprite %s,%s %sx%s %08x %d,%d %dx%d", Num(x).c_str(),
                Num(y).c_str(), Num(scaleX).c_str(), Num(scaleY).c_str(), colour, srcX, srcY, srcW,
                srcH);
  std::string line = buffer;
  if (Num(angle) != "0") line += " turned " + Num(angle);
  if (smooth) line += " smooth";
  if (additive) line += " additive";
  return line;
}

// A solid rectangle: a sprite of the atlas's white texel.
inline std::string Fill(int x, int y, int width, int height, uint32_t colour) {
  return Sprite(x, y, width, height, colour, 150, 8, 1, 1);
}

// One text as DrawList writes it: font height, back-buffer position, colour, the bytes.
inline std::string Text(int height, int x, int y, uint32_t colour, const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "text %d %d,%d %08x ", height, x, y, colour);
  return buffer + text;
}

// Every sprite drawn and every text written, in order, as Sprite and Text write them.
// Sprites are read back from the vertices the device was given (atlas 256 texels square).
inline std::vector<std::string> DrawList(const fakes::RecordingGraphics& graphics) {
  std::vector<std::string> list;
  size_t draw = 0;
  bool smooth = false, additive = false;
  const auto startsWith = [](const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
  };
  for (const std::string& line : graphics.log) {
    if (startsWith(line, "SetTextureStageState 0 MagFilter ")) smooth = line.back() == '2';
    if (startsWith(line, "SetRenderState SrcBlend ")) additive = line.back() == '2';
    if (startsWith(line, "DrawText font ")) {
      // "DrawText font H <text> X Y FORMAT COLOUR": the text may hold spaces.
      const std::string rest = line.substr(14);
      const size_t heightEnd = rest.find(' ');
      size_t end = rest.size();
      std::vector<std::string> tail;
      for (int k = 0; k < 4; ++k) {
        const size_t space = rest.rfind(' ', end - 1);
        tail.insert(tail.begin(), rest.substr(space + 1, end - space - 1));
        end = space;
      }
      const std::string text = rest.substr(heightEnd + 1, end - heightEnd - 1);
      list.push_back(Text(std::stoi(rest.substr(0, heightEnd)), std::stoi(tail[0]),
                          std::stoi(tail[1]),
                          static_cast<uint32_t>(std::stoul(tail[3], nullptr, 16)), text));
    }
    if (!startsWith(line, "DrawTriangleList") || draw >= graphics.draws.size()) continue;
    const std::vector<fakes::CapturedVertex>& v = graphics.draws[draw++];
    if (v.size() != 6) {
      list.push_back("triangles " + std::to_string(v.size() / 3));
      continue;
    }
    // Corners 0, 1, 2 and 3 are vertices 0, 1, 2 and 5.
    const double width = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
    const double height = std::hypot(v[2].x - v[1].x, v[2].y - v[1].y);
    const double centreX = (v[0].x + v[2].x) / 2.0, centreY = (v[0].y + v[2].y) / 2.0;
    const double angle = std::atan2(-(v[1].y - v[0].y), v[1].x - v[0].x);
    const double srcW = (v[1].u - v[0].u) * 256.0, srcH = (v[2].v - v[1].v) * 256.0;
    list.push_back(
        Sprite((centreX - width / 2.0) / 2.0, (centreY - height / 2.0) / 2.0, width / 2.0 / srcW,
               height / 2.0 / srcH, v[0].diffuse, static_cast<int>(std::lround(v[0].u * 256.0)),
               static_cast<int>(std::lround(v[0].v * 256.0)), static_cast<int>(std::lround(srcW)),
               static_cast<int>(std::lround(srcH)), angle, smooth, additive));
  }
  return list;
}

class GfxTest : public ::testing::Test {
 protected:
  GfxTest() {
    game::ResetGraphicsLayer();
    game::ResetCoreLayer();
    game::MainWindow = Window();
  }
  ~GfxTest() override {
    game::ResetGraphicsLayer();
    game::ResetCoreLayer();
  }

  static platform::WindowHandle Window() {
    static char window;
    return reinterpret_cast<platform::WindowHandle>(&window);
  }

  // A device, its bracket and the atlas as at start-up; the log starts empty afterwards.
  void StartUp(bool withFonts = true) {
    ASSERT_TRUE(game::InitGraphics());
    game::LoadSystemTextures();
    if (withFonts) game::CreateFonts();
    graphics.log.clear();
    graphics.draws.clear();
  }

  fakes::RecordingGraphics graphics;
  LoggingShell shell{graphics.log};
};

}  // namespace gfxtest
