// File: svg_backend.h
//
// The backend that writes one SVG 1.1 document per page as text: one
// element per line, every length in millimetres of the page box (the view
// box), the pixel size from the DPI, fonts and pictures embedded as data
// URIs. A picture is defined once per page, at the largest size the page
// draws it (picture.h), and drawn by <use> wherever the page draws it.
// Every identifier carries the page's key ("p12-clip2"), which stays with
// the page wherever it moves, so pages shown together in one HTML document
// never resolve each other's clips, gradients or definitions.
//
//   svg::SvgBackend backend(render::RenderOptions::for_viewer());
//   ... drive it through render::RenderBackend ...
//   std::string text = *backend.output();
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessaly/render/backend.h"
#include "tessaly/render/internal/svg_format.h"
#include "tessaly/render/shared_resources.h"

namespace tessaly::render::svg {

// SvgPage: one page written by the backend.
struct SvgPage {
  std::string id;       // "<page key>-page<counter>"
  std::string content;  // the page's complete document text
  // Definitions made so far, each one whole text, written in one defs
  // element before the end of the page (held apart, so that each is copied
  // once, into the finished page).
  std::vector<std::string> definitions;
  double width = 0;     // millimetres
  double height = 0;
};

class SvgBackend final : public render::RenderBackend {
 public:
  explicit SvgBackend(render::RenderOptions options);

  Result<void> begin_document(const render::RenderOptions& options) override;
  Result<void> end_document() override;
  Result<void> begin_page(std::string_view page_key, const Boundary& box,
                          const render::RenderOptions& options) override;
  Result<void> end_page() override;
  Result<void> set_state(const render::GraphicsState& state) override;
  Result<void> begin_path() override;
  Result<void> move_to(double x, double y) override;
  Result<void> line_to(double x, double y) override;
  Result<void> curve_to(double x1, double y1, double x2, double y2, double x, double y) override;
  Result<void> quad_to(double x1, double y1, double x, double y) override;
  Result<void> arc_to(double rx, double ry, double rotation, std::int32_t large_arc,
                      std::int32_t sweep, double x, double y) override;
  Result<void> close_path() override;
  Result<void> fill_path(bool even_odd) override;
  Result<void> stroke_path() override;
  Result<void> fill_stroke_path(bool even_odd) override;
  Result<void> draw_text(double x, double y, std::string_view text, const Font& font,
                         const Matrix& transform) override;
  Result<void> draw_image(double x, double y, double width, double height,
                          const render::CachedImage& image,
                          const std::optional<Matrix>& transform, double opacity) override;
  Result<void> fill_rect(double x, double y, double width, double height, const Color& color,
                         const std::optional<Matrix>& transform) override;
  Result<void> stroke_rect(double x, double y, double width, double height, const Color& color,
                           double line_width) override;
  Result<void> begin_clip_group(const Boundary& box) override;
  Result<void> begin_clip_shapes(std::span<const render::ClipShape> shapes) override;
  Result<void> begin_opacity_group(double opacity) override;
  Result<void> end_group() override;
  Result<std::string> begin_definition() override;
  Result<void> end_definition() override;
  Result<void> draw_use(std::string_view id, const Matrix& transform) override;
  Result<std::string> output() const override;
  std::optional<std::any> extension() const override;
  render::RenderStats stats() const override;

  // The finished text, moved out (`output` copies it); empty when there is
  // none.
  std::string take_output();

  // The pages written so far, in order.
  const std::vector<SvgPage>& pages() const { return pages_; }

  // SvgBackend::share_resources()
  //
  // From now on pages refer to the fonts and pictures of `shared` (which
  // must outlive the pages' writing) instead of embedding them; null goes
  // back to embedding.
  void share_resources(SharedResources* shared) { shared_ = shared; }

 private:
  // Which paints the open path is written with.
  enum class Paint : std::uint8_t { Style, Fill, Stroke, FillStroke };

