// File: picture.h
//
// One picture of a document as page documents embed it: a data URI no
// larger than the place it is drawn in can show. A page is shown at most at
// `kLargestZoom` of its size, so a picture needs no more pixels than its
// box covers there (`needed_pixels`). Pictures the renderer decodes anyway
// (TIFF, JBIG2) are scaled down to that; pictures it passes through as
// they are (PNG, JPEG) only when they are large enough to weigh on the web
// view (`kPassThroughPixels`) and much larger than needed
// (`kPassThroughRatio`), or when their file is mostly not pixels
// (`internal::mostly_not_pixels`: then at their own size at least); GIF,
// BMP and WebP always pass through. A picture is never scaled up, and each
// size is encoded once.
//
//   auto picture = render::Picture::make(bytes, render::RasterFormat::Tiff);
//   auto uri = picture->data_uri(render::needed_pixels(placement, options), sink);
//   if (!uri) report(uri.error());         // "解码失败: …" and the like
//   std::shared_ptr<const std::string> later = picture->data_uri(larger_size);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/content/shared.h"
#include "tessaly/diagnostic_sink.h"
#include "tessaly/render/cached_image.h"
#include "tessaly/render/render_options.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render {

// A PNG or JPEG of at most this many pixels reaches the page as it is, at
// any size it is drawn: decoded, it costs a browser at most 16 MB.
inline constexpr std::uint64_t kPassThroughPixels = 4'000'000;
// A larger one is decoded and encoded again only where it has at least
// this many times the pixels it needs: what it saves a browser is then
// worth the time and the encoder's second pass.
inline constexpr std::uint64_t kPassThroughRatio = 4;

// needed_pixels()
//
// The pixels the unit square that `placement` maps into the page (in
// millimetres) covers at `options`' DPI and largest zoom, each side rounded
// up and at least 1; {0, 0} (no bound) when `options` sets no largest zoom
// or the placement is not finite.
PixelSize needed_pixels(const Matrix& placement, const RenderOptions& options);

// covering()
//
// The smallest size that covers both: each side the larger; {0, 0} (no
// bound) covers everything.
PixelSize covering(PixelSize a, PixelSize b);

class Picture {
 public:
  // Picture::make()
  //
  // The picture of `bytes` (held, never copied) in `format`.
  static std::shared_ptr<Picture> make(SharedBytes bytes, RasterFormat format);

  // Picture::data_uri()
  //
  // The data URI of the picture at no more than `bound` pixels a side
  // ({0, 0}: its own size), made on the first ask for that size; a TIFF's
  // conversion lines go to `sink`. Fails with the codec's text ("解码失败: "
  // or "编码失败: " and its message).
  std::expected<std::shared_ptr<const std::string>, std::string> data_uri(PixelSize bound,
                                                                          const DiagnosticSink& sink);

  // The same without lines; where that size fails, the largest one made
  // before (null when none was).
  std::shared_ptr<const std::string> data_uri(PixelSize bound);

  // Picture::solid()
  //
  // Whether every pixel of the picture is fully opaque or fully transparent
  // (`internal::is_solid`), so that drawing it again over itself changes
  // nothing; found out on the first ask.
  bool solid();

  // Picture::size_for()
  //
  // The size `bound` is encoded at: the key under which two bounds share
  // one data URI ({0, 0}: the picture as it is).
  PixelSize size_for(PixelSize bound) const;

 private:
  Picture() = default;

  SharedBytes bytes_;
  RasterFormat format_ = RasterFormat::Png;
  PixelSize own_;      // {0, 0} until known
  std::optional<bool> solid_;
  // The data URIs made, most recent last; a few are kept.
  std::vector<std::pair<PixelSize, std::shared_ptr<const std::string>>> made_;
};

}  // namespace tessaly::render
