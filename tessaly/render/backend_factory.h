// File: backend_factory.h
//
// Makes the drawing backend of a render pass. Only the SVG backend exists;
// every other kind answers its error.
//
//   auto backend = render::create_backend(render::BackendType::Svg, options);
#pragma once

#include <cstdint>
#include <memory>

#include "tessaly/error.h"
#include "tessaly/render/backend.h"
#include "tessaly/render/render_options.h"

namespace tessaly::render {

// BackendType: the backend kinds the factory knows.
enum class BackendType : std::uint8_t {
  Svg,
  Skia,
  Cairo,
  Bitmap,
  Pdf,
  WebGpu,
  Custom,
};

// create_backend()
//
// A new `SvgBackend` for Svg; for the other kinds the unsupported-backend
// or feature-not-enabled error naming them.
Result<std::unique_ptr<RenderBackend>> create_backend(BackendType kind,
                                                      const RenderOptions& options);

}  // namespace tessaly::render
