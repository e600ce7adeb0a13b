// File: backend.h
//
// The drawing interface the renderer drives. Coordinates and sizes are
// millimetres in page space unless a transform is passed; every operation
// answers success or an `OfdError`. `SvgBackend` (svg_backend.h) is the one
// implementation; `render::create_backend` (backend_factory.h) makes it.
//
//   backend.begin_page("p7", Boundary{0, 0, 210, 297}, options);
//   backend.set_state(style);
//   backend.begin_path();
//   backend.move_to(10, 20);
//   backend.line_to(30, 40);
//   backend.fill_path(false);
//   backend.end_page();
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/text_code.h"
#include "tessaly/error.h"
#include "tessaly/render/cached_image.h"
#include "tessaly/render/graphics_state.h"
#include "tessaly/render/path_geometry.h"
#include "tessaly/render/render_options.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render {

// RenderStats
//
// Counters of one pass; nothing in the library reads them.
struct RenderStats {
  std::uint64_t reserved0 = 0;
  std::uint64_t reserved1 = 0;
  std::uint64_t pages = 0;     // begun pages
  std::uint64_t texts = 0;     // text elements
  std::uint64_t paths = 0;     // path elements
  std::uint64_t images = 0;    // image elements
  std::uint64_t elements = 0;  // rectangle, text and image elements together
  std::uint64_t reserved2 = 0;

  friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual Result<void> begin_document(const RenderOptions& options) = 0;
  virtual Result<void> end_document() = 0;
  // Starts a page whose box is `box`. Every identifier the page document
  // holds begins with `page_key` and "-": a short text of letters, digits,
  // "_" and ".", which no other page has (`page_key` in renderer.h).
  virtual Result<void> begin_page(std::string_view page_key, const Boundary& box,
                                  const RenderOptions& options) = 0;
  virtual Result<void> end_page() = 0;
  virtual Result<void> set_state(const GraphicsState& state) = 0;
  virtual Result<void> begin_path() = 0;
  virtual Result<void> move_to(double x, double y) = 0;
  virtual Result<void> line_to(double x, double y) = 0;
  virtual Result<void> curve_to(double x1, double y1, double x2, double y2, double x,
                                double y) = 0;
  virtual Result<void> quad_to(double x1, double y1, double x, double y) = 0;
  virtual Result<void> arc_to(double rx, double ry, double rotation, std::int32_t large_arc,
                              std::int32_t sweep, double x, double y) = 0;
  virtual Result<void> close_path() = 0;
  // Paints the open path: filled only, stroked only, or both, in the current
  // style's paints.
  virtual Result<void> fill_path(bool even_odd) = 0;
  virtual Result<void> stroke_path() = 0;
  virtual Result<void> fill_stroke_path(bool even_odd) = 0;
  // One text element at (x, y) of the space `transform` maps to the page.
  virtual Result<void> draw_text(double x, double y, std::string_view text, const Font& font,
                                 const Matrix& transform) = 0;
  // The picture fills the rectangle (x, y, width, height) of the space
  // `transform` maps to the page, at `opacity` (1 opaque).
  virtual Result<void> draw_image(double x, double y, double width, double height,
                                  const CachedImage& image, const std::optional<Matrix>& transform,
                                  double opacity) = 0;
  virtual Result<void> fill_rect(double x, double y, double width, double height,
                                 const Color& color, const std::optional<Matrix>& transform) = 0;
  virtual Result<void> stroke_rect(double x, double y, double width, double height,
                                   const Color& color, double line_width) = 0;
  // A group clipped to the rectangle `box` of the page; closed by `end_group`.
  virtual Result<void> begin_clip_group(const Boundary& box) = 0;
  // A group clipped to the union of `shapes`; closed by `end_group`.
  virtual Result<void> begin_clip_shapes(std::span<const ClipShape> shapes) = 0;
  // A group drawn at `opacity` as a whole; closed by `end_group`.
  virtual Result<void> begin_opacity_group(double opacity) = 0;
  virtual Result<void> end_group() = 0;
  // A drawing made once per page and drawn wherever `draw_use` places it:
  // what is drawn between `begin_definition` and `end_definition` (which
  // may nest) is kept aside under the identifier `begin_definition`
  // answers, in its own space.
  virtual Result<std::string> begin_definition() = 0;
  virtual Result<void> end_definition() = 0;
  // Draws definition `id` with its space mapped to the page by `transform`.
  virtual Result<void> draw_use(std::string_view id, const Matrix& transform) = 0;
  // The finished document text.
  virtual Result<std::string> output() const = 0;
  virtual std::optional<std::any> extension() const = 0;
  virtual RenderStats stats() const = 0;
};

}  // namespace tessaly::render
