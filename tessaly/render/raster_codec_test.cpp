// Pictures no browser shows, re-encoded as PNG: TIFF in bands of strips or
// row by row, JBIG2 files and bare segment streams; what each must refuse.
// Every fixture is made here (raster_fixture.h); the PNG is read back and
// compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/testdata/raster_fixture.h"
#include "tessaly/render/testdata/rgba_pixels.h"

using tessaly::render::internal::jbig2_to_png;
using tessaly::render::internal::tiff_to_png;

namespace tessaly::render {
namespace {

using testing::make_jbig2;
using testing::make_tiff;
using testing::read_png;
using testing::Rgba;
using testing::TiffSpec;

// A 1-bit picture with a filled 7 by 7 square (a QR code's finder) at the
// top left, a diagonal line and a white rest.
std::vector<std::uint8_t> marks(std::uint32_t width, std::uint32_t height) {
  const std::size_t stride = (width + 7) / 8;
  std::vector<std::uint8_t> rows(stride * height, 0);
  const auto set = [&](std::uint32_t x, std::uint32_t y) {
    rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  };
  for (std::uint32_t y = 0; y < 7 && y < height; ++y) {
    for (std::uint32_t x = 0; x < 7 && x < width; ++x) set(x, y);
  }
  for (std::uint32_t i = 10; i < std::min(width, height); ++i) set(i, i);
  return rows;
}

bool black_in_marks(std::uint32_t x, std::uint32_t y) {
  return (x < 7 && y < 7) || (x >= 10 && x == y);
}

void expect_marks(const Rgba& png, std::uint32_t width, std::uint32_t height) {
  ASSERT_EQ(png.width, width);
  ASSERT_EQ(png.height, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      ASSERT_EQ(png.red(x, y), black_in_marks(x, y) ? 0 : 255) << x << ", " << y;
    }
  }
}

TEST(Jbig2ToPng, DecodesFilesAndBareSegmentStreams) {
  for (const bool file : {true, false}) {
    SCOPED_TRACE(file ? "file" : "segment stream");
    const auto jb2 = make_jbig2(marks(37, 21), 37, 21, file);
    auto png = jbig2_to_png(jb2);
    ASSERT_TRUE(png) << png.error();
    expect_marks(read_png(*png), 37, 21);
  }
}

TEST(Jbig2ToPng, RefusesWhatItCannotDecodeWithinItsBounds) {
  auto jb2 = make_jbig2(marks(37, 21), 37, 21, true);
  jb2.resize(40);  // cut inside the region
  auto cut = jbig2_to_png(jb2);
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().starts_with("解码失败: ")) << cut.error();

  // A page of 200,000 by 200,000 pixels (5 GB of bits) is refused by the
  // decoder's budget, before any row is drawn.
  std::vector<std::uint8_t> huge = {0x97, 'J', 'B', '2', '\r', '\n', 0x1A, '\n', 0x01};
  testing::put32(huge, 1);
  std::vector<std::uint8_t> info;
  testing::put32(info, 200'000);
  testing::put32(info, 200'000);
  testing::put32(info, 0);
  testing::put32(info, 0);
  info.insert(info.end(), {0, 0, 0});
  testing::segment(huge, 0, 48, 1, info);
  testing::segment(huge, 1, 49, 1, {});
  auto refused = jbig2_to_png(huge);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("解码失败: ")) << refused.error();

  EXPECT_FALSE(jbig2_to_png(std::vector<std::uint8_t>{}));
}

// TIFF pictures in the layouts producers write, each through the path its
// strips take: bands of strips for strips that fit, row by row for a strip
// too large to decode at once.
TEST(TiffToPng, ConvertsEveryLayoutBandByBandOrRowByRow) {
  struct Case {
    std::string name;
    TiffSpec spec;
  };
  const Case cases[] = {
      {"rgb in strips of 16 rows",
       {.width = 300, .height = 70, .rows_per_strip = 16}},
      {"rgb in one strip",
       {.width = 300, .height = 70}},
      {"grey, white is zero",
       {.width = 64, .height = 40, .samples = 1, .photometric = PHOTOMETRIC_MINISWHITE}},
      {"bilevel fax in one strip too large for a band",
       {.width = 4200, .height = 4100, .samples = 1, .bits = 1,
        .photometric = PHOTOMETRIC_MINISWHITE, .compression = COMPRESSION_CCITTFAX4}},
      {"grey in one strip too large for a band",
       {.width = 4200, .height = 4100, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TiffSpec& s = c.spec;
    // Dark where x + y is a multiple of 7, else light; RGB varies by channel.
    const auto dark = [](std::uint32_t x, std::uint32_t y) { return (x + y) % 7 == 0; };
    const auto tif = make_tiff(s, [&](std::uint32_t y, std::vector<std::uint8_t>& row) {
      for (std::uint32_t x = 0; x < s.width; ++x) {
        if (s.bits == 1) {
          if (dark(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        } else if (s.samples == 1) {
          const bool black_is_zero = s.photometric == PHOTOMETRIC_MINISBLACK;
          row[x] = dark(x, y) == black_is_zero ? 20 : 235;
        } else {
          row[x * 3] = dark(x, y) ? 10 : 200;
          row[x * 3 + 1] = static_cast<std::uint8_t>(y);
          row[x * 3 + 2] = static_cast<std::uint8_t>(x);
        }
      }
    });
    ::testing::internal::CaptureStdout();
    auto png = tiff_to_png(tif);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(png) << png.error();
    const Rgba out = read_png(*png);
    ASSERT_EQ(out.width, s.width);
    ASSERT_EQ(out.height, s.height);
    for (std::uint32_t y = 0; y < s.height; y += (s.height > 100 ? 37 : 1)) {
      for (std::uint32_t x = 0; x < s.width; x += (s.width > 300 ? 41 : 1)) {
        if (s.samples == 3) {
          ASSERT_EQ(out.red(x, y), dark(x, y) ? 10 : 200) << x << ", " << y;
          ASSERT_EQ(out.green(x, y), y & 0xFF);
          ASSERT_EQ(out.blue(x, y), x & 0xFF);
        } else {
          const bool black = out.red(x, y) < 128;
          ASSERT_EQ(black, dark(x, y)) << x << ", " << y;
        }
      }
    }
  }
}

TEST(TiffToPng, RefusesAPictureOverThePixelLimitBeforeDecodingIt) {
  const std::uint32_t side = 10'001;  // just over 10^8 pixels
  static_assert(std::uint64_t{10'000} * 10'000 == limits::kMaxImagePixels);
  const auto tif = make_tiff({.width = side, .height = side, .samples = 1, .bits = 1,
                              .photometric = PHOTOMETRIC_MINISWHITE,
                              .compression = COMPRESSION_CCITTFAX4},
                             [](std::uint32_t, std::vector<std::uint8_t>&) {});
  auto png = tiff_to_png(tif);
  ASSERT_FALSE(png);
  EXPECT_EQ(png.error(), "解码失败: picture too large");
}

}  // namespace
}  // namespace tessaly::render
