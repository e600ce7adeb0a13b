// File: row_scaler.h
//
// A picture made smaller row by row as its decoder hands the rows over:
// each pixel of the smaller picture is the mean of the source pixels its
// area covers (the pixels on its edges counted by the part they cover), so
// nothing is held but one row of sums, whatever the source's size. Colours
// with alpha are averaged premultiplied, so a transparent pixel lends no
// colour to its opaque neighbours.
//
//   RowScaler scaler(10'000, 10'000, 800, 600, RowScaler::Rgb);
//   for (each decoded row) {
//     if (auto r = scaler.push(row, [&](std::span<const std::uint8_t> out) {
//           return png.write_row(out); }); !r) return r;
//   }
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tessaly::render::internal {

class RowScaler {
 public:
  // The layout of the rows in and out: 8 bits per sample.
  enum Samples : std::uint8_t {
    Gray = 1,  // one grey sample
    Rgb = 3,   // red, green, blue
    Rgba = 4,  // red, green, blue, alpha (not premultiplied)
  };

  // What takes each finished row; its failure ends the push.
  using Emit = std::function<std::expected<void, std::string>(std::span<const std::uint8_t>)>;

  // A scaler from `source_width` × `source_height` to `width` × `height`
  // pixels; each target side is clamped to 1 … the source's.
  RowScaler(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t width,
            std::uint32_t height, Samples samples);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  // RowScaler::push()
  //
  // Takes the next source row (source width × samples bytes; the rows
  // after the last are ignored) and hands each target row it completes to
  // `emit`, the last one with the last source row.
  std::expected<void, std::string> push(std::span<const std::uint8_t> row, const Emit& emit);

 private:
  std::expected<void, std::string> emit_row(const Emit& emit);

  std::uint32_t source_width_;
  std::uint32_t source_height_;
  std::uint32_t width_;
  std::uint32_t height_;
  Samples samples_;
  double step_x_;  // source pixels per target pixel
  double step_y_;
  // For each source column: the target column it starts in and the share
  // of it that falls there (the rest falls in the next).
  std::vector<std::uint32_t> column_;
  std::vector<float> share_;
  std::vector<float> across_;  // the current source row, summed across
  std::vector<float> sums_;    // the target row being gathered
  std::vector<float> next_;    // what the current source row lends the next
  std::vector<std::uint8_t> out_;
  std::uint32_t source_row_ = 0;
  std::uint32_t target_row_ = 0;
};

}  // namespace tessaly::render::internal
