// PNG pictures made smaller: decoded a row at a time and encoded again by a
// `ScaledPngWriter`, so neither picture is held whole. libpng reports an
// error by a long jump, so every call into it sits in a function that sets
// the jump point first and holds no object with a destructor across the
// call.
#include <csetjmp>
#include <cstring>
#include <span>
#include <vector>

#include <png.h>

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/scaled_png_writer.h"

namespace tessaly::render::internal {

namespace {

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  std::jmp_buf jump;
  std::string error;

  ~Reader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void read_bytes(png_structp png, png_bytep out, png_size_t size) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->bytes.size() - r->position < size) png_error(png, "picture cut short");
  std::memcpy(out, r->bytes.data() + r->position, size);
  r->position += size;
}

[[noreturn]] void fail(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  r->error = message ? message : "PNG error";
  std::longjmp(r->jump, 1);
}

void warn(png_structp, png_const_charp) {}

// Reads the header and sets the rows to 8-bit grey, RGB or RGBA.
bool read_header(Reader& r) {
  if (setjmp(r.jump)) return false;
  png_set_read_fn(r.png, &r, read_bytes);
  png_read_info(r.png, r.info);
  if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE) png_error(r.png, "interlaced picture");
  const png_byte colour = png_get_color_type(r.png, r.info);
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  if (colour == PNG_COLOR_TYPE_GRAY_ALPHA ||
      (colour == PNG_COLOR_TYPE_GRAY && png_get_valid(r.png, r.info, PNG_INFO_tRNS))) {
    png_set_gray_to_rgb(r.png);
  }
  png_read_update_info(r.png, r.info);
  return true;
}

bool read_row(Reader& r, std::uint8_t* row) {
  if (setjmp(r.jump)) return false;
  png_read_row(r.png, row, nullptr);
  return true;
}

}  // namespace

bool png_is_solid(std::span<const std::uint8_t> bytes) {
  Reader r;
  r.bytes = bytes;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, fail, warn);
  if (!r.png || !(r.info = png_create_info_struct(r.png))) return false;
  png_set_user_limits(r.png, 1'000'000, 1'000'000);
  if (!read_header(r)) return false;
  if (png_get_channels(r.png, r.info) != 4) return true;
  const std::uint32_t width = png_get_image_width(r.png, r.info);
  const std::uint32_t height = png_get_image_height(r.png, r.info);
  if (std::uint64_t{width} * height > limits::kMaxImagePixels) return false;
  std::vector<std::uint8_t> row(std::size_t{width} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!read_row(r, row.data())) return false;
    for (std::size_t x = 3; x < row.size(); x += 4) {
      if (row[x] != 0 && row[x] != 255) return false;
    }
  }
  return true;
}

std::expected<std::vector<std::uint8_t>, std::string> png_to_smaller_png(std::span<const std::uint8_t> bytes,
                                                                         PixelSize bound) {
  Reader r;
  r.bytes = bytes;
  const auto failure = [&](std::string_view fallback) {
    return std::unexpected("解码失败: " + (r.error.empty() ? std::string(fallback) : r.error));
  };
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, fail, warn);
  if (!r.png) return failure("cannot start the decoder");
  r.info = png_create_info_struct(r.png);
  if (!r.info) return failure("cannot start the decoder");
  // The decoder's own bound on the picture, before any row is allocated.
  png_set_user_limits(r.png, 1'000'000, 1'000'000);
  if (!read_header(r)) return failure("not a PNG picture");
  const std::uint32_t width = png_get_image_width(r.png, r.info);
  const std::uint32_t height = png_get_image_height(r.png, r.info);
  if (std::uint64_t{width} * height > limits::kMaxImagePixels) {
    return std::unexpected(std::string("解码失败: picture too large"));
  }
  const png_byte channels = png_get_channels(r.png, r.info);
  const PngWriter::Pixels pixels = channels == 1   ? PngWriter::Gray8
                                   : channels == 3 ? PngWriter::Rgb8
                                   : channels == 4 ? PngWriter::Rgba8
                                                   : PngWriter::Gray1;
  if (pixels == PngWriter::Gray1) return failure("unexpected samples");
  auto png = ScaledPngWriter::start(width, height, pixels, bound);
  if (!png) return std::unexpected("编码失败: " + png.error());
  std::vector<std::uint8_t> row(png->row_bytes());
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!read_row(r, row.data())) return failure("cannot read the picture");
    if (auto written = png->write_row(row); !written) return std::unexpected("编码失败: " + written.error());
  }
  auto out = png->finish();
  if (!out) return std::unexpected("编码失败: " + out.error());
  return out;
}

}  // namespace tessaly::render::internal
