// File: image_codec.h
//
// What a picture is and how a page document embeds it: the format read from
// the bytes (or, failing that, from the resource's format text), TIFF turned
// into PNG, and the data URI.
//
//   std::optional<RasterFormat> format = render::classify_image(bytes, "jpg");
//   if (!format) { /* JBIG2 and the like: drawn as nothing */ }
//   auto uri = svg::image_to_data_uri(bytes, *format);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/render/cached_image.h"

namespace tessaly::render {

// SniffedImage: what the first bytes of a picture say it is.
enum class SniffedImage : std::uint8_t {
  Unknown,   // the bytes carry no known signature
  Png,
  Jpeg,
  Bmp,
  Tiff,
  Gif,
  WebP,
  Jbig2,     // no browser shows it
  Jpeg2000,  // no browser we serve shows it
};

// sniff_image()
//
// The picture kind its signature bytes name.
SniffedImage sniff_image(std::span<const std::uint8_t> bytes);

// format_from_text()
//
// The raster format of a resource's format text, compared without letter
// case: png, jpg, jpeg, bmp, tif, tiff, gif, webp; anything else and no text
// give Png.
RasterFormat format_from_text(std::optional<std::string_view> format);

// classify_image()
//
// The format a picture is embedded as: the kind its bytes name when they
// name a drawable one; else, for bytes without a known signature, the format
// text. None for a picture no browser can show (JBIG2, JPEG 2000, or a format
// text "jb2", "jbig2", "jp2", "j2k").
std::optional<RasterFormat> classify_image(std::span<const std::uint8_t> bytes,
                                           std::optional<std::string_view> format);

// tiff_to_png()
//
// Decodes a TIFF picture held in memory and encodes it as PNG. Fails with
// the decoder's or encoder's message; a picture over
// `limits::kMaxImagePixels` fails before anything is allocated for it.
std::expected<std::vector<std::uint8_t>, std::string> tiff_to_png(
    std::span<const std::uint8_t> bytes);

// The MIME type of a picture embedded in the given format ("image/png" for
// Tiff, which is embedded after re-encoding).
std::string_view mime_type(RasterFormat format);
// The MIME type of the unconverted bytes, used when re-encoding failed.
std::string_view fallback_mime_type(RasterFormat format);

}  // namespace tessaly::render

namespace tessaly::svg {

// image_to_data_uri()
//
// "data:", the MIME type, ";base64," and the base64 text of the bytes; a
// TIFF picture is re-encoded as PNG first (printing the conversion lines),
// and fails with "解码失败: " or "编码失败: " and the codec's message.
std::expected<std::string, std::string> image_to_data_uri(std::span<const std::uint8_t> bytes,
                                                          render::RasterFormat format);

}  // namespace tessaly::svg
