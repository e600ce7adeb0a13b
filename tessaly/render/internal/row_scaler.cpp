#include "tessaly/render/internal/row_scaler.h"

#include <algorithm>
#include <cmath>

namespace tessaly::render::internal {

namespace {

std::uint32_t clamp_side(std::uint32_t side, std::uint32_t source) {
  return std::clamp<std::uint32_t>(side, 1, std::max<std::uint32_t>(source, 1));
}

}  // namespace

RowScaler::RowScaler(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t width,
                     std::uint32_t height, Samples samples)
    : source_width_(std::max<std::uint32_t>(source_width, 1)),
      source_height_(std::max<std::uint32_t>(source_height, 1)),
      width_(clamp_side(width, source_width)),
      height_(clamp_side(height, source_height)),
      samples_(samples),
      step_x_(double(source_width_) / width_),
      step_y_(double(source_height_) / height_),
      column_(source_width_),
      share_(source_width_),
      across_(std::size_t{width_} * samples),
      sums_(std::size_t{width_} * samples),
      next_(std::size_t{width_} * samples),
      out_(std::size_t{width_} * samples) {
  for (std::uint32_t x = 0; x < source_width_; ++x) {
    const auto i = static_cast<std::uint32_t>(std::uint64_t{x} * width_ / source_width_);
    column_[x] = i;
    // The last target column takes whatever rounding leaves over.
    share_[x] = i + 1 >= width_ ? 1.0f
                                : static_cast<float>(std::min(1.0, (i + 1) * step_x_ - x));
  }
}

std::expected<void, std::string> RowScaler::push(std::span<const std::uint8_t> row, const Emit& emit) {
  if (source_row_ >= source_height_ || target_row_ >= height_) return {};
  const std::size_t s = samples_;
  if (row.size() < std::size_t{source_width_} * s) {
    return std::unexpected(std::string("row shorter than the picture"));
  }
  std::fill(across_.begin(), across_.end(), 0.0f);
  for (std::uint32_t x = 0; x < source_width_; ++x) {
    const std::uint8_t* p = row.data() + std::size_t{x} * s;
    float* to = across_.data() + std::size_t{column_[x]} * s;
    const float share = share_[x];
    const float alpha = samples_ == Rgba ? p[3] / 255.0f : 1.0f;
    for (std::size_t c = 0; c < s; ++c) {
      const float v = samples_ == Rgba && c < 3 ? p[c] * alpha : p[c];
      to[c] += v * share;
      if (share < 1.0f) to[s + c] += v * (1.0f - share);
    }
  }
  // The part of this source row that falls in the current target row; the
  // rest begins the next one.
  const double bottom = (target_row_ + 1) * step_y_;
  const double inside = std::min(1.0, bottom - source_row_);
  const bool last = source_row_ + 1 == source_height_;
  ++source_row_;
  const float w = static_cast<float>(inside);
  for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i] += across_[i] * w;
  if (inside < 1.0 - 1e-9 || bottom <= source_row_ + 1e-9) {
    if (auto r = emit_row(emit); !r) return r;
    const float rest = 1.0f - w;
    for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i] = across_[i] * rest;
  }
  // Rounding never leaves a target row out.
  while (last && target_row_ < height_) {
    if (auto r = emit_row(emit); !r) return r;
    std::fill(sums_.begin(), sums_.end(), 0.0f);
  }
  return {};
}

std::expected<void, std::string> RowScaler::emit_row(const Emit& emit) {
  const std::size_t s = samples_;
  const float area = static_cast<float>(step_x_ * step_y_);
  for (std::uint32_t x = 0; x < width_; ++x) {
    const float* sum = sums_.data() + std::size_t{x} * s;
    std::uint8_t* out = out_.data() + std::size_t{x} * s;
    const auto byte = [](float v) {
      return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
    };
    if (samples_ == Rgba) {
      const float alpha = sum[3] / area;
      out[3] = byte(alpha);
      for (std::size_t c = 0; c < 3; ++c) out[c] = alpha > 0 ? byte(sum[c] / area * 255.0f / alpha) : 0;
    } else {
      for (std::size_t c = 0; c < s; ++c) out[c] = byte(sum[c] / area);
    }
  }
  ++target_row_;
  return emit(out_);
}

}  // namespace tessaly::render::internal
