#include "tessaly/document/picture_signature.h"

#include <cstring>
#include <string_view>

namespace tessaly::document {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature, std::size_t at = 0) {
  if (bytes.size() < at + signature.size()) return false;
  return std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

bool equal_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

PictureSignature picture_signature(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return PictureSignature::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return PictureSignature::Jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return PictureSignature::Gif;
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv)) return PictureSignature::Tiff;
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return PictureSignature::WebP;
  if (starts_with(bytes, "\x97JB2\r\n\x1a\n"sv)) return PictureSignature::Jbig2;
  if (starts_with(bytes, "\0\0\0\x0cjP  \r\n\x87\n"sv) || starts_with(bytes, "\xFF\x4F\xFF\x51"sv)) {
    return PictureSignature::Jpeg2000;
  }
  // "BM" alone is too weak a signature: also ask for a whole file header.
  if (starts_with(bytes, "BM"sv) && bytes.size() >= kPictureSignatureBytes) return PictureSignature::Bmp;
  return PictureSignature::Unknown;
}

bool names_jbig2_stream(std::string_view format) {
  return equal_ignoring_case(format, "jb2") || equal_ignoring_case(format, "jbig2");
}

}  // namespace tessaly::document
