// File: quarters.h
//
// Real pictures for the tests: a picture in four quarters (red, green,
// blue, white), as PNG or JPEG, of any size.
//
//   auto png = tessaly::render::testing::quarters_png(20, 10);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tessaly/render/internal/png_writer.h"
#include "tessaly/render/testdata/raster_fixture.h"

namespace tessaly::render::testing {

// A picture in four quarters (red, green, blue, white) to find again after
// it is made smaller.
inline std::array<std::uint8_t, 3> quarter_colour(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                  std::uint32_t height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (!right && !bottom) return {255, 0, 0};
  if (right && !bottom) return {0, 255, 0};
  if (!right) return {0, 0, 255};
  return {255, 255, 255};
}

inline std::vector<std::uint8_t> quarters_png(std::uint32_t width, std::uint32_t height) {
  auto png = render::internal::PngWriter::start(width, height, render::internal::PngWriter::Rgb8);
  std::vector<std::uint8_t> row(png->row_bytes());
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto c = quarter_colour(x, y, width, height);
      std::copy(c.begin(), c.end(), &row[x * 3]);
    }
    EXPECT_TRUE(png->write_row(row));
  }
  return *png->finish();
}

// A JPEG of the quarters; with `orientation`, an Exif segment saying so.
inline std::vector<std::uint8_t> quarters_jpeg(std::uint32_t width, std::uint32_t height, int orientation = 0) {
  JpegSpec spec{.width = width, .height = height};
  if (orientation) {
    // "Exif\0\0", a little-endian TIFF header, one directory of one entry.
    spec.app1.push_back({'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0,
                         0, 0, 0, 0});
  }
  return make_jpeg(spec, [&](std::uint32_t y, std::vector<std::uint8_t>& row) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto c = quarter_colour(x, y, width, height);
      std::copy(c.begin(), c.end(), &row[x * 3]);
    }
  });
}

}  // namespace tessaly::render::testing
