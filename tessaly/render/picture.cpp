#include "tessaly/render/picture.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tessaly/render/internal/image_codec.h"

namespace tessaly::render {

namespace {

// Data URIs a picture keeps: a page seldom draws one picture at more
// sizes than this.
constexpr std::size_t kKeptSizes = 4;

std::uint32_t pixels_along(double a, double b, double pixels_per_mm) {
  const double pixels = std::ceil(std::hypot(a, b) * pixels_per_mm - 1e-9);
  return static_cast<std::uint32_t>(std::clamp(pixels, 1.0, 4e9));
}

}  // namespace

PixelSize needed_pixels(const Matrix& placement, const RenderOptions& options) {
  const double pixels_per_mm = options.dpi / 25.4 * options.largest_zoom;
  const Matrix& m = placement;
  if (!(pixels_per_mm > 0) || !std::isfinite(pixels_per_mm) ||
      !std::isfinite(std::hypot(m.a, m.b) + std::hypot(m.c, m.d))) {
    return {};
  }
  return {pixels_along(m.a, m.b, pixels_per_mm), pixels_along(m.c, m.d, pixels_per_mm)};
}

PixelSize covering(PixelSize a, PixelSize b) {
  if (a.width == 0 || b.width == 0) return {};
  return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

std::shared_ptr<Picture> Picture::make(SharedBytes bytes, RasterFormat format) {
  std::shared_ptr<Picture> picture(new Picture());
  picture->format_ = format;
  if (bytes) picture->own_ = internal::picture_size(*bytes, format);
  picture->bytes_ = std::move(bytes);
  return picture;
}

bool Picture::solid() {
  if (!solid_) solid_ = bytes_ && internal::is_solid(*bytes_, format_);
  return *solid_;
}

PixelSize Picture::size_for(PixelSize bound) const {
  if (bound.width == 0) return {};
  const bool passed_through = format_ == RasterFormat::Png || format_ == RasterFormat::Jpeg;
  if (!passed_through && format_ != RasterFormat::Tiff && format_ != RasterFormat::Jbig2) return {};
  if (own_.width == 0) return passed_through ? PixelSize{} : bound;  // a JBIG2 page's size is known only decoded
  if (bound.width >= own_.width && bound.height >= own_.height) return {};
  const PixelSize size{std::min(bound.width, own_.width), std::min(bound.height, own_.height)};
  const auto pixels = [](PixelSize s) { return std::uint64_t{s.width} * s.height; };
  // A file that is mostly not pixels is encoded again anyway: at the size
  // needed, however small the saving in pixels.
  const bool encoded_anyway = bytes_ && internal::mostly_not_pixels(bytes_->size(), own_);
  if (passed_through && !encoded_anyway &&
      (pixels(own_) <= kPassThroughPixels || pixels(own_) < kPassThroughRatio * pixels(size))) {
    return {};
  }
  return size;
}

std::expected<std::shared_ptr<const std::string>, std::string> Picture::data_uri(PixelSize bound,
                                                                                 const DiagnosticSink& sink) {
  const PixelSize size = size_for(bound);
  for (auto at = made_.begin(); at != made_.end(); ++at) {
    if (at->first != size) continue;
    std::rotate(at, at + 1, made_.end());
    return made_.back().second;
  }
  if (!bytes_) return std::unexpected(std::string("解码失败: no picture"));
  auto uri = svg::internal::image_to_data_uri(*bytes_, format_, sink, size);
  if (!uri) return std::unexpected(std::move(uri.error()));
  if (made_.size() == kKeptSizes) made_.erase(made_.begin());
  made_.emplace_back(size, std::make_shared<const std::string>(std::move(*uri)));
  return made_.back().second;
}

std::shared_ptr<const std::string> Picture::data_uri(PixelSize bound) {
  std::ostream quiet(nullptr);
  if (auto uri = data_uri(bound, DiagnosticSink(quiet, quiet))) return *uri;
  // The largest made before; the whole picture is the largest of all.
  const auto area = [](const auto& made) {
    const PixelSize size = made.first;
    return size.width == 0 ? ~std::uint64_t{0} : std::uint64_t{size.width} * size.height;
  };
  const auto largest = std::ranges::max_element(made_, {}, area);
  return largest == made_.end() ? nullptr : largest->second;
}

}  // namespace tessaly::render
