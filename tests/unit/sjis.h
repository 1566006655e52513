#pragma once
// Shift-JIS (code page 932) of readable text, through the C library's converter, so tests
// state the game's Japanese texts as they read and check the bytes the game holds.
#include <iconv.h>

#include <stdexcept>
#include <string>

namespace testsupport {

inline std::string Sjis(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in = utf8;
  std::string out(in.size() * 2 + 1, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1)) throw std::runtime_error("not convertible: " + utf8);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace testsupport
