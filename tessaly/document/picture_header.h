// File: picture_header.h
//
// Whether a picture file's header reads: what a decoder reads before the
// first pixel, giving a size within `limits::kMaxImagePixels`. libpng reads
// a PNG's chunks before its pixel data, libjpeg a JPEG's markers before its
// first scan; GIF, BMP and WebP give their size in their first bytes. The
// bytes of a picture whose header does not read never reach a page,
// whatever signature they begin with, and the loader reads the header from
// the file's first bytes alone, so that such a file stays compressed
// however large it would inflate. A TIFF's first directory must lie past
// its 8-byte header, and give a size within the limits where the first
// bytes hold it; one farther on, JBIG2 pictures, which the renderer decodes
// whole, and JPEG 2000, which it never draws, are taken as their signature
// says, and a file without a signature as a bare JBIG2 segment stream where
// its format text names one (`names_jbig2_stream`).
//
//   auto head = archive.get_head(path, count);
//   switch (read_picture_header(*head, head->size() < count, "png")) { … }
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessaly::document {

// PictureHeader: what the first bytes of a picture file say of its header.
enum class PictureHeader : std::uint8_t {
  Reads,        // it reads, and gives a size within the limits
  DoesNotRead,  // no decoder reads it, or it gives a size past the limits
  CutShort,     // the bytes end inside it: more of the file is needed
};

// read_picture_header()
//
// What the picture file that begins with `head` (and is all of it when
// `whole`), whose format text is `format`, says of its header; never
// `CutShort` when `whole`.
PictureHeader read_picture_header(std::span<const std::uint8_t> head, bool whole, std::string_view format);

}  // namespace tessaly::document
