// File: cached_image.h
//
// A picture ready to draw: its bytes (shared with the loaded resource, never
// copied), its format, and the data URI the page document embeds, built once
// when the picture enters the renderer's image cache.
#pragma once

#include <cstdint>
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

struct CachedImage {
  SharedBytes data;
  RasterFormat format = RasterFormat::Png;
  std::string data_uri;  // "data:<type>;base64,…"
  bool stand_in = false;     // no file to draw: none named, or missing from the package
  bool undecodable = false;  // re-encoding failed: no browser shows what is left

  friend bool operator==(const CachedImage&, const CachedImage&) = default;
};

}  // namespace tessaly::render
