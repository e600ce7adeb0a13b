// File: picture_signature.h
//
// What the first bytes of a picture file say it is. A picture is read by
// its signature, whatever type its resource gives it (the renderer's
// decoders and a browser's alike), so a file whose first bytes carry none
// is one no decoder reads (picture_header.h reads what follows them).
//
//   if (picture_signature(head) == PictureSignature::Png) …
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessaly::document {

// PictureSignature: what the first bytes of a picture say it is.
enum class PictureSignature : std::uint8_t {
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

// The most bytes a signature takes (a BMP's whole file header).
inline constexpr std::size_t kPictureSignatureBytes = 26;

// picture_signature()
//
// The picture kind the signature `bytes` begin with names.
PictureSignature picture_signature(std::span<const std::uint8_t> bytes);

// names_jbig2_stream()
//
// Whether a resource's format text (any letter case) names a bare JBIG2
// segment stream, "jb2" or "jbig2": a picture without a signature.
bool names_jbig2_stream(std::string_view format);

}  // namespace tessaly::document
