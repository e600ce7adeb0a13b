#include "tessaly/render/internal/image_codec.h"

#include <cstring>
#include <ostream>

#include "tessaly/render/internal/base64.h"

namespace tessaly::render::internal {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature,
                 std::size_t at = 0) {
  if (bytes.size() < at + signature.size()) return false;
  return std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

SniffedImage sniff_image(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return SniffedImage::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return SniffedImage::Jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return SniffedImage::Gif;
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv)) return SniffedImage::Tiff;
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return SniffedImage::WebP;
  if (starts_with(bytes, "\x97JB2\r\n\x1a\n"sv)) return SniffedImage::Jbig2;
  if (starts_with(bytes, "\0\0\0\x0cjP  \r\n\x87\n"sv) || starts_with(bytes, "\xFF\x4F\xFF\x51"sv)) {
    return SniffedImage::Jpeg2000;
  }
  // "BM" alone is too weak a signature: also ask for a whole file header.
  if (starts_with(bytes, "BM"sv) && bytes.size() >= 26) return SniffedImage::Bmp;
  return SniffedImage::Unknown;
}

RasterFormat format_from_text(std::optional<std::string_view> format) {
  if (!format) return RasterFormat::Png;
  const std::string text = lower(*format);
  if (text == "jpg" || text == "jpeg") return RasterFormat::Jpeg;
  if (text == "bmp") return RasterFormat::Bmp;
  if (text == "tif" || text == "tiff") return RasterFormat::Tiff;
  if (text == "gif") return RasterFormat::Gif;
  if (text == "webp") return RasterFormat::WebP;
  if (text == "jb2" || text == "jbig2") return RasterFormat::Jbig2;
  return RasterFormat::Png;
}

std::optional<RasterFormat> classify_image(std::span<const std::uint8_t> bytes,
                                           std::optional<std::string_view> format) {
  switch (sniff_image(bytes)) {
    case SniffedImage::Png: return RasterFormat::Png;
    case SniffedImage::Jpeg: return RasterFormat::Jpeg;
    case SniffedImage::Bmp: return RasterFormat::Bmp;
    case SniffedImage::Tiff: return RasterFormat::Tiff;
    case SniffedImage::Gif: return RasterFormat::Gif;
    case SniffedImage::WebP: return RasterFormat::WebP;
    case SniffedImage::Jbig2: return RasterFormat::Jbig2;
    case SniffedImage::Jpeg2000: return std::nullopt;
    case SniffedImage::Unknown: break;
  }
  if (format) {
    const std::string text = lower(*format);
    if (text == "jp2" || text == "j2k") return std::nullopt;
  }
  return format_from_text(format);
}

std::string_view mime_type(RasterFormat format) {
  return format == RasterFormat::Tiff || format == RasterFormat::Jbig2 ? "image/png"
                                                                       : fallback_mime_type(format);
}

std::string_view fallback_mime_type(RasterFormat format) {
  switch (format) {
    case RasterFormat::Png: return "image/png";
    case RasterFormat::Jpeg: return "image/jpeg";
    case RasterFormat::Bmp: return "image/bmp";
    case RasterFormat::Tiff: return "image/tiff";
    case RasterFormat::Gif: return "image/gif";
    case RasterFormat::WebP: return "image/webp";
    case RasterFormat::Jbig2: return "image/jbig2";
  }
  return "image/png";
}

}  // namespace tessaly::render::internal

namespace tessaly::render::svg::internal {

std::expected<std::string, std::string> image_to_data_uri(std::span<const std::uint8_t> bytes,
                                                          render::RasterFormat format,
                                                          const DiagnosticSink& sink) {
  std::string uri = "data:";
  if (format == render::RasterFormat::Tiff || format == render::RasterFormat::Jbig2) {
    const bool tiff = format == render::RasterFormat::Tiff;
    if (tiff) sink.out() << "tiff转换格式为PNG\n";
    auto png = tiff ? render::internal::tiff_to_png(bytes, sink) : render::internal::jbig2_to_png(bytes);
    if (!png) return std::unexpected(std::move(png.error()));
    uri += render::internal::mime_type(format);
    uri += ";base64,";
    render::internal::append_base64(uri, *png);
    return uri;
  }
  uri.reserve(uri.size() + 24 + (bytes.size() + 2) / 3 * 4);
  uri += render::internal::mime_type(format);
  uri += ";base64,";
  render::internal::append_base64(uri, bytes);
  return uri;
}

}  // namespace tessaly::render::svg::internal
