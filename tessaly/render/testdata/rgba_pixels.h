// Test support: a picture read back into 8-bit RGBA pixels, to compare
// what the codecs wrote pixel by pixel.
//
//   testing::Rgba picture = testing::read_png(png_bytes);
//   EXPECT_EQ(picture.red(3, 4), 255);
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace tessaly::render::testing {

struct Rgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // 4 bytes each, row by row

  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &pixels[(std::size_t{y} * width + x) * 4]; }
  std::uint8_t red(std::uint32_t x, std::uint32_t y) const { return at(x, y)[0]; }
  std::uint8_t green(std::uint32_t x, std::uint32_t y) const { return at(x, y)[1]; }
  std::uint8_t blue(std::uint32_t x, std::uint32_t y) const { return at(x, y)[2]; }
};

// The pixels of a PNG file; empty when it does not read.
inline Rgba read_png(const std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return out;
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) out = {};
  return out;
}

}  // namespace tessaly::render::testing
