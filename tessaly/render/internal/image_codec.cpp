/*
 * Works out how a picture is embedded in a page document and builds its data URI. `classify_image`
 * picks the format, trusting the byte signature over the resource's format text. `picture_size`
 * reads the pixel size from a PNG, JPEG or TIFF header. `smaller_pass_through` uses that size to
 * decide whether a PNG or JPEG is re-encoded smaller. `image_to_data_uri` then re-encodes TIFF and
 * JBIG2 as PNG, takes a smaller PNG or JPEG when one is made, and otherwise base64-encodes the
 * bytes unchanged.
 */
#include "tessaly/render/internal/image_codec.h"

#include <cstring>
#include <optional>
#include <ostream>

#include "tessaly/document/picture_signature.h"
#include "tessaly/render/internal/base64.h"

namespace tessaly::render::internal {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature,
                 std::size_t at = 0) {
  // A span too short to hold the signature at offset `at` gives false, so the comparison never
  // reads past the end.
  if (bytes.size() < at + signature.size()) return false;
  return std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

// Lowercases only ASCII A–Z; every other byte, including non-ASCII, is left as it is.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Both a missing text and an unrecognised one give Png; for example "JPEG" lowers to "jpeg" and
// gives Jpeg.
RasterFormat format_from_text(std::optional<std::string_view> format) {
  if (!format) return RasterFormat::Png;
  const std::string text = lower(*format);
  if (text == "jpg" || text == "jpeg") return RasterFormat::Jpeg;
  if (text == "bmp") return RasterFormat::Bmp;
  if (text == "tif" || text == "tiff") return RasterFormat::Tiff;
  if (text == "gif") return RasterFormat::Gif;
  if (text == "webp") return RasterFormat::WebP;
  if (document::names_jbig2_stream(text)) return RasterFormat::Jbig2;
  return RasterFormat::Png;
}

// The signature decides whenever it is known, so PNG bytes labelled "jpg" are still classified as
// Png.
std::optional<RasterFormat> classify_image(std::span<const std::uint8_t> bytes,
                                           std::optional<std::string_view> format) {
  switch (document::picture_signature(bytes)) {
    case document::PictureSignature::Png: return RasterFormat::Png;
    case document::PictureSignature::Jpeg: return RasterFormat::Jpeg;
    case document::PictureSignature::Bmp: return RasterFormat::Bmp;
    case document::PictureSignature::Tiff: return RasterFormat::Tiff;
    case document::PictureSignature::Gif: return RasterFormat::Gif;
    case document::PictureSignature::WebP: return RasterFormat::WebP;
    case document::PictureSignature::Jbig2: return RasterFormat::Jbig2;
    case document::PictureSignature::Jpeg2000: return std::nullopt;
    case document::PictureSignature::Unknown: break;
  }
  // Reached only for an Unknown signature; the format text is consulted only here.
  if (format) {
    const std::string text = lower(*format);
    if (text == "jp2" || text == "j2k") return std::nullopt;
  }
  return format_from_text(format);
}

namespace {

// Reads `count` bytes (at most 4) as a big-endian number; for example 0x01 0x02 gives 258. The
// caller must check that `at + count` lies within the span.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < count; ++i) v = (v << 8) | bytes[at + i];
  return v;
}

// The size in a JPEG's first frame header (any SOF marker); {0, 0} when the
// markers before it do not read.
PixelSize jpeg_size(std::span<const std::uint8_t> bytes) {
  // Starts past the two-byte SOI marker, which `picture_size` checks before calling.
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) return {};
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // TEM and RST0–RST7 are standalone markers with no length field, so only the two marker bytes
    // are skipped.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const std::uint32_t length = big_endian(bytes, at + 2, 2);
    if (length < 2) return {};
    // SOF0–SOF15, leaving out C4 (DHT), C8 and CC (DAC), which share that range but carry no frame
    // header.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 9 > bytes.size()) return {};
      // Height sits at at+5 and width at at+7, after the length and the precision byte; the result
      // is ordered width, height.
      return {big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)};
    }
    if (marker == 0xDA || marker == 0xD9) return {};  // scan data before any frame header
    // The segment length counts its own two bytes but not the marker's.
    at += 2 + length;
  }
  return {};
}

}  // namespace

PixelSize picture_size(std::span<const std::uint8_t> bytes, RasterFormat format) {
  using namespace std::string_view_literals;
  switch (format) {
    case RasterFormat::Png:
      // Needs the 8-byte signature, the chunk length, "IHDR" at offset 12, then width at 16 and
      // height at 20.
      if (bytes.size() < 24 || !starts_with(bytes, "IHDR"sv, 12)) return {};
      return {big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)};
    case RasterFormat::Jpeg:
      if (!starts_with(bytes, "\xFF\xD8"sv)) return {};
      return jpeg_size(bytes);
    case RasterFormat::Tiff: return tiff_size(bytes);
    case RasterFormat::Bmp:
    case RasterFormat::Gif:
    case RasterFormat::WebP:
    case RasterFormat::Jbig2: break;
  }
  return {};
}

