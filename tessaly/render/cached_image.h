// File: cached_image.h
//
// A picture ready to draw: its bytes (shared with the loaded resource, never
// copied), its format, and what writes its data URIs (`Picture`), made once
// when the picture enters the renderer's image cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tessaly/content/shared.h"

namespace tessaly::render {

// RasterFormat: the encoding of a picture handed to `draw_image`.
enum class RasterFormat : std::uint8_t {
  Png,
  Jpeg,
  Bmp,
  Tiff,
  Gif,
  WebP,
  Jbig2,  // re-encoded as PNG: no browser shows it
};

// PixelSize: a picture's size in pixels; {0, 0} where no size is known or
// asked.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Picture;

struct CachedImage {
  SharedBytes data;
  RasterFormat format = RasterFormat::Png;
  std::shared_ptr<Picture> picture;  // its data URIs; null: nothing to draw
  bool stand_in = false;     // no file to draw: none named, or missing from the package
  bool undecodable = false;  // no decoder reads it: nothing to draw

  friend bool operator==(const CachedImage&, const CachedImage&) = default;
};

}  // namespace tessaly::render
