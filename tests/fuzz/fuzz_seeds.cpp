// Writes the seed corpus of one fuzz target into a folder: real saves of gardens played by the
// game's own rules, the built atlas beside small textures of every format the reader takes,
// and WAV files of every layout the walk accepts.
//
//   fuzz_seeds save_file FOLDER
//   fuzz_seeds dds FOLDER ATLAS
//   fuzz_seeds wave FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "garden/garden.h"
#include "garden/save_file.h"
#include "platform/image/image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void Append16(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}
void Append32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

// Gardens: never reset, freshly reset, and played: sown by a sweeping cursor in every colour,
// watered, grown at both speeds; and one with plants past their last stage and odd colours, as
// only an edited file holds them.
void WriteSaves(const fs::path& folder) {
  std::memset(static_cast<void*>(game::GardenGrid), 0, sizeof game::GardenGrid);
  game::SaveGarden(folder / "title-screen.dat");
  game::SeedRandom(1);
  game::ResetGarden();
  game::SaveGarden(folder / "reset.dat");
  int32_t tick = 0;
  for (int32_t tool = 0; tool < 4; ++tool) {
    for (int32_t i = 0; i < 600; ++i, ++tick) {
      game::StepGarden(true, 8 + tick * 5 % 240, 16 + tick / 48 * 16 % 224,
                       static_cast<game::ToolKind>(tool), tick / 1200, game::IgnoreGardenCell);
    }
    game::SaveGarden(folder / ("played-" + std::to_string(tool) + ".dat"));
  }
  for (int32_t i = 0; i < 2000; ++i)
    game::StepGarden(false, 0, 0, game::ToolKind::RedSeed, 1, game::IgnoreGardenCell);
  game::SaveGarden(folder / "grown.dat");
  int32_t k = 0;
  for (auto& row : game::GardenGrid) {
    for (game::GardenCell& cell : row) {
      cell.stage = k % 3 == 0 ? 10 + k : cell.stage;
      cell.red = k % 5 == 0 ? -k : cell.red;
      cell.timer = k % 7 == 0 ? 1000 * k : cell.timer;
      cell.wobble = k % 11 == 0 ? 100 : cell.wobble;
      ++k;
    }
  }
  game::SaveGarden(folder / "edited.dat");
}

// A DDS header: flags, size, the pixel format's flags, four-cc or bit count and masks.
Bytes DdsHeader(uint32_t flags, uint32_t width, uint32_t height, uint32_t pitch,
                uint32_t formatFlags, uint32_t fourCc, uint32_t bitCount,
                const uint32_t (&masks)[4], uint32_t mipCount = 0, uint32_t caps = 0x1000) {
  Bytes out = {'D', 'D', 'S', ' '};
  Append32(out, 124);
  Append32(out, flags);
  Append32(out, height);
  Append32(out, width);
  Append32(out, pitch);
  Append32(out, 0);  // depth
  Append32(out, mipCount);
  for (int i = 0; i < 11; ++i) Append32(out, 0);
  Append32(out, 32);
  Append32(out, formatFlags);
  Append32(out, fourCc);
  Append32(out, bitCount);
  for (uint32_t mask : masks) Append32(out, mask);
  Append32(out, caps);
  for (int i = 0; i < 4; ++i) Append32(out, 0);
  return out;
}

