// JPEG pictures made smaller: decoded row by row at the smallest of the
// decoder's own reduced scales that still covers the size asked, the rest
// of the way by a `RowScaler`, and encoded again as JPEG row by row.
// libjpeg reports an error by a long jump, so every call into it sits in a
// function that sets the jump point first and holds no object with a
// destructor across the call.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <jpeglib.h>

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/row_scaler.h"

namespace tessaly::render::internal {

namespace {

// What the decoder may allocate: a progressive picture needs all its
// coefficients at once, and one too large for this is passed through.
constexpr long kDecoderMemory = 256L << 20;
// The encoder's quality: a picture shown on screen, once more through the
// encoder.
constexpr int kQuality = 90;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void ignore(j_common_ptr, int) {}

// The error manager that jumps back to `errors.jump` with its message.
jpeg_error_mgr* jumping(ErrorManager& errors) {
  jpeg_error_mgr* base = jpeg_std_error(&errors.base);
  base->error_exit = fail;
  base->emit_message = ignore;
  return base;
}

// The decoder and its state.
struct Reader {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  bool created = false;
  ~Reader() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// The encoder and what it writes into.
struct Writer {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool created = false;
  ~Writer() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

bool read_header(Reader& r, std::span<const std::uint8_t> bytes) {
  if (setjmp(r.errors.jump)) return false;
  r.info.err = jumping(r.errors);
  jpeg_create_decompress(&r.info);
  r.created = true;
  r.info.mem->max_memory_to_use = kDecoderMemory;
  jpeg_mem_src(&r.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&r.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&r.info, TRUE);
  return true;
}

bool start_decoding(Reader& r, unsigned denominator) {
  if (setjmp(r.errors.jump)) return false;
  r.info.scale_num = 1;
  r.info.scale_denom = denominator;
  const J_COLOR_SPACE in = r.info.jpeg_color_space;
  r.info.out_color_space = in == JCS_GRAYSCALE ? JCS_GRAYSCALE : in == JCS_CMYK || in == JCS_YCCK ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&r.info);
  return true;
}

bool read_row(Reader& r, JSAMPROW row) {
  if (setjmp(r.errors.jump)) return false;
  return jpeg_read_scanlines(&r.info, &row, 1) == 1;
}

bool start_encoding(Writer& w, std::uint32_t width, std::uint32_t height, bool gray) {
  if (setjmp(w.errors.jump)) return false;
  w.info.err = jumping(w.errors);
  jpeg_create_compress(&w.info);
  w.created = true;
  jpeg_mem_dest(&w.info, &w.buffer, &w.size);
  w.info.image_width = width;
  w.info.image_height = height;
  w.info.input_components = gray ? 1 : 3;
  w.info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, kQuality, TRUE);
  jpeg_start_compress(&w.info, TRUE);
  return true;
}

bool write_row(Writer& w, const std::uint8_t* row) {
  if (setjmp(w.errors.jump)) return false;
  JSAMPROW rows[] = {const_cast<JSAMPROW>(row)};
  jpeg_write_scanlines(&w.info, rows, 1);
  return true;
}

bool finish_encoding(Writer& w) {
  if (setjmp(w.errors.jump)) return false;
  jpeg_finish_compress(&w.info);
  return true;
}

// The orientation an Exif segment gives (1, upright, when there is none).
unsigned exif_orientation(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
    const std::span<const std::uint8_t> data(m->data, m->data_length);
    if (m->marker != JPEG_APP0 + 1 || data.size() < 14 || std::memcmp(data.data(), "Exif\0\0", 6) != 0) continue;
    const std::span<const std::uint8_t> tiff = data.subspan(6);
    const bool little = tiff[0] == 'I';
    const auto number = [&](std::size_t at, std::size_t count) -> std::uint32_t {
      if (at + count > tiff.size()) return 0;
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < count; ++i) {
        v |= std::uint32_t{tiff[at + i]} << (8 * (little ? i : count - 1 - i));
      }
      return v;
    };
    const std::uint32_t directory = number(4, 4);
    const std::uint32_t entries = number(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t entry = directory + 2 + std::size_t{i} * 12;
      if (entry + 12 > tiff.size()) break;
      if (number(entry, 2) == 0x0112) return number(entry + 8, 2);
    }
  }
  return 1;
}

std::unexpected<std::string> decode_failure(const Reader& r, std::string_view fallback) {
  return std::unexpected("解码失败: " + std::string(r.errors.message[0] ? r.errors.message : fallback));
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> jpeg_to_smaller_jpeg(std::span<const std::uint8_t> bytes,
                                                                           PixelSize bound) {
  Reader reader;
  if (!read_header(reader, bytes)) return decode_failure(reader, "not a JPEG picture");
  jpeg_decompress_struct& info = reader.info;
  const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
  if (pixels == 0) return decode_failure(reader, "empty picture");
  if (pixels > limits::kMaxImagePixels) return std::unexpected(std::string("解码失败: picture too large"));
  // A browser turns such a picture as its Exif data says; a copy without
  // that data would stand otherwise.
  if (exif_orientation(info) != 1) return std::unexpected(std::string("解码失败: turned picture"));
  const std::uint32_t width = bound.width ? std::min(bound.width, info.image_width) : info.image_width;
  const std::uint32_t height = bound.height ? std::min(bound.height, info.image_height) : info.image_height;
  unsigned denominator = 8;
  while (denominator > 1 && ((info.image_width + denominator - 1) / denominator < width ||
                             (info.image_height + denominator - 1) / denominator < height)) {
    denominator /= 2;
  }
  if (!start_decoding(reader, denominator)) return decode_failure(reader, "cannot read the picture");
  const bool gray = info.out_color_space == JCS_GRAYSCALE;
  const bool cmyk = info.out_color_space == JCS_CMYK;
  // Adobe writes CMYK inverted.
  const bool inverted = cmyk && info.saw_Adobe_marker;
  RowScaler scaler(info.output_width, info.output_height, width, height, gray ? RowScaler::Gray : RowScaler::Rgb);

  Writer writer;
  if (!start_encoding(writer, scaler.width(), scaler.height(), gray)) {
    return std::unexpected("编码失败: " + std::string(writer.errors.message));
  }
  std::vector<std::uint8_t> decoded(std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components));
  std::vector<std::uint8_t> rgb(cmyk ? std::size_t{info.output_width} * 3 : 0);
  const auto emit = [&](std::span<const std::uint8_t> row) -> std::expected<void, std::string> {
    if (!write_row(writer, row.data())) return std::unexpected("编码失败: " + std::string(writer.errors.message));
    return {};
  };
  while (info.output_scanline < info.output_height) {
    if (!read_row(reader, decoded.data())) return decode_failure(reader, "cannot read the picture");
    std::span<const std::uint8_t> row = decoded;
    if (cmyk) {
      for (std::size_t x = 0; x < info.output_width; ++x) {
        const std::uint8_t* p = decoded.data() + x * 4;
        const int k = inverted ? p[3] : 255 - p[3];
        for (int c = 0; c < 3; ++c) {
          const int v = inverted ? p[c] : 255 - p[c];
          rgb[x * 3 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v * k / 255);
        }
      }
      row = rgb;
    }
    if (auto pushed = scaler.push(row, emit); !pushed) return std::unexpected(std::move(pushed.error()));
  }
  if (!finish_encoding(writer)) return std::unexpected("编码失败: " + std::string(writer.errors.message));
  return std::vector<std::uint8_t>(writer.buffer, writer.buffer + writer.size);
}

}  // namespace tessaly::render::internal
