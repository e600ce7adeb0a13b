#include "tessaly/render/internal/png_writer.h"

#include <csetjmp>
#include <utility>

#include <png.h>

namespace tessaly::render::internal {

// The encoder and what its callbacks write into. libpng reports an error
// by a long jump, so every call into it sits in a function that sets the
// jump point first and holds no object with a destructor across the call.
struct PngWriter::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::jmp_buf jump;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rows = 0;
  Pixels pixels = Gray8;
  bool failed = false;

  ~State() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* state = static_cast<PngWriter::State*>(png_get_io_ptr(png));
  state->bytes.insert(state->bytes.end(), data, data + size);
}
void flush(png_structp) {}
[[noreturn]] void fail(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngWriter::State*>(png_get_error_ptr(png));
  state->error = message ? message : "PNG error";
  std::longjmp(state->jump, 1);
}
void warn(png_structp, png_const_charp) {}

// The header calls; false (with the message kept) when libpng refused.
bool write_header(PngWriter::State& s) {
  if (setjmp(s.jump)) return false;
  png_set_write_fn(s.png, &s, append, flush);
  const int bit_depth = s.pixels == PngWriter::Gray1 ? 1 : 8;
  const int color = s.pixels == PngWriter::Rgb8    ? PNG_COLOR_TYPE_RGB
                    : s.pixels == PngWriter::Rgba8 ? PNG_COLOR_TYPE_RGB_ALPHA
                                                   : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(s.png, s.info, s.width, s.height, bit_depth, color, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Speed over size: the page embeds the result once, a browser decodes it.
  png_set_compression_level(s.png, 1);
  png_set_filter(s.png, PNG_FILTER_TYPE_BASE,
                 s.pixels == PngWriter::Gray1 ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_write_info(s.png, s.info);
  return true;
}

bool write_one_row(PngWriter::State& s, const std::uint8_t* row) {
  if (setjmp(s.jump)) return false;
  png_write_row(s.png, row);
  return true;
}

bool write_end(PngWriter::State& s) {
  if (setjmp(s.jump)) return false;
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

PngWriter::PngWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
PngWriter::PngWriter(PngWriter&&) noexcept = default;
PngWriter& PngWriter::operator=(PngWriter&&) noexcept = default;
PngWriter::~PngWriter() = default;

std::expected<PngWriter, std::string> PngWriter::start(std::uint32_t width, std::uint32_t height,
                                                       Pixels pixels) {
  if (width == 0 || height == 0) return std::unexpected(std::string("empty picture"));
  auto state = std::make_unique<State>();
  state->width = width;
  state->height = height;
  state->pixels = pixels;
  state->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.get(), fail, warn);
  if (!state->png) return std::unexpected(std::string("cannot start the PNG encoder"));
  state->info = png_create_info_struct(state->png);
  if (!state->info) return std::unexpected(std::string("cannot start the PNG encoder"));
  if (!write_header(*state)) return std::unexpected(std::move(state->error));
  return PngWriter(std::move(state));
}

std::size_t PngWriter::row_bytes() const {
  const std::size_t width = state_->width;
  switch (state_->pixels) {
    case Gray1: return (width + 7) / 8;
    case Gray8: return width;
    case Rgb8: return width * 3;
    case Rgba8: return width * 4;
  }
  return width;
}

std::expected<void, std::string> PngWriter::write_row(std::span<const std::uint8_t> row) {
  State& s = *state_;
  if (s.failed) return std::unexpected(s.error);
  if (row.size() != row_bytes() || s.rows == s.height) {
    return std::unexpected(std::string("row does not fit the picture"));
  }
  if (!write_one_row(s, row.data())) {
    s.failed = true;
    return std::unexpected(s.error);
  }
  ++s.rows;
  return {};
}

std::expected<std::vector<std::uint8_t>, std::string> PngWriter::finish() {
  State& s = *state_;
  if (s.failed) return std::unexpected(s.error);
  if (s.rows != s.height) return std::unexpected(std::string("picture has missing rows"));
  if (!write_end(s)) {
    s.failed = true;
    return std::unexpected(s.error);
  }
  return std::move(s.bytes);
}

}  // namespace tessaly::render::internal