Bytes Texels(size_t count, size_t bytesEach) {
  Bytes out;
  for (size_t i = 0; i < count * bytesEach; ++i) out.push_back(uint8_t(i * 37 + i / 3));
  return out;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void WriteTextures(const fs::path& folder, const fs::path& atlas) {
  std::error_code error;
  fs::copy_file(atlas, folder / "atlas.dds", fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "fuzz_seeds: no atlas at %s\n", atlas.c_str());
    std::exit(1);
  }
  platform::image::Image image;
  image.width = 5;
  image.height = 3;
  for (uint32_t i = 0; i < 15; ++i)
    image.argb.push_back(i % 4 == 0 ? 0xFF000000u : 0x80FF4020u + i);
  WriteFile(folder / "a8r8g8b8.dds", platform::image::EncodeDdsArgb(image));

  constexpr uint32_t BASIC = 0x1007, PITCH = 0x8, LINEAR = 0x80000, MIPS = 0x20000;
  WriteFile(folder / "r5g6b5.dds",
            Join(DdsHeader(BASIC | PITCH, 3, 2, 8, 0x40, 0, 16, {0xF800, 0x07E0, 0x001F, 0}),
                 Texels(8, 2)));
  WriteFile(
      folder / "a1r5g5b5.dds",
      Join(DdsHeader(BASIC, 2, 2, 0, 0x41, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}), Texels(4, 2)));
  WriteFile(
      folder / "r8g8b8.dds",
      Join(DdsHeader(BASIC, 3, 1, 0, 0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}), Texels(3, 3)));
  WriteFile(folder / "l8.dds",
            Join(DdsHeader(BASIC, 4, 2, 0, 0x20000, 0, 8, {0xFF, 0, 0, 0}), Texels(8, 1)));
  WriteFile(folder / "a8l8.dds",
            Join(DdsHeader(BASIC, 2, 2, 0, 0x20001, 0, 16, {0xFF, 0, 0, 0xFF00}), Texels(4, 2)));
  WriteFile(folder / "a8.dds",
            Join(DdsHeader(BASIC, 2, 2, 0, 0x2, 0, 8, {0, 0, 0, 0xFF}), Texels(4, 1)));
  const auto fourCc = [](const char* s) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
  };
  // 8x8 DXT1 with its two smaller levels after the first, as a tool that makes mip chains
  // writes it; 5x6 DXT3 and DXT5 of partly filled blocks.
  WriteFile(folder / "dxt1-mips.dds", Join(DdsHeader(BASIC | LINEAR | MIPS, 8, 8, 32, 0x4,
                                                     fourCc("DXT1"), 0, {0, 0, 0, 0}, 4, 0x401008),
                                           Texels(4 + 1 + 1 + 1, 8)));
  WriteFile(folder / "dxt3.dds",
            Join(DdsHeader(BASIC, 5, 6, 0, 0x4, fourCc("DXT3"), 0, {0, 0, 0, 0}), Texels(4, 16)));
  WriteFile(folder / "dxt5.dds",
            Join(DdsHeader(BASIC | LINEAR, 5, 6, 64, 0x4, fourCc("DXT5"), 0, {0, 0, 0, 0}),
                 Texels(4, 16)));
  // The atlas's own first level with a chain of smaller ones after it.
  image.width = image.height = 16;
  image.argb.assign(256, 0xFF102030u);
  Bytes chained = platform::image::EncodeDdsArgb(image);
  chained[10] |= 0x02;  // the mip map count flag, 0x20000
  chained[28] = 5;
  chained.insert(chained.end(), (64 + 16 + 4 + 1) * 4, 0x7F);
  WriteFile(folder / "argb-mips.dds", chained);
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out(id, id + 4);
  Append32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) out.push_back(0);
  return out;
}

Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
             bool extraSize = false) {
  Bytes out;
  const uint16_t block = uint16_t(channels * bits / 8);
  Append16(out, tag);
  Append16(out, channels);
  Append32(out, rate);
  Append32(out, rate * block);
  Append16(out, block);
  Append16(out, bits);
  if (extraSize) Append16(out, 0);
  return out;
}

Bytes Riff(const Bytes& chunks) { return Chunk("RIFF", Join({'W', 'A', 'V', 'E'}, chunks)); }

void WriteSounds(const fs::path& folder) {
  WriteFile(folder / "mono8.wav",
            Riff(Join(Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", Texels(101, 1)))));
  WriteFile(folder / "stereo16.wav",
            Riff(Join(Chunk("fmt ", Format(1, 2, 44100, 16)), Chunk("data", Texels(64, 4)))));
  WriteFile(
      folder / "fmt18-fact.wav",
      Riff(Join(Join(Chunk("fmt ", Format(1, 1, 22050, 16, true)), Chunk("fact", Texels(4, 1))),
                Chunk("data", Texels(40, 2)))));
  WriteFile(folder / "list-first.wav",
            Riff(Join(Join(Chunk("LIST", Texels(13, 1)), Chunk("fmt ", Format(1, 2, 8000, 8))),
                      Chunk("data", Texels(30, 2)))));
  WriteFile(folder / "adpcm.wav",
            Riff(Join(Chunk("fmt ", Format(2, 1, 22050, 4)), Chunk("data", Texels(20, 1)))));
  WriteFile(folder / "empty-data.wav",
            Riff(Join(Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("data", {}))));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 2 ? argv[1] : "";
  if (kind != "save_file" && kind != "dds" && kind != "wave" && kind != "replay_script") {
    std::fprintf(stderr, "usage: fuzz_seeds save_file|dds|wave|replay_script FOLDER [ATLAS]\n");
    return 2;
  }
  const fs::path folder = argv[2];
  fs::create_directories(folder);
  if (kind == "save_file") WriteSaves(folder);
  if (kind == "dds") {
    if (argc < 4) {
      std::fprintf(stderr, "fuzz_seeds dds needs the atlas\n");
      return 2;
    }
    WriteTextures(folder, argv[3]);
  }
  if (kind == "wave") WriteSounds(folder);
  if (kind == "replay_script") {
    // The golden replays' scripts, the project's own examples of the language.
    for (const fs::directory_entry& entry : fs::directory_iterator(GARDEN_REPLAYS_DIR)) {
      if (entry.path().extension() == ".replay")
        fs::copy_file(entry.path(), folder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
  }
  return 0;
}
