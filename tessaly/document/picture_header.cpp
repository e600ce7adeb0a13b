// libpng and libjpeg report an error by a long jump, so every call into them
// sits in a function that sets the jump point first and holds no object
// with a destructor across the call.
#include "tessaly/document/picture_header.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "tessaly/document/picture_signature.h"
#include "tessaly/limits.h"

namespace tessaly::document {

namespace {

PictureHeader of_size(std::uint64_t width, std::uint64_t height) {
  return width * height <= limits::kMaxImagePixels ? PictureHeader::Reads : PictureHeader::DoesNotRead;
}

// A header that ends past the bytes at hand.
PictureHeader cut_short(bool whole) { return whole ? PictureHeader::DoesNotRead : PictureHeader::CutShort; }

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t v = 0;
  for (std::size_t i = count; i-- > 0;) v = (v << 8) | bytes[at + i];
  return v;
}

// PNG: every chunk before the first IDAT, read by libpng.

struct PngHead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  bool ran_out = false;
  std::jmp_buf jump;

  ~PngHead() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t size) {
  auto* head = static_cast<PngHead*>(png_get_io_ptr(png));
  if (head->bytes.size() - head->position < size) {
    head->ran_out = true;
    png_error(png, "picture cut short");
  }
  std::memcpy(out, head->bytes.data() + head->position, size);
  head->position += size;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) {
  std::longjmp(static_cast<PngHead*>(png_get_error_ptr(png))->jump, 1);
}

void png_warn(png_structp, png_const_charp) {}

bool read_png_info(PngHead& head) {
  if (setjmp(head.jump)) return false;
  png_set_read_fn(head.png, &head, read_png_bytes);
  png_read_info(head.png, head.info);
  return true;
}

PictureHeader png_header(std::span<const std::uint8_t> bytes, bool whole) {
  PngHead head;
  head.bytes = bytes;
  head.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &head, png_fail, png_warn);
  if (!head.png || !(head.info = png_create_info_struct(head.png))) return PictureHeader::DoesNotRead;
  if (!read_png_info(head)) return head.ran_out ? cut_short(whole) : PictureHeader::DoesNotRead;
  return of_size(png_get_image_width(head.png, head.info), png_get_image_height(head.png, head.info));
}

// JPEG: every marker before the first scan, read by libjpeg from bytes
// that may end anywhere: the decoder suspends where they do.

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void jpeg_ignore(j_common_ptr, int) {}

void no_source_step(j_decompress_ptr) {}

// Past the bytes at hand: the decoder suspends.
boolean no_more_input(j_decompress_ptr) { return FALSE; }

void skip_input(j_decompress_ptr info, long count) {
  jpeg_source_mgr& source = *info->src;
  if (count <= 0) return;
  // What is skipped past the bytes at hand is never looked at again: the
  // decoder suspends at its next read, and the header is read anew from
  // more bytes.
  const std::size_t skipped = std::min(static_cast<std::size_t>(count), source.bytes_in_buffer);
  source.next_input_byte += skipped;
  source.bytes_in_buffer -= skipped;
}

struct JpegHead {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_source_mgr source{};
  bool created = false;

  ~JpegHead() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// jpeg_read_header's answer; -1 for an error.
int read_jpeg_header(JpegHead& head, std::span<const std::uint8_t> bytes) {
  if (setjmp(head.errors.jump)) return -1;
  head.info.err = jpeg_std_error(&head.errors.base);
  head.errors.base.error_exit = jpeg_fail;
  head.errors.base.emit_message = jpeg_ignore;
  jpeg_create_decompress(&head.info);
  head.created = true;
  head.source.next_input_byte = bytes.data();
  head.source.bytes_in_buffer = bytes.size();
  head.source.init_source = no_source_step;
  head.source.fill_input_buffer = no_more_input;
  head.source.skip_input_data = skip_input;
  head.source.resync_to_restart = jpeg_resync_to_restart;
  head.source.term_source = no_source_step;
  head.info.src = &head.source;
  return jpeg_read_header(&head.info, TRUE);
}

PictureHeader jpeg_header(std::span<const std::uint8_t> bytes, bool whole) {
  JpegHead head;
  const int read = read_jpeg_header(head, bytes);
  if (read == JPEG_SUSPENDED) return cut_short(whole);
  if (read != JPEG_HEADER_OK) return PictureHeader::DoesNotRead;
  return of_size(head.info.image_width, head.info.image_height);
}

// GIF: the logical screen, then a block's introducer.
PictureHeader gif_header(std::span<const std::uint8_t> bytes, bool whole) {
  if (bytes.size() < 13) return cut_short(whole);
  const std::uint8_t flags = bytes[10];
  const std::size_t colour_table = (flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : 0;
  const std::size_t next = 13 + colour_table;
  if (bytes.size() <= next) return cut_short(whole);
  // An image, an extension or the trailer.
  if (bytes[next] != 0x2C && bytes[next] != 0x21 && bytes[next] != 0x3B) return PictureHeader::DoesNotRead;
  return of_size(little_endian(bytes, 6, 2), little_endian(bytes, 8, 2));
}

// BMP: the size in the bitmap header that follows the file header.
PictureHeader bmp_header(std::span<const std::uint8_t> bytes, bool whole) {
  if (bytes.size() < 30) return cut_short(whole);
  const std::uint32_t header = little_endian(bytes, 14, 4);
  if (header == 12) {  // the oldest header: 16-bit sizes
    const std::uint32_t width = little_endian(bytes, 18, 2);
    const std::uint32_t height = little_endian(bytes, 20, 2);
    if (width == 0 || height == 0) return PictureHeader::DoesNotRead;
    return of_size(width, height);
  }
  if (header != 40 && header != 52 && header != 56 && header != 64 && header != 108 && header != 124) {
    return PictureHeader::DoesNotRead;
  }
  const auto width = static_cast<std::int32_t>(little_endian(bytes, 18, 4));
  const auto height = static_cast<std::int32_t>(little_endian(bytes, 22, 4));  // negative: top row first
  const std::uint32_t planes = little_endian(bytes, 26, 2);
  const std::uint32_t bits = little_endian(bytes, 28, 2);
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1) return PictureHeader::DoesNotRead;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return PictureHeader::DoesNotRead;
  }
  return of_size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height));
}

