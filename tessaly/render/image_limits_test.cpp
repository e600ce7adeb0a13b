// The largest picture the renderer decodes: a TIFF of `limits::kMaxImagePixels`
// pixels is decoded (these fixtures hold no pixel data, so decoding then
// fails on the missing data), one pixel more is refused by its size before
// anything is decoded.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"

using tessaly::render::internal::tiff_to_png;

namespace tessaly::render {
namespace {

// A little-endian TIFF header of an 8-bit grey picture of `width` by
// `height` pixels in one uncompressed strip, and no pixel data.
std::vector<std::uint8_t> tiff_without_pixels(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  struct Tag {
    std::uint16_t id, type;
    std::uint32_t value;
  };
  const std::uint32_t data_at = 8 + 2 + 9 * 12 + 4;
  const Tag tags[] = {
      {256, 4, width},  {257, 4, height}, {258, 3, 8},          {259, 3, 1},
      {262, 3, 1},      {273, 4, data_at}, {277, 3, 1},         {278, 4, height},
      {279, 4, static_cast<std::uint32_t>(std::uint64_t{width} * height)},
  };
  put16(9);
  for (const Tag& tag : tags) {
    put16(tag.id);
    put16(tag.type);
    put32(1);
    if (tag.type == 3) {
      put16(tag.value);
      put16(0);
    } else {
      put32(tag.value);
    }
  }
  put32(0);
  return out;
}

TEST(ImageLimitsTest, DecodesAPictureAtThePixelCapAndRefusesOnePixelMore) {
  constexpr std::uint32_t kWidth = 10'000;
  static_assert(limits::kMaxImagePixels % kWidth == 0);
  constexpr auto kHeight = static_cast<std::uint32_t>(limits::kMaxImagePixels / kWidth);

  auto at = tiff_to_png(tiff_without_pixels(kWidth, kHeight));
  ASSERT_FALSE(at);  // no pixel data
  EXPECT_EQ(at.error().find("picture too large"), std::string::npos) << at.error();

  auto past = tiff_to_png(tiff_without_pixels(kWidth + 1, kHeight));
  ASSERT_FALSE(past);
  EXPECT_NE(past.error().find("picture too large"), std::string::npos) << past.error();
}

}  // namespace
}  // namespace tessaly::render
