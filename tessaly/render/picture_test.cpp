// Pictures no larger than their box needs: rows made smaller by area
// means, each codec's smaller picture read back pixel by pixel, the sizes a
// picture is encoded at, and what passes through as it is.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/render/internal/base64.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/png_writer.h"
#include "tessaly/render/internal/row_scaler.h"
#include "tessaly/render/picture.h"
#include "tessaly/render/testdata/quarters.h"
#include "tessaly/render/testdata/raster_fixture.h"
#include "tessaly/render/testdata/rgba_pixels.h"

namespace tessaly::render {
namespace {

using internal::RowScaler;
using testing::read_png;
using testing::Rgba;

// Every row `scaler` gives for `rows` source rows of `row(y)`.
std::vector<std::vector<std::uint8_t>> scale(RowScaler& scaler, std::uint32_t rows,
                                             const std::function<std::vector<std::uint8_t>(std::uint32_t)>& row) {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::uint32_t y = 0; y < rows; ++y) {
    auto pushed = scaler.push(row(y), [&](std::span<const std::uint8_t> r) -> std::expected<void, std::string> {
      out.emplace_back(r.begin(), r.end());
      return {};
    });
    EXPECT_TRUE(pushed);
  }
  return out;
}

struct ScaleCase {
  const char* name;
  std::uint32_t from_width, from_height, to_width, to_height;
};

class RowScalerSizes : public ::testing::TestWithParam<ScaleCase> {};

// Whatever the ratio, every target row comes out once, and a picture of
// one grey stays that grey (the shares of every source pixel add up to 1).
TEST_P(RowScalerSizes, GivesEveryRowAndKeepsAPlainPicturePlain) {
  const ScaleCase& c = GetParam();
  RowScaler scaler(c.from_width, c.from_height, c.to_width, c.to_height, RowScaler::Gray);
  const auto rows = scale(scaler, c.from_height, [&](std::uint32_t) {
    return std::vector<std::uint8_t>(c.from_width, 77);
  });
  ASSERT_EQ(rows.size(), std::min(c.to_height, c.from_height));
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), std::min(c.to_width, c.from_width));
    for (std::uint8_t v : row) ASSERT_EQ(v, 77);
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, RowScalerSizes,
                         ::testing::Values(ScaleCase{"Half", 8, 8, 4, 4}, ScaleCase{"SevenToThree", 7, 7, 3, 3},
                                           ScaleCase{"Uneven", 1000, 300, 317, 7}, ScaleCase{"ToOne", 9, 5, 1, 1},
                                           ScaleCase{"Unchanged", 5, 4, 5, 4},
                                           ScaleCase{"NeverLarger", 3, 2, 30, 20}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RowScaler, EachPixelIsTheMeanOfTheAreaItCovers) {
  // 4 × 2 → 2 × 1: means of 2 × 2 blocks.
  RowScaler half(4, 2, 2, 1, RowScaler::Gray);
  const std::vector<std::vector<std::uint8_t>> source = {{0, 100, 200, 200}, {100, 200, 0, 0}};
  auto rows = scale(half, 2, [&](std::uint32_t y) { return source[y]; });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::uint8_t>{100, 100}));
  // 3 → 2: the middle pixel is shared half and half.
  RowScaler thirds(3, 1, 2, 1, RowScaler::Gray);
  rows = scale(thirds, 1, [](std::uint32_t) { return std::vector<std::uint8_t>{0, 90, 240}; });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::uint8_t>{30, 190}));
}

TEST(RowScaler, TransparentPixelsLendNoColour) {
  RowScaler scaler(2, 1, 1, 1, RowScaler::Rgba);
  const auto rows = scale(scaler, 1, [](std::uint32_t) {
    return std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 0};  // opaque red, transparent green
  });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

Rgba read_jpeg(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  Rgba out;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
    std::vector<std::uint8_t> row(std::size_t{out.width} * 3);
    while (info.output_scanline < info.output_height) {
      const std::uint32_t y = info.output_scanline;
      JSAMPROW rows[] = {row.data()};
      jpeg_read_scanlines(&info, rows, 1);
      for (std::uint32_t x = 0; x < out.width; ++x) {
        std::copy_n(&row[x * 3], 3, &out.pixels[(std::size_t{y} * out.width + x) * 4]);
      }
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return out;
}

using testing::quarter_colour;
using testing::quarters_jpeg;
using testing::quarters_png;

// The quarters found again in a picture of `width` × `height`, away from
// where they meet (JPEG's loss allowed for).
void expect_quarters(const Rgba& picture, std::uint32_t width, std::uint32_t height, int tolerance) {
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
    const auto x = static_cast<std::uint32_t>(fx * width);
    const auto y = static_cast<std::uint32_t>(fy * height);
    const auto want = quarter_colour(x, y, width, height);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture.at(x, y)[c], want[c], tolerance) << x << ", " << y;
  }
}