// WebP: the size in its first chunk, lossy, lossless or extended.
PictureHeader webp_header(std::span<const std::uint8_t> bytes, bool whole) {
  if (bytes.size() < 16) return cut_short(whole);
  const auto chunk = [&](const char* name) { return std::memcmp(bytes.data() + 12, name, 4) == 0; };
  if (chunk("VP8 ")) {
    if (bytes.size() < 30) return cut_short(whole);
    if (bytes[23] != 0x9D || bytes[24] != 0x01 || bytes[25] != 0x2A) return PictureHeader::DoesNotRead;
    const std::uint32_t width = little_endian(bytes, 26, 2) & 0x3FFF;
    const std::uint32_t height = little_endian(bytes, 28, 2) & 0x3FFF;
    if (width == 0 || height == 0) return PictureHeader::DoesNotRead;
    return of_size(width, height);
  }
  if (chunk("VP8L")) {
    if (bytes.size() < 25) return cut_short(whole);
    if (bytes[20] != 0x2F) return PictureHeader::DoesNotRead;
    const std::uint32_t sizes = little_endian(bytes, 21, 4);
    return of_size((sizes & 0x3FFF) + 1, ((sizes >> 14) & 0x3FFF) + 1);
  }
  if (chunk("VP8X")) {
    if (bytes.size() < 30) return cut_short(whole);
    return of_size(little_endian(bytes, 24, 3) + 1, little_endian(bytes, 27, 3) + 1);
  }
  return PictureHeader::DoesNotRead;
}

// TIFF: its byte order, 42 and the place of its first directory, which
// cannot lie inside those 8 bytes; the directory's size, where the bytes at
// hand hold it. One farther on is taken as the signature says: writers put
// the directory after the pixels as often as before them, and the renderer
// decodes the file whole, within the limits.
PictureHeader tiff_header(std::span<const std::uint8_t> bytes, bool whole) {
  if (bytes.size() < 8) return cut_short(whole);
  const bool little = bytes[0] == 'I';
  const auto number = [&](std::size_t at, std::size_t count) {
    if (little) return little_endian(bytes, at, count);
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) v = (v << 8) | bytes[at + i];
    return v;
  };
  const std::uint32_t directory = number(4, 4);
  if (directory < 8) return PictureHeader::DoesNotRead;
  if (bytes.size() - 2 < directory) return PictureHeader::Reads;
  const std::uint32_t entries = number(directory, 2);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  constexpr std::uint32_t kImageWidth = 256, kImageLength = 257, kShort = 3, kLong = 4;
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::size_t at = directory + 2 + std::size_t{12} * k;
    if (bytes.size() < at + 12) return PictureHeader::Reads;
    const std::uint32_t tag = number(at, 2);
    const std::uint32_t type = number(at + 2, 2);
    if (tag != kImageWidth && tag != kImageLength) continue;
    const std::uint32_t value = type == kShort ? number(at + 8, 2) : type == kLong ? number(at + 8, 4) : 0;
    (tag == kImageWidth ? width : height) = value;
  }
  if (width == 0 || height == 0) return PictureHeader::DoesNotRead;
  return of_size(width, height);
}

}  // namespace

PictureHeader read_picture_header(std::span<const std::uint8_t> head, bool whole, std::string_view format) {
  switch (picture_signature(head)) {
    case PictureSignature::Png: return png_header(head, whole);
    case PictureSignature::Jpeg: return jpeg_header(head, whole);
    case PictureSignature::Gif: return gif_header(head, whole);
    case PictureSignature::Bmp: return bmp_header(head, whole);
    case PictureSignature::WebP: return webp_header(head, whole);
    case PictureSignature::Tiff: return tiff_header(head, whole);
    case PictureSignature::Jbig2:
    case PictureSignature::Jpeg2000: return PictureHeader::Reads;
    case PictureSignature::Unknown: break;
  }
  if (head.size() < kPictureSignatureBytes && !whole) return PictureHeader::CutShort;
  return names_jbig2_stream(format) ? PictureHeader::Reads : PictureHeader::DoesNotRead;
}

}  // namespace tessaly::document
