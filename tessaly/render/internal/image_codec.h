// File: image_codec.h
//
// What a picture is and how a page document embeds it: the format read from
// the bytes (`document::picture_signature`) or, failing that, from the
// resource's format text, TIFF turned into PNG, and the data URI.
//
//   std::optional<RasterFormat> format = render::classify_image(bytes, "jpg");
//   if (!format) { /* JPEG 2000 and the like: drawn as nothing */ }
//   auto uri = svg::image_to_data_uri(bytes, *format);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/diagnostic_sink.h"
#include "tessaly/render/cached_image.h"

namespace tessaly::render::internal {

// format_from_text()
//
// The raster format of a resource's format text, compared without letter
// case: png, jpg, jpeg, bmp, tif, tiff, gif, webp; anything else and no text
// give Png.
RasterFormat format_from_text(std::optional<std::string_view> format);

// classify_image()
//
// The format a picture is embedded as: the kind its bytes name when they
// name a drawable one (JBIG2 is re-encoded); else, for bytes without a known
// signature, the format text ("jb2" and "jbig2" name a bare JBIG2 segment
// stream). None for a picture no browser can show (JPEG 2000, or a format
// text "jp2", "j2k").
std::optional<RasterFormat> classify_image(std::span<const std::uint8_t> bytes,
                                           std::optional<std::string_view> format);

// tiff_to_png()
//
// Decodes a TIFF picture held in memory and encodes it as PNG, a strip (or
// a row of tiles) at a time, or row by row where a strip is too large, so
// memory does not grow with the picture; made smaller on the way to at
// most `bound` a side ({0, 0}: its own size). Fails with "解码失败: " or
// "编码失败: " and the decoder's or encoder's message; a picture over
// `limits::kMaxImagePixels` fails before anything is allocated for it.
// Writes its conversion line on the sink's output.
std::expected<std::vector<std::uint8_t>, std::string> tiff_to_png(
    std::span<const std::uint8_t> bytes, const DiagnosticSink& sink = DiagnosticSink::standard(),
    PixelSize bound = {});

// jbig2_to_png()
//
// Decodes the first page of a JBIG2 picture (a file with its header and
// global segments, or a bare segment stream) and encodes it as a 1-bit
// grey PNG (8-bit grey when made smaller to `bound`). Fails like
// `tiff_to_png`; the decoder's memory is bounded and a page over
// `limits::kMaxImagePixels` fails.
std::expected<std::vector<std::uint8_t>, std::string> jbig2_to_png(
    std::span<const std::uint8_t> bytes, PixelSize bound = {});

// png_to_smaller_png()
//
// A PNG picture decoded row by row and encoded again at most `bound` a
// side: a picture that passes through whole otherwise. Fails with
// "解码失败: " or "编码失败: " and the codec's message, also for an interlaced
// PNG (which cannot be read a row at a time) and one over
// `limits::kMaxImagePixels`.
std::expected<std::vector<std::uint8_t>, std::string> png_to_smaller_png(
    std::span<const std::uint8_t> bytes, PixelSize bound);

// jpeg_to_smaller_jpeg()
//
// A JPEG picture decoded row by row (by the decoder's own reduced scales
// first, as far as they stay above `bound`) and encoded again as JPEG at
// most `bound` a side. Fails like `png_to_smaller_png`, also for a picture
// that needs more decoder memory than a bounded budget (a large
// progressive JPEG) and for one whose Exif data turns it (which a browser
// would apply to the original).
std::expected<std::vector<std::uint8_t>, std::string> jpeg_to_smaller_jpeg(
    std::span<const std::uint8_t> bytes, PixelSize bound);

// mostly_not_pixels()
//
// Whether a PNG or JPEG file of `bytes` bytes whose pixels are `own` holds
// mostly something else than its pixels (segments or chunks a decoder
// passes over): over `kMostlyNotPixelsBytes` and over
// `kMostlyNotPixelsPerPixel` bytes a pixel, more than any encoding of
// pixels takes. Such a file reaches a page encoded again from its pixels:
// a web view handed the file whole pays for every byte of it at every
// place the page draws it.
inline constexpr std::size_t kMostlyNotPixelsBytes = 1u << 20;
inline constexpr std::uint64_t kMostlyNotPixelsPerPixel = 16;
bool mostly_not_pixels(std::size_t bytes, PixelSize own);

// picture_size()
//
// The size a picture's header gives: PNG, JPEG and TIFF; {0, 0} for other
// formats and for a header that does not read.
PixelSize picture_size(std::span<const std::uint8_t> bytes, RasterFormat format);
PixelSize tiff_size(std::span<const std::uint8_t> bytes);

// is_solid()
//
// Whether every pixel of the picture is either fully opaque or fully
// transparent, so that drawing it again over itself changes nothing: JPEG
// and JBIG2 always; PNG and TIFF when they carry no alpha, or (PNG) every
// alpha is full or none, which takes decoding it; false for what cannot be
// told (GIF, BMP, WebP, bytes that do not read).
bool is_solid(std::span<const std::uint8_t> bytes, RasterFormat format);
bool png_is_solid(std::span<const std::uint8_t> bytes);
bool tiff_is_solid(std::span<const std::uint8_t> bytes);

// The MIME type of a picture embedded in the given format ("image/png" for
// Tiff and Jbig2, which are embedded after re-encoding).
std::string_view mime_type(RasterFormat format);

}  // namespace tessaly::render::internal

namespace tessaly::render::svg::internal {

// image_to_data_uri()
//
// "data:", the MIME type, ";base64," and the base64 text of the bytes; a
// TIFF picture (writing the conversion lines on the sink's output) or a
// JBIG2 picture is re-encoded as PNG first, and fails with "解码失败: " or
// "编码失败: " and the codec's message. With a `bound` smaller than the
// picture, a TIFF or JBIG2 picture is made smaller to at most `bound` a
// side; so is a PNG or JPEG (into its own format) where its codec can,
// else it passes through whole. A PNG or JPEG that is mostly not pixels
// (`mostly_not_pixels`) is encoded again from its pixels, at its own size
// too, where its codec can.
std::expected<std::string, std::string> image_to_data_uri(
    std::span<const std::uint8_t> bytes, render::RasterFormat format,
    const DiagnosticSink& sink = DiagnosticSink::standard(), render::PixelSize bound = {});

}  // namespace tessaly::render::svg::internal
