// File: small_jpeg.h
//
// Test support: a real JPEG of 4 × 4 grey pixels, with an APP1 segment of
// `app1_bytes` ('e' each, at most 65,533) before its frame when asked, so
// that its header runs on past the first bytes a reader looks at.
//
//   std::vector<std::uint8_t> jpeg = testing::small_jpeg(60'000);
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tessaly/render/testdata/raster_fixture.h"

namespace tessaly::document::testing {

inline std::vector<std::uint8_t> small_jpeg(std::size_t app1_bytes = 0) {
  render::testing::JpegSpec spec{.width = 4, .height = 4, .components = 1};
  if (app1_bytes > 0) spec.app1.emplace_back(app1_bytes, 'e');
  return render::testing::make_jpeg(spec, [](std::uint32_t, std::vector<std::uint8_t>& row) {
    std::fill(row.begin(), row.end(), 90);
  });
}

}  // namespace tessaly::document::testing
