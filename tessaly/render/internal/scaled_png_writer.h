// File: scaled_png_writer.h
//
// A decoded picture written as PNG row by row, made smaller on the way when
// it is larger than the size asked: the rows go through a `RowScaler` into
// the encoder, so neither the picture nor the smaller one is ever held
// whole. Unscaled, the PNG is exactly what `PngWriter` writes of the rows.
// A 1-bit picture made smaller becomes 8-bit grey, so that its edges keep
// their shades.
//
//   auto png = ScaledPngWriter::start(10'000, 10'000, PngWriter::Rgb8, {800, 600});
//   for (each row) if (auto r = png->write_row(row); !r) return r.error();
//   auto bytes = png->finish();
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tessaly/render/cached_image.h"
#include "tessaly/render/internal/png_writer.h"
#include "tessaly/render/internal/row_scaler.h"

namespace tessaly::render::internal {

class ScaledPngWriter {
 public:
  // ScaledPngWriter::start()
  //
  // A PNG of a `width` × `height` picture whose rows come in `pixels`, at
  // no more than `bound` a side ({0, 0} or a larger bound: its own size).
  // Fails with the encoder's message.
  static std::expected<ScaledPngWriter, std::string> start(std::uint32_t width, std::uint32_t height,
                                                           PngWriter::Pixels pixels, PixelSize bound);

  // Bytes of one row handed over (in the source's layout).
  std::size_t row_bytes() const { return source_row_bytes_; }

  // ScaledPngWriter::write_row()
  //
  // Takes the next source row; fails with the encoder's message.
  std::expected<void, std::string> write_row(std::span<const std::uint8_t> row);

  // ScaledPngWriter::finish()
  //
  // The PNG file once every source row is written; the encoder's message
  // else.
  std::expected<std::vector<std::uint8_t>, std::string> finish();

 private:
  ScaledPngWriter(PngWriter png, std::optional<RowScaler> scaler, PngWriter::Pixels pixels,
                  std::size_t source_row_bytes);

  PngWriter png_;
  std::optional<RowScaler> scaler_;  // none: rows go straight to the encoder
  PngWriter::Pixels pixels_;         // of the source rows
  std::size_t source_row_bytes_;
  std::vector<std::uint8_t> expanded_;  // a 1-bit row as bytes, for the scaler
};

}  // namespace tessaly::render::internal