std::string uri_of(const std::vector<std::uint8_t>& bytes, RasterFormat format, PixelSize bound) {
  std::ostringstream quiet;
  auto uri = svg::internal::image_to_data_uri(bytes, format, DiagnosticSink(quiet, quiet), bound);
  EXPECT_TRUE(uri) << uri.error();
  return uri ? *uri : std::string();
}

// Each codec the renderer decodes with gives the smaller picture, with its
// content where it was: TIFF and JBIG2 (always re-encoded), large PNG and
// JPEG (into their own formats).
TEST(SmallerPicture, EachCodecKeepsThePictureInItsPlace) {
  const auto tif = testing::make_tiff({.width = 600, .height = 400, .rows_per_strip = 7},
                                      [](std::uint32_t y, std::vector<std::uint8_t>& row) {
                                        for (std::uint32_t x = 0; x < 600; ++x) {
                                          const auto c = quarter_colour(x, y, 600, 400);
                                          std::copy(c.begin(), c.end(), &row[x * 3]);
                                        }
                                      });
  std::ostringstream quiet;
  auto png = internal::tiff_to_png(tif, DiagnosticSink(quiet, quiet), {60, 50});
  ASSERT_TRUE(png) << png.error();
  expect_quarters(read_png(*png), 60, 50, 0);

  png = internal::png_to_smaller_png(quarters_png(2400, 2000), {240, 200});
  ASSERT_TRUE(png) << png.error();
  expect_quarters(read_png(*png), 240, 200, 0);

  const auto jpeg = internal::jpeg_to_smaller_jpeg(quarters_jpeg(2400, 2000), {300, 199});
  ASSERT_TRUE(jpeg) << jpeg.error();
  expect_quarters(read_jpeg(*jpeg), 300, 199, 12);

  // A 1-bit page keeps its shades of grey where it is made smaller.
  const std::size_t stride = 100 / 8 + 1;
  std::vector<std::uint8_t> bits(stride * 100, 0);
  for (std::uint32_t y = 0; y < 100; ++y) {
    for (std::uint32_t x = 0; x < 50; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  png = internal::jbig2_to_png(testing::make_jbig2(bits, 100, 100, true), {10, 10});
  ASSERT_TRUE(png) << png.error();
  const Rgba page = read_png(*png);
  ASSERT_EQ(page.width, 10u);
  EXPECT_EQ(page.at(2, 5)[0], 0);    // black left half
  EXPECT_EQ(page.at(7, 5)[0], 255);  // white right half
}

// What reaches the page as it is: pictures not larger than asked, PNG and
// JPEG no larger than kPassThroughPixels, a JPEG its Exif data turns, and
// formats the renderer does not decode.
TEST(SmallerPicture, WhatPassesThroughAsItIs) {
  const auto whole = [](const std::vector<std::uint8_t>& bytes, RasterFormat format) {
    std::string uri = "data:";
    uri += internal::mime_type(format);
    uri += ";base64,";
    internal::append_base64(uri, bytes);
    return uri;
  };
  const auto jpeg = quarters_jpeg(2400, 2000);
  EXPECT_EQ(uri_of(jpeg, RasterFormat::Jpeg, {2400, 2000}), whole(jpeg, RasterFormat::Jpeg));
  EXPECT_EQ(uri_of(jpeg, RasterFormat::Jpeg, {}), whole(jpeg, RasterFormat::Jpeg));
  const auto turned = quarters_jpeg(2400, 2000, 6);
  EXPECT_EQ(uri_of(turned, RasterFormat::Jpeg, {240, 200}), whole(turned, RasterFormat::Jpeg));
  const auto tif = testing::make_tiff({.width = 30, .height = 20}, [](std::uint32_t, std::vector<std::uint8_t>&) {});
  EXPECT_EQ(uri_of(tif, RasterFormat::Tiff, {300, 200}), uri_of(tif, RasterFormat::Tiff, {}));

  struct Row {
    const char* name;
    std::shared_ptr<Picture> picture;
    PixelSize bound;
    PixelSize size;
  };
  const auto bytes = [](std::vector<std::uint8_t> b) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(b));
  };
  const auto large_png = bytes(quarters_png(2400, 2000));
  const auto small_png = bytes(quarters_png(1000, 1000));
  const auto tiff = bytes(testing::make_tiff({.width = 300, .height = 200}, [](auto, auto&) {}));
  const Row rows[] = {
      {"large PNG in a small box", Picture::make(large_png, RasterFormat::Png), {240, 3000}, {240, 2000}},
      {"large PNG in a large box", Picture::make(large_png, RasterFormat::Png), {2400, 2000}, {}},
      {"large PNG in a box a little smaller", Picture::make(large_png, RasterFormat::Png), {1200, 1001}, {}},
      {"large PNG in a box a quarter as large", Picture::make(large_png, RasterFormat::Png), {1200, 1000},
       {1200, 1000}},
      {"small PNG in a small box", Picture::make(small_png, RasterFormat::Png), {10, 10}, {}},
      {"GIF", Picture::make(small_png, RasterFormat::Gif), {10, 10}, {}},
      {"TIFF in a small box", Picture::make(tiff, RasterFormat::Tiff), {30, 20}, {30, 20}},
      {"TIFF in a large box", Picture::make(tiff, RasterFormat::Tiff), {3000, 20}, {300, 20}},
      {"TIFF where no size is asked", Picture::make(tiff, RasterFormat::Tiff), {}, {}},
      {"bytes no codec reads", Picture::make(bytes({1, 2, 3}), RasterFormat::Png), {1, 1}, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.picture->size_for(row.bound), row.size) << row.name;
}

// A PNG or JPEG file that is mostly not pixels (2 MiB of chunks or
// segments a decoder passes over, beside 40 × 30 pixels) reaches the page
// encoded again from its pixels, at its own size where no smaller one is
// asked: a web view handed it whole pays for those bytes wherever it is
// drawn.
TEST(SmallerPicture, AFileMostlyNotPixelsIsEncodedAgainFromItsPixels) {
  const std::vector<std::uint8_t> filler(60'000, 0);
  std::vector<std::uint8_t> jpeg = quarters_jpeg(40, 30);
  std::vector<std::uint8_t> segments;
  while (segments.size() < (2u << 20)) {
    segments.insert(segments.end(), {0xFF, 0xE1, static_cast<std::uint8_t>((filler.size() + 2) >> 8),
                                     static_cast<std::uint8_t>(filler.size() + 2)});
    segments.insert(segments.end(), filler.begin(), filler.end());
  }
  jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());  // after SOI
  std::vector<std::uint8_t> png = quarters_png(40, 30);
  std::vector<std::uint8_t> chunk = {0, 0x20, 0, 0, 'z', 'z', 'Z', 'z'};  // ancillary, 2 MiB of zeros
  chunk.resize(chunk.size() + (2u << 20));
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after IHDR

  const auto encoded = [](const std::vector<std::uint8_t>& bytes, RasterFormat format) {
    return "data:" + std::string(internal::mime_type(format)) + ";base64," + internal::base64(bytes);
  };
  const auto jpeg_again = internal::jpeg_to_smaller_jpeg(jpeg, {40, 30});
  ASSERT_TRUE(jpeg_again) << jpeg_again.error();
  expect_quarters(read_jpeg(*jpeg_again), 40, 30, 12);
  const auto png_again = internal::png_to_smaller_png(png, {40, 30});
  ASSERT_TRUE(png_again) << png_again.error();
  expect_quarters(read_png(*png_again), 40, 30, 0);
  for (const PixelSize bound : {PixelSize{}, PixelSize{400, 300}}) {
    EXPECT_EQ(uri_of(jpeg, RasterFormat::Jpeg, bound), encoded(*jpeg_again, RasterFormat::Jpeg));
    EXPECT_EQ(uri_of(png, RasterFormat::Png, bound), encoded(*png_again, RasterFormat::Png));
  }
  EXPECT_LT(encoded(*jpeg_again, RasterFormat::Jpeg).size(), 10'000u);

  // Asked smaller, it is made smaller, however little it saves in pixels.
  const auto picture = Picture::make(std::make_shared<const std::vector<std::uint8_t>>(jpeg), RasterFormat::Jpeg);
  EXPECT_EQ(picture->size_for({400, 300}), PixelSize{});
  EXPECT_EQ(picture->size_for({39, 30}), (PixelSize{39, 30}));
  EXPECT_TRUE(internal::mostly_not_pixels(jpeg.size(), {40, 30}));
  EXPECT_FALSE(internal::mostly_not_pixels(jpeg.size(), {400, 400}));
  EXPECT_FALSE(internal::mostly_not_pixels(internal::kMostlyNotPixelsBytes, {1, 1}));
}

TEST(SmallerPicture, NeededPixelsAreTheBoxAtTheLargestZoom) {
  const RenderOptions options;  // 96 DPI, 400 %
  // 25.4 mm at 96 DPI is 96 pixels, 384 at 400 %; turned, the sides keep
  // their lengths.
  EXPECT_EQ(needed_pixels(Matrix::make(25.4, 0, 0, 12.7, 3, 4), options), (PixelSize{384, 192}));
  EXPECT_EQ(needed_pixels(Matrix::make(0, 25.4, -12.7, 0, 3, 4), options), (PixelSize{384, 192}));
  EXPECT_EQ(needed_pixels(Matrix::make(0.001, 0, 0, 0, 0, 0), options), (PixelSize{1, 1}));
  RenderOptions whole = options;
  whole.largest_zoom = 0;
  EXPECT_EQ(needed_pixels(Matrix::make(25.4, 0, 0, 12.7, 3, 4), whole), PixelSize{});
}

}  // namespace
}  // namespace tessaly::render