  void flush_path();
  void write_path_data(std::string& out, const render::PathGeometry& geometry);
  // The paints of the current style as attributes; a gradient is named by
  // the identifier `write_gradients` gave it.
  void write_paint(internal::ElementWriter& element, Paint paint, const std::string& fill_url,
                   const std::string& stroke_url);
  // Writes the gradients of the current style that `paint` uses (one
  // written for the page already is named again), answering the fill's and
  // the stroke's "url(#…)" texts (empty for a colour).
  std::pair<std::string, std::string> write_gradients(std::string& out, Paint paint);
  std::string gradient_url(std::string& out, const render::Gradient& gradient);
  // The family to name for text in `family`: itself, its @font-face rule
  // written into `out` on its first use; with shared resources, the family
  // the shared definitions give the font's data.
  std::string embed_font(std::string& out, const std::string& family);
  std::string* page_text();
  std::uint32_t next() { return ++next_id_; }
  // The identifier of the page's definition of `image`'s picture (named
  // after the `counter` of its first use), made to cover `bound`.
  std::string page_picture(const render::CachedImage& image, render::PixelSize bound,
                           std::uint32_t counter);

  std::optional<render::GraphicsState> style_;
  render::RenderStats stats_;
  render::RenderOptions options_;
  std::optional<std::string> current_page_id_;
  std::string page_key_;
  std::string output_;
  std::string path_data_;
  std::vector<SvgPage> pages_;
  std::uint32_t next_id_ = 0;
  bool path_open_ = false;
  Paint paint_ = Paint::Style;
  SharedResources* shared_ = nullptr;
  std::unordered_set<std::string> embedded_families_;  // of the current page
  // Definitions being made, innermost last: each its identifier and text.
  std::vector<std::pair<std::string, std::string>> open_definitions_;
  // Gradients written on the current page with their "url(#…)" texts.
  std::vector<std::pair<render::Gradient, std::string>> gradients_;
  // The pictures the current page draws, in the order first drawn, each
  // with its definition's identifier and the size it needs; by picture.
  struct PagePicture {
    std::shared_ptr<render::Picture> picture;
    std::string id;
    render::PixelSize bound;
  };
  std::vector<PagePicture> page_pictures_;
  std::unordered_map<const render::Picture*, std::size_t> page_picture_index_;
  // A drawing that drawing again over itself may leave as it is: a picture
  // drawn opaquely, alone or inside clip groups that hold nothing else.
  // Where it stands in its text (`text_epoch_` moves whenever the text
  // written into changes: a page, a definition), what it draws named
  // without its identifiers, and its picture, which must be solid too.
  struct Drawing {
    const std::string* text = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint64_t epoch = 0;
    std::string what;  // empty: none
    std::shared_ptr<render::Picture> picture;
  };
  // Whether `drawing` is one and ends at `at` of `text`, as written now.
  bool ends_at(const Drawing& drawing, const std::string* text, std::size_t at) const;
  // Whether `drawing` draws exactly what `last` drew just before it, so
  // that one of the two may go.
  bool repeats(const Drawing& drawing, const Drawing& last) const;
  // A group not closed yet: where it is written, where its clip's shapes
  // are (without the clip's identifier; none for a group that is no clip),
  // and the drawing just before it, which a clip group drawing the same
  // makes needless.
  struct OpenGroup {
    const std::string* text = nullptr;
    std::uint64_t epoch = 0;
    std::size_t start = 0;       // where the group's text begins
    std::size_t content = 0;     // where what it holds begins
    std::size_t clip_begin = 0;  // its clip's shapes, [clip_begin, clip_end)
    std::size_t clip_end = 0;
    Drawing before;              // the drawing that ends where the group begins
  };
  // Notes a group opened at `start` of `out`, its content beginning now,
  // clipped to the shapes written in [clip_begin, clip_end) (an empty
  // range for a group that is no clip).
  void open_group(std::string& out, std::size_t start, std::size_t clip_begin, std::size_t clip_end);
  Drawing last_drawing_;
  std::vector<OpenGroup> open_groups_;  // innermost last
  std::uint64_t text_epoch_ = 0;
};

}  // namespace tessaly::render::svg
