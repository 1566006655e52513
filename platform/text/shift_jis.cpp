// Shift-JIS as Windows writes it: code page 932 keeps 0x5C a backslash and has the NEC and
// IBM rows, which plain SHIFT_JIS does not.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/text/font.h"

namespace platform::text {
namespace {

// A C library that does not know the code page by its number (musl, the browser build's) knows
// it as Shift-JIS, whose JIS rows hold every character the game writes.
iconv_t OpenCodePage(const char* to, const char* from) {
  const bool toCodePage = std::strcmp(to, "CP932") == 0;
  const iconv_t converter = iconv_open(to, from);
  if (converter != reinterpret_cast<iconv_t>(-1)) return converter;
  return toCodePage ? iconv_open("SHIFT_JIS", from) : iconv_open(to, "SHIFT_JIS");
}

iconv_t Converter() {
  static const iconv_t converter = OpenCodePage("UTF-32LE", "CP932");
  return converter;
}

void AppendUtf32Le(const char* bytes, size_t size, std::u32string& out) {
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const auto byte = [&](size_t k) {
      return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k]));
    };
    out.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  }
}

iconv_t Encoder() {
  static const iconv_t encoder = OpenCodePage("CP932", "UTF-8");
  return encoder;
}

}  // namespace

std::string EncodeShiftJis(std::string_view utf8) {
  std::string out;
  const iconv_t encoder = Encoder();
  if (utf8.empty() || encoder == reinterpret_cast<iconv_t>(-1)) return out;
  iconv(encoder, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());  // iconv does not write through it
  size_t inLeft = utf8.size();
  char buffer[512];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t result = iconv(encoder, &in, &inLeft, &o, &oLeft);
    const int error = errno;
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (result != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error != EILSEQ) break;  // EINVAL: a character cut off by the end
    // Not in the code page, or not UTF-8: skip the rest of this character.
    do {
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  return out;
}

std::u32string DecodeShiftJis(const char* text, size_t size) {
  std::u32string out;
  if (text == nullptr || size == 0) return out;
  const iconv_t converter = Converter();
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII is certain.
    for (size_t i = 0; i < size; ++i) {
      if (static_cast<unsigned char>(text[i]) < 0x80)
        out.push_back(static_cast<unsigned char>(text[i]));
    }
    return out;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // nothing carried over from the last text
  char* in = const_cast<char*>(text);                    // iconv does not write through it
  size_t inLeft = size;
  char buffer[512];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &o, &oLeft);
    const int error = errno;
    AppendUtf32Le(buffer, static_cast<size_t>(o - buffer), out);
    if (result != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error != EILSEQ) break;  // EINVAL: a lead byte cut off by the end
    ++in;
    --inLeft;
  }
  return out;
}

}  // namespace platform::text
