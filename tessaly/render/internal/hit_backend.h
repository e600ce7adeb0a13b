// File: hit_backend.h
//
// A backend that writes no document: it keeps what the renderer draws as
// shapes (paths flattened to polylines, a text element as the cells of its
// characters, a picture as the rectangle it fills, each under the clips in
// force), with definitions in their own space and their uses, and answers
// whether a point of the page is drawn on.
//
//   auto backend = std::make_unique<internal::HitBackend>();
//   internal::HitBackend* shapes = backend.get();
//   Renderer renderer = Renderer::make(std::move(backend), options);
//   ... renderer draws one object ...
//   if (shapes->covers(x, y, 0.8)) ...;
//   shapes->clear();
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/render/backend.h"

namespace tessaly::render::internal {

// Point: a point of the page, or of a definition's own space.
struct Point {
  double x = 0;
  double y = 0;
};

// Polyline: one subpath, its curves flattened; `closed` when it was closed.
struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};

// encloses()
//
// Whether `p` lies inside the area `outline` encloses under `rule` (each
// subpath closed for the purpose, as a fill closes it).
bool encloses(const std::vector<Polyline>& outline, FillRule rule, Point p);

// distance_to()
//
// The distance from `p` to the nearest point of the lines of `outline`
// (a closed subpath with its closing line); infinity for no line.
double distance_to(const std::vector<Polyline>& outline, Point p);

class HitBackend final : public RenderBackend {
 public:
  HitBackend();

  // HitBackend::covers()
  //
  // Whether what was drawn since the last `clear` covers (x, y) of the page:
  // a filled shape holds it (or its outline passes within `slack`), a
  // stroked one's line passes within half its width plus `slack`, in each
  // case inside every clip then in force. A use is asked in its
  // definition's space, `slack` scaled with it.
  bool covers(double x, double y, double slack) const;

  // Forgets everything drawn and defined.
  void clear();

  Result<void> begin_document(const RenderOptions& options) override;
  Result<void> end_document() override;
  Result<void> begin_page(std::string_view page_key, const Boundary& box,
                          const RenderOptions& options) override;
  Result<void> end_page() override;
  Result<void> set_state(const GraphicsState& state) override;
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
                          const CachedImage& image, const std::optional<Matrix>& transform,
                          double opacity) override;
  Result<void> fill_rect(double x, double y, double width, double height, const Color& color,
                         const std::optional<Matrix>& transform) override;
  Result<void> stroke_rect(double x, double y, double width, double height, const Color& color,
                           double line_width) override;
  Result<void> begin_clip_group(const Boundary& box) override;
  Result<void> begin_clip_shapes(std::span<const ClipShape> shapes) override;
  Result<void> begin_opacity_group(double opacity) override;
  Result<void> end_group() override;
  Result<std::string> begin_definition() override;
  Result<void> end_definition() override;
  Result<void> draw_use(std::string_view id, const Matrix& transform) override;
  Result<std::string> output() const override;
  std::optional<std::any> extension() const override;
  RenderStats stats() const override;

 private:
  // One thing drawn: a shape, or a use of a definition.
  struct Mark {
    std::vector<Polyline> outline;  // a shape's
    bool filled = false;
    FillRule rule = FillRule::NonZero;
    std::optional<double> half_width;  // a stroked shape's
    std::optional<std::string> use;    // a use's definition
    Matrix transform;                  // a use's placement
    int clip = -1;                     // the innermost clip in force; -1: none
  };
  // One clip: the union of its areas, inside the clip it was opened in.
  struct Clip {
    std::vector<std::pair<std::vector<Polyline>, FillRule>> areas;
    int outer = -1;
  };
  struct Drawing {
    std::vector<Mark> marks;
    std::vector<Clip> clips;
  };
  // A drawing being made: the page's, or a definition's.
  struct Open {
    std::string id;
    Drawing drawing;
    int clip = -1;
    std::vector<int> groups;  // the clip in force outside each open group
  };

  bool covers(const Drawing& drawing, Point p, double slack, std::size_t depth) const;
  static bool inside_clips(const Drawing& drawing, int clip, Point p);
  Open& open() { return open_.back(); }
  void add_shape(std::vector<Polyline> outline, bool filled, FillRule rule,
                 std::optional<double> half_width);
  void open_clip(Clip clip);
  void to(Point p);

  GraphicsState state_;
  std::vector<Polyline> path_;
  Point current_;
  std::vector<Open> open_;
  std::map<std::string, Drawing, std::less<>> definitions_;
  std::uint64_t next_definition_ = 0;
};

}  // namespace tessaly::render::internal
