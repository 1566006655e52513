// libpng's simplified API does the chunk and zlib work; here the texels are only reordered
// between our ARGB words and the RGBA bytes of the file, byte by byte, so that the result
// does not depend on the host's byte order.
#include "platform/image/png.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "durable/durable_file.h"

namespace platform::image {
namespace {

// Far beyond any frame or preview of ours; stops a crafted header from asking for gigabytes.
constexpr uint64_t MAX_PNG_TEXELS = uint64_t(1) << 24;

png_image EmptyPngImage() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return image;
}

bool Writable(const Image& image) {
  return image.width != 0 && image.height != 0 &&
         image.argb.size() == size_t(image.width) * image.height;
}

std::vector<uint8_t> RgbaOf(const Image& image) {
  std::vector<uint8_t> rgba;
  rgba.reserve(image.argb.size() * 4);
  for (const uint32_t t : image.argb)
    rgba.insert(rgba.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)});
  return rgba;
}

png_image PngImageOf(const Image& image) {
  png_image png = EmptyPngImage();
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  return png;
}

}  // namespace

bool WritePng(const char* path, const Image& image, std::string* error) {
  const auto fail = [error](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  if (!path) return fail("no file name");
  if (!Writable(image)) return fail("no image");
  std::vector<uint8_t> bytes;
  if (!EncodePng(image, bytes)) return fail("cannot encode the image");
  // Not libpng's own file writer: on a failure it removes the file it was given, whatever that
  // was, and a file cut short would be left where the old one stood.
  if (const int fault = durable::ReplaceFile(path, bytes)) return fail(durable::ErrorText(fault));
  return true;
}

bool EncodePng(const Image& image, std::vector<uint8_t>& bytes) {
  if (!Writable(image)) return false;
  const std::vector<uint8_t> rgba = RgbaOf(image);
  png_image png = PngImageOf(image);
  // The first call only measures.
  png_alloc_size_t size = 0;
  bool encoded = png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr) != 0;
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
    bytes.resize(encoded ? size : 0);
  }
  png_image_free(&png);
  return encoded;
}

bool ReadPng(const char* path, Image& out, std::string* error) {
  png_image png = EmptyPngImage();
  const auto fail = [&](const char* reason) {
    if (error) *error = png.message[0] ? png.message : reason;
    png_image_free(&png);
    return false;
  };
  if (!path) return fail("no file name");
  if (!png_image_begin_read_from_file(&png, path)) return fail("cannot read the file");
  if (uint64_t(png.width) * png.height > MAX_PNG_TEXELS) {
    png.message[0] = '\0';
    return fail("image too large");
  }

  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
    return fail("cannot decode the image");

  Image image;
  image.width = png.width;
  image.height = png.height;
  image.argb.resize(size_t(png.width) * png.height);
  for (size_t i = 0; i < image.argb.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    image.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  out = std::move(image);
  return true;
}

}  // namespace platform::image
