#include "tessaly/render/internal/scaled_png_writer.h"

#include <utility>

namespace tessaly::render::internal {

namespace {

RowScaler::Samples samples_of(PngWriter::Pixels pixels) {
  switch (pixels) {
    case PngWriter::Rgb8: return RowScaler::Rgb;
    case PngWriter::Rgba8: return RowScaler::Rgba;
    case PngWriter::Gray1:
    case PngWriter::Gray8: break;
  }
  return RowScaler::Gray;
}

bool smaller(std::uint32_t width, std::uint32_t height, PixelSize bound) {
  return (bound.width > 0 && bound.width < width) || (bound.height > 0 && bound.height < height);
}

}  // namespace

ScaledPngWriter::ScaledPngWriter(PngWriter png, std::optional<RowScaler> scaler, PngWriter::Pixels pixels,
                                 std::size_t source_row_bytes)
    : png_(std::move(png)), scaler_(std::move(scaler)), pixels_(pixels), source_row_bytes_(source_row_bytes) {}

std::expected<ScaledPngWriter, std::string> ScaledPngWriter::start(std::uint32_t width, std::uint32_t height,
                                                                   PngWriter::Pixels pixels, PixelSize bound) {
  if (!smaller(width, height, bound)) {
    auto png = PngWriter::start(width, height, pixels);
    if (!png) return std::unexpected(std::move(png.error()));
    const std::size_t row = png->row_bytes();
    return ScaledPngWriter(std::move(*png), std::nullopt, pixels, row);
  }
  RowScaler scaler(width, height, bound.width > 0 ? bound.width : width, bound.height > 0 ? bound.height : height,
                   samples_of(pixels));
  auto png = PngWriter::start(scaler.width(), scaler.height(), pixels == PngWriter::Gray1 ? PngWriter::Gray8 : pixels);
  if (!png) return std::unexpected(std::move(png.error()));
  const std::size_t row = pixels == PngWriter::Gray1 ? (std::size_t{width} + 7) / 8
                                                     : std::size_t{width} * samples_of(pixels);
  ScaledPngWriter writer(std::move(*png), std::move(scaler), pixels, row);
  if (pixels == PngWriter::Gray1) writer.expanded_.resize(width);
  return writer;
}

std::expected<void, std::string> ScaledPngWriter::write_row(std::span<const std::uint8_t> row) {
  if (!scaler_) return png_.write_row(row);
  if (row.size() != source_row_bytes_) return std::unexpected(std::string("row does not fit the picture"));
  const auto emit = [this](std::span<const std::uint8_t> out) { return png_.write_row(out); };
  if (pixels_ != PngWriter::Gray1) return scaler_->push(row, emit);
  for (std::size_t x = 0; x < expanded_.size(); ++x) {
    expanded_[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
  }
  return scaler_->push(expanded_, emit);
}

std::expected<std::vector<std::uint8_t>, std::string> ScaledPngWriter::finish() { return png_.finish(); }

}  // namespace tessaly::render::internal
