// File: png_writer.h
//
// A PNG encoded into memory row by row, so that converting a large picture
// never holds it whole: the caller decodes a band of rows, hands each row
// over and drops the band. Fast compression: the page documents embed the
// result at once and browsers decode it again.
//
//   auto png = render::PngWriter::start(width, height, render::PngWriter::Gray8);
//   for (each row) if (auto r = png->write_row(row); !r) return r.error();
//   std::expected<std::vector<std::uint8_t>, std::string> bytes = png->finish();
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessaly::render::internal {

class PngWriter {
 public:
  // The layout of the rows handed over, which is also the PNG's.
  enum Pixels : std::uint8_t {
    Gray1,  // 1 bit per pixel, most significant bit first, 1 = white
    Gray8,  // one byte per pixel
    Rgb8,   // red, green, blue
    Rgba8,  // red, green, blue, alpha (not premultiplied)
  };

  // PngWriter::start()
  //
  // Begins a picture of `width` by `height` pixels (both at least 1), or the
  // encoder's message.
  static std::expected<PngWriter, std::string> start(std::uint32_t width, std::uint32_t height,
                                                     Pixels pixels);

  PngWriter(PngWriter&&) noexcept;
  PngWriter& operator=(PngWriter&&) noexcept;
  ~PngWriter();

  // Bytes of one row: width × bytes per pixel, or (width + 7) / 8 for Gray1.
  std::size_t row_bytes() const;

  // PngWriter::write_row()
  //
  // Appends the next row, `row_bytes()` long. Fails with the encoder's
  // message, after which the writer takes nothing more.
  std::expected<void, std::string> write_row(std::span<const std::uint8_t> row);

  // PngWriter::finish()
  //
  // The PNG file, once every row is written; the encoder's message else.
  std::expected<std::vector<std::uint8_t>, std::string> finish();

  // The encoder's state; named here only for its callbacks.
  struct State;

 private:
  explicit PngWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tessaly::render::internal