// Uses integer division. For example, a 2 MiB file of 100×100 pixels gives 209 bytes a pixel,
// which exceeds 16, so the result is true. A zero-pixel size gives false.
bool mostly_not_pixels(std::size_t bytes, PixelSize own) {
  const std::uint64_t pixels = std::uint64_t{own.width} * own.height;
  return pixels > 0 && bytes > kMostlyNotPixelsBytes && bytes / pixels > kMostlyNotPixelsPerPixel;
}

bool is_solid(std::span<const std::uint8_t> bytes, RasterFormat format) {
  switch (format) {
    case RasterFormat::Jpeg:
    case RasterFormat::Jbig2: return true;
    case RasterFormat::Png: return png_is_solid(bytes);
    case RasterFormat::Tiff: return tiff_is_solid(bytes);
    case RasterFormat::Bmp:
    case RasterFormat::Gif:
    case RasterFormat::WebP: break;
  }
  return false;
}

std::string_view mime_type(RasterFormat format) {
  switch (format) {
    case RasterFormat::Jpeg: return "image/jpeg";
    case RasterFormat::Bmp: return "image/bmp";
    case RasterFormat::Gif: return "image/gif";
    case RasterFormat::WebP: return "image/webp";
    case RasterFormat::Png:
    case RasterFormat::Tiff:
    case RasterFormat::Jbig2: break;
  }
  // Png, Tiff and Jbig2 all end here, because Tiff and Jbig2 are embedded after being re-encoded
  // as PNG.
  return "image/png";
}

}  // namespace tessaly::render::internal

namespace tessaly::render::svg::internal {

namespace {

// The picture made smaller to `bound` by its own format's codec, or
// encoded again at its own size when it is mostly not pixels; none when
// neither is so, or the codec cannot read it.
std::optional<std::vector<std::uint8_t>> smaller_pass_through(std::span<const std::uint8_t> bytes,
                                                              render::RasterFormat format, render::PixelSize bound) {
  if (format != render::RasterFormat::Png && format != render::RasterFormat::Jpeg) return std::nullopt;
  const render::PixelSize own = render::internal::picture_size(bytes, format);
  // A zero width means the header did not read, and the bytes then pass through unchanged.
  if (own.width == 0) return std::nullopt;
  // A bound side of 0 means no limit. When neither side is smaller, the picture is re-encoded at
  // its own size only if it is mostly not pixels. For example, a bound of {800, 0} against an own
  // size of {1000, 600} is smaller in width, so the picture is shrunk.
  if ((bound.width == 0 || bound.width >= own.width) && (bound.height == 0 || bound.height >= own.height)) {
    if (!render::internal::mostly_not_pixels(bytes.size(), own)) return std::nullopt;
    bound = own;
  }
  auto smaller = format == render::RasterFormat::Png ? render::internal::png_to_smaller_png(bytes, bound)
                                                     : render::internal::jpeg_to_smaller_jpeg(bytes, bound);
  // The codec's error message is dropped here, and the caller embeds the original bytes instead.
  if (!smaller) return std::nullopt;
  return std::move(*smaller);
}

}  // namespace

std::expected<std::string, std::string> image_to_data_uri(std::span<const std::uint8_t> bytes,
                                                          render::RasterFormat format,
                                                          const DiagnosticSink& sink, render::PixelSize bound) {
  std::string uri = "data:";
  if (format == render::RasterFormat::Tiff || format == render::RasterFormat::Jbig2) {
    const bool tiff = format == render::RasterFormat::Tiff;
    if (tiff) sink.out() << "tiff转换格式为PNG\n";
    auto png = tiff ? render::internal::tiff_to_png(bytes, sink, bound) : render::internal::jbig2_to_png(bytes, bound);
    // The TIFF and JBIG2 paths have no fallback: a codec failure becomes the caller's error.
    if (!png) return std::unexpected(std::move(png.error()));
    uri += render::internal::mime_type(format);
    uri += ";base64,";
    render::internal::append_base64(uri, *png);
    return uri;
  }
  if (auto smaller = smaller_pass_through(bytes, format, bound)) {
    uri += render::internal::mime_type(format);
    uri += ";base64,";
    render::internal::append_base64(uri, *smaller);
    return uri;
  }
  // Base64 takes 4 characters for every 3 bytes, rounded up; for example 10 bytes give 16
  // characters. The extra 24 characters are room for the MIME type and ";base64,".
  uri.reserve(uri.size() + 24 + (bytes.size() + 2) / 3 * 4);
  uri += render::internal::mime_type(format);
  uri += ";base64,";
  render::internal::append_base64(uri, bytes);
  return uri;
}

}  // namespace tessaly::render::svg::internal
