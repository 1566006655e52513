#include "audio/wave.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "audio_test_support.h"

namespace {

using audiotest::Bytes;
using audiotest::Chunk;
using audiotest::ChunkDeclaring;
using audiotest::Concat;
using audiotest::FmtBody;
using audiotest::Format;
using audiotest::Riff;
using audiotest::Samples;
using audiotest::WaveFile;

// The walk over an exact copy of the bytes in a block of their size, so that any read past
// the end is one the sanitizers see.
bool Walk(const Bytes& bytes, game::WaveData& out) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  const bool found = game::FindWaveData({exact.get(), bytes.size()}, out);
  if (found) {
    EXPECT_GE(out.samples.data(), exact.get());
    EXPECT_LE(out.samples.data() + out.samples.size(), exact.get() + bytes.size());
    // Point the samples into the caller's copy, which outlives the block.
    out.samples = std::span<const uint8_t>(bytes).subspan(
        static_cast<size_t>(out.samples.data() - exact.get()), out.samples.size());
  }
  return found;
}

struct WalkCase {
  std::string name;
  Bytes file;
  bool accepted;
  platform::WaveFormat format = {};
  Bytes samples = {};
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

WalkCase Accepted(std::string name, const Format& f, Bytes samples) {
  return {std::move(name), WaveFile(f, samples), true,
          audiotest::ExpectedFormat(f, audiotest::EXTRA_SIZE_AFTER_16_BYTE_FMT), samples};
}
WalkCase Refused(std::string name, Bytes file) { return {std::move(name), std::move(file), false}; }

const Format MONO16{1, 1, 22050, 16};

std::vector<WalkCase> WalkCases() {
  const Bytes fmt = Chunk("fmt ", FmtBody(MONO16));
  const Bytes samples = Samples(40);
  const Bytes data = Chunk("data", samples);
  const Bytes junk = Chunk("JUNK", Samples(4));
  const platform::WaveFormat mono16 =
      audiotest::ExpectedFormat(MONO16, audiotest::EXTRA_SIZE_AFTER_16_BYTE_FMT);
  const Bytes mono16Body = FmtBody(MONO16);
  const platform::WaveFormat readAcross = {
      1,
      1,
      22050,
      (44100u & 0xFFFFu) | static_cast<uint32_t>('d' | 'a' << 8) << 16,
      static_cast<uint16_t>('t' | 'a' << 8),
      0,
      0};
  std::vector<WalkCase> cases = {
      Accepted("Mono8Bit11025", {1, 1, 11025, 8}, Samples(11)),
      Accepted("Stereo8Bit48000", {1, 2, 48000, 8}, Samples(24)),
      Accepted("Mono16Bit22050", MONO16, Samples(20)),
      Accepted("Stereo16Bit44100", {1, 2, 44100, 16}, Samples(32)),
      Accepted("Stereo16Bit8000", {1, 2, 8000, 16}, Samples(16)),
      Accepted("ZeroLengthData", MONO16, {}),
      {"FmtOf18BytesReadsItsOwnExtraSize",
       Riff(Concat({Chunk("fmt ", FmtBody(MONO16, true)), data})), true,
       audiotest::ExpectedFormat(MONO16, 0), samples},
      // An odd-sized chunk and its pad byte are stepped over, like any chunk before "fmt ".
      {"ChunksBeforeFmtSkipped",
       Riff(Concat({Chunk("LIST", Samples(3)), Chunk("JUNK", Samples(6)), fmt, data})), true,
       mono16, samples},
      // The two bytes read past a 16-byte "fmt " are whatever follows it.
      {"ChunkBetweenFmtAndDataSkipped", Riff(Concat({fmt, Chunk("fact", Samples(4)), data})), true,
       audiotest::ExpectedFormat(MONO16, 'f' | 'a' << 8), samples},
      {"OnlyTheDataAfterFmtCounts", Riff(Concat({Chunk("data", Samples(8, 99)), fmt, data})), true,
       mono16, samples},
      {"FormFoundAfterAChunkBeforeIt",
       Concat({Chunk("JUNK", Samples(5)), WaveFile(MONO16, samples)}), true, mono16, samples},
      // A form claiming more than the file holds is searched as far as the file goes.
      {"FormSizePastTheEnd", Riff(Concat({fmt, data}), "WAVE", 100000), true, mono16, samples},
      // The format record may end with the file: after a 10-byte "fmt ", its last eight bytes
      // are the header of an empty "data" chunk at the file's end.
      {"FormatRecordEndingWithTheFile",
       Riff(Concat(
           {ChunkDeclaring("fmt ", 10, Bytes(mono16Body.begin(), mono16Body.begin() + 10), false),
            Chunk("data", {})})),
       true,
       readAcross,
       {}},
      // The same with an 8-byte "fmt ": the record would need two bytes past the file's end.
      Refused("FormatRecordPastTheFilesEnd",
              Riff(Concat({ChunkDeclaring("fmt ", 8,
                                          Bytes(mono16Body.begin(), mono16Body.begin() + 8), false),
                           Chunk("data", {})}))),
      Refused("EmptyFile", {}),
      Refused("RiffHeaderWithoutItsForm", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}),
      Refused("NotRiff", Concat({ChunkDeclaring("RIFX", 44, {}, false), Bytes{'W', 'A', 'V', 'E'},
                                 fmt, data})),
      Refused("AnotherForm", Riff(Concat({fmt, data}), "AVI ")),
      Refused("FormOnly", Riff({})),
      Refused("NoFmt", Riff(data)),
      // A chunk after the format keeps its 18-byte read inside the file: only the missing data
      // refuses these.
      Refused("NoData", Riff(Concat({fmt, junk}))),
      Refused("DataBeforeFmt", Riff(Concat({data, fmt, junk}))),
      Refused("FormatTag2", WaveFile({2, 1, 22050, 4}, samples)),
      Refused("FormatTagExtensible", WaveFile({0xFFFE, 2, 44100, 16}, samples)),
      Refused("FmtCutShort", Riff(ChunkDeclaring("fmt ", 16, Bytes(17, 1), false))),
      Refused("TruncatedData", Riff(Concat({fmt, ChunkDeclaring("data", 41, samples, false)}))),
      // Without its pad byte an odd chunk puts the next header one byte off.
      Refused("OddChunkWithoutItsPad",
              Riff(Concat({ChunkDeclaring("LIST", 3, Samples(3), false), fmt, data}))),
      Refused("ChunkBeforeFmtPastTheEnd",
              Riff(Concat({ChunkDeclaring("LIST", 0xFFFFFFF0u, Samples(4), false), fmt, data}))),
      // 8 + 0xFFFFFFFF + 1 is 8 in 32-bit arithmetic: the same header again, for ever.
      Refused("ChunkSizeAtItsLargest",
              Riff(Concat({ChunkDeclaring("LIST", 0xFFFFFFFFu, {}, false), fmt, data}))),
      Refused("FmtSizePastTheEnd",
              Riff(Concat({ChunkDeclaring("fmt ", 0x7FFFFFFFu, FmtBody(MONO16), false), data}))),
      Refused("DataOutsideAShortForm", Riff(Concat({fmt, data}), "WAVE", 4 + 24)),
  };
  return cases;
}

class WaveWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WaveWalkTest, AcceptsExactlyTheRulesFiles) {
  const WalkCase& c = GetParam();
  game::WaveData found;
  ASSERT_EQ(Walk(c.file, found), c.accepted);
  if (!c.accepted) return;
  EXPECT_EQ(found.format, c.format);
  EXPECT_EQ(Bytes(found.samples.begin(), found.samples.end()), c.samples);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveWalkTest, ::testing::ValuesIn(WalkCases()),
                         [](const auto& info) { return info.param.name; });

// Every prefix of a file whose chunks all need stepping over: found exactly when the samples
// are all there, whatever else is cut.
TEST(WaveWalk, EveryPrefixIsFoundExactlyWhenItHoldsAllTheSamples) {
  const Bytes samples = Samples(9);
  const Bytes file =
      Riff(Concat({Chunk("LIST", Samples(5)), Chunk("fmt ", FmtBody({1, 1, 8000, 8})),
                   Chunk("data", samples), Chunk("JUNK", Samples(3))}));
  const size_t dataEnd = 12 + 14 + 24 + 8 + samples.size();
  for (size_t length = 0; length <= file.size(); ++length) {
    game::WaveData found;
    const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Walk(prefix, found), length >= dataEnd) << "first " << length << " bytes";
    if (length >= dataEnd) {
      EXPECT_EQ(Bytes(found.samples.begin(), found.samples.end()), samples);
    }
  }
}

// Each size field of a file set to values round the file's end and the type's limits; and
// bytes at random after a RIFF header. Whatever is found lies inside the file (Walk checks),
// and the sanitizers see no read past it.
TEST(WaveWalk, AnySizesAndAnyBytesStayInsideTheFile) {
  const Bytes file = Riff(Concat(
      {Chunk("LIST", Samples(3)), Chunk("fmt ", FmtBody(MONO16)), Chunk("data", Samples(10))}));
  const size_t sizeFields[] = {4, 16, 28, 52};
  const uint32_t values[] = {0,           1,           2,
                             3,           15,          16,
                             17,          18,          static_cast<uint32_t>(file.size()),
                             0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF7u,
                             0xFFFFFFF8u, 0xFFFFFFFFu};
  int found = 0;
  for (const size_t field : sizeFields) {
    for (const uint32_t value : values) {
      Bytes changed = file;
      for (int i = 0; i < 4; ++i) changed[field + i] = static_cast<uint8_t>(value >> (8 * i));
      game::WaveData out;
      found += Walk(changed, out) ? 1 : 0;
    }
  }
  EXPECT_GT(found, 0);  // some changes leave a file that is still accepted

  std::mt19937 random(7);
  const char* ids[] = {"fmt ", "data", "LIST", "RIFF"};
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = {'R', 'I', 'F', 'F'};
    audiotest::Append32(bytes, random() % 96);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    const int chunks = static_cast<int>(random() % 4);
    for (int c = 0; c < chunks; ++c) {
      const char* id = ids[random() % 4];
      bytes.insert(bytes.end(), id, id + 4);
      audiotest::Append32(bytes,
                          random() % 3 == 0 ? static_cast<uint32_t>(random()) : random() % 40);
      const size_t body = random() % 24;
      for (size_t i = 0; i < body; ++i) bytes.push_back(static_cast<uint8_t>(random()));
    }
    game::WaveData out;
    Walk(bytes, out);
  }
}

}  // namespace
