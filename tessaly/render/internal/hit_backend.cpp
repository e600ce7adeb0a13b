#include "tessaly/render/internal/hit_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tessaly/limits.h"
#include "tessaly/render/internal/path_data.h"
#include "tessaly/types/number.h"

namespace tessaly::render::internal {

namespace {

// Pieces a curve is drawn as: straight enough for a click, whatever the
// curve's size, because a page-sized quarter circle in 16 pieces strays
// from its curve by a tenth of a millimetre.
constexpr int kCurvePieces = 16;

// A character's cell, in ems of its font size: up from the baseline by
// the ascent, down by the descent; a wide (CJK) character one em across,
// any other a little over half.
constexpr double kAscent = 1.0;
constexpr double kDescent = 0.2;
constexpr double kWideAdvance = 1.0;
constexpr double kNarrowAdvance = 0.6;

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The width of a text element in ems: the advance of each character.
double advance_ems(std::string_view text) {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1F;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6) ||
                      code >= 0x20000;
    ems += wide ? kWideAdvance : kNarrowAdvance;
  }
  return ems;
}

// The rectangle (x, y, width, height) as `transform` places it.
Polyline quad(double x, double y, double width, double height, const Matrix& transform) {
  Polyline q{.points = {}, .closed = true};
  for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + width, y}, std::pair{x + width, y + height},
                               std::pair{x, y + height}}) {
    q.points.push_back({transform.map_x(cx, cy), transform.map_y(cx, cy)});
  }
  return q;
}

}  // namespace

bool encloses(const std::vector<Polyline>& outline, FillRule rule, Point p) {
  int winding = 0;
  bool odd = false;
  for (const Polyline& line : outline) {
    const std::size_t n = line.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = line.points[i];
      const Point b = line.points[(i + 1) % n];
      // An edge counts where it crosses the horizontal through p to its
      // right: upward +1, downward −1.
      if ((a.y <= p.y) == (b.y <= p.y)) continue;
      const double cross_x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (cross_x <= p.x) continue;
      odd = !odd;
      winding += b.y > a.y ? 1 : -1;
    }
  }
  return rule == FillRule::EvenOdd ? odd : winding != 0;
}

double distance_to(const std::vector<Polyline>& outline, Point p) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Polyline& line : outline) {
    const std::size_t n = line.points.size();
    if (n == 1) nearest = std::min(nearest, std::hypot(p.x - line.points[0].x, p.y - line.points[0].y));
    for (std::size_t i = 0; i + 1 < n; ++i) {
      nearest = std::min(nearest, segment_distance(p, line.points[i], line.points[i + 1]));
    }
    if (line.closed && n > 2) nearest = std::min(nearest, segment_distance(p, line.points[n - 1], line.points[0]));
  }
  return nearest;
}

HitBackend::HitBackend() { clear(); }

void HitBackend::clear() {
  state_ = GraphicsState{};
  path_.clear();
  current_ = {};
  open_.assign(1, Open{});
  definitions_.clear();
}

bool HitBackend::covers(double x, double y, double slack) const {
  return covers(open_.front().drawing, Point{x, y}, slack, 0);
}

bool HitBackend::inside_clips(const Drawing& drawing, int clip, Point p) {
  while (clip >= 0) {
    const Clip& level = drawing.clips[static_cast<std::size_t>(clip)];
    const bool inside = std::ranges::any_of(level.areas, [&](const auto& area) {
      return encloses(area.first, area.second, p);
    });
    if (!inside) return false;
    clip = level.outer;
  }
  return true;
}

bool HitBackend::covers(const Drawing& drawing, Point p, double slack, std::size_t depth) const {
  for (const Mark& mark : drawing.marks) {
    if (!inside_clips(drawing, mark.clip, p)) continue;
    if (mark.use) {
      const auto definition = definitions_.find(*mark.use);
      if (definition == definitions_.end() || depth >= limits::kMaxObjectNesting) continue;
      const Matrix& m = mark.transform;
      const double det = m.a * m.d - m.b * m.c;
      if (det == 0 || !std::isfinite(det)) continue;
      const Point own{(m.d * (p.x - m.e) - m.c * (p.y - m.f)) / det,
                      (-m.b * (p.x - m.e) + m.a * (p.y - m.f)) / det};
      if (covers(definition->second, own, slack / std::sqrt(std::fabs(det)), depth + 1)) return true;
      continue;
    }
    const double distance = distance_to(mark.outline, p);
    if (mark.filled && (distance <= slack || encloses(mark.outline, mark.rule, p))) return true;
    if (mark.half_width && distance <= *mark.half_width + slack) return true;
  }
  return false;
}

void HitBackend::add_shape(std::vector<Polyline> outline, bool filled, FillRule rule,
                           std::optional<double> half_width) {
  open().drawing.marks.push_back(Mark{.outline = std::move(outline),
                                      .filled = filled,
                                      .rule = rule,
                                      .half_width = half_width,
                                      .use = std::nullopt,
                                      .transform = Matrix{},
                                      .clip = open().clip});
}

void HitBackend::open_clip(Clip clip) {
  Open& o = open();
  clip.outer = o.clip;
  o.drawing.clips.push_back(std::move(clip));
  o.groups.push_back(o.clip);
  o.clip = static_cast<int>(o.drawing.clips.size()) - 1;
}

// Goes on to `p` from the current point: a path that draws before any move
// starts where the pen is, as does one drawn on after a close.
void HitBackend::to(Point p) {
  if (path_.empty() || path_.back().closed) path_.push_back(Polyline{.points = {current_}, .closed = false});
  path_.back().points.push_back(p);
  current_ = p;
}

Result<void> HitBackend::begin_document(const RenderOptions&) { return {}; }
Result<void> HitBackend::end_document() { return {}; }
Result<void> HitBackend::begin_page(std::string_view, const Boundary&, const RenderOptions&) { return {}; }
Result<void> HitBackend::end_page() { return {}; }

Result<void> HitBackend::set_state(const GraphicsState& state) {
  state_ = state;
  return {};
}

Result<void> HitBackend::begin_path() {
  path_.clear();
  return {};
}

Result<void> HitBackend::move_to(double x, double y) {
  current_ = {x, y};
  path_.push_back(Polyline{.points = {current_}, .closed = false});
  return {};
}

Result<void> HitBackend::line_to(double x, double y) {
  to({x, y});
  return {};
}

Result<void> HitBackend::curve_to(double x1, double y1, double x2, double y2, double x, double y) {
  const Point p0 = current_;
  for (int k = 1; k <= kCurvePieces; ++k) {
    const double t = static_cast<double>(k) / kCurvePieces;
    const double u = 1 - t;
    const double w0 = u * u * u;
    const double w1 = 3 * u * u * t;
    const double w2 = 3 * u * t * t;
    const double w3 = t * t * t;
    to({w0 * p0.x + w1 * x1 + w2 * x2 + w3 * x, w0 * p0.y + w1 * y1 + w2 * y2 + w3 * y});
  }
  return {};
}

Result<void> HitBackend::quad_to(double x1, double y1, double x, double y) {
  const Point p0 = current_;
  for (int k = 1; k <= kCurvePieces; ++k) {
    const double t = static_cast<double>(k) / kCurvePieces;
    const double u = 1 - t;
    to({u * u * p0.x + 2 * u * t * x1 + t * t * x, u * u * p0.y + 2 * u * t * y1 + t * t * y});
  }
  return {};
}

Result<void> HitBackend::arc_to(double rx, double ry, double rotation, std::int32_t large_arc,
                                std::int32_t sweep, double x, double y) {
  const std::vector<CubicPiece> pieces =
      arc_curves(current_.x, current_.y, rx, ry, rotation, large_arc != 0, sweep != 0, x, y);
  if (pieces.empty()) return line_to(x, y);
  for (const CubicPiece& c : pieces) (void)curve_to(c[0], c[1], c[2], c[3], c[4], c[5]);
  return {};
}

Result<void> HitBackend::close_path() {
  if (!path_.empty() && !path_.back().closed) {
    path_.back().closed = true;
    current_ = path_.back().points.front();
  }
  return {};
}

Result<void> HitBackend::fill_path(bool) {
  add_shape(std::move(path_), true, state_.fill_rule, std::nullopt);
  path_.clear();
  return {};
}

Result<void> HitBackend::stroke_path() {
  add_shape(std::move(path_), false, state_.fill_rule, state_.line_width / 2);
  path_.clear();
  return {};
}

Result<void> HitBackend::fill_stroke_path(bool) {
  add_shape(std::move(path_), true, state_.fill_rule, state_.line_width / 2);
  path_.clear();
  return {};
}

Result<void> HitBackend::draw_text(double x, double y, std::string_view text, const Font& font,
                                   const Matrix& transform) {
  const auto size = tessaly::text::parse_number(font.size);
  if (!size || !(*size > 0) || !std::isfinite(*size)) return {};
  add_shape({quad(x, y - kAscent * *size, advance_ems(text) * *size, (kAscent + kDescent) * *size, transform)},
            true, FillRule::NonZero, std::nullopt);
  return {};
}

Result<void> HitBackend::draw_image(double x, double y, double width, double height, const CachedImage&,
                                    const std::optional<Matrix>& transform, double) {
  add_shape({quad(x, y, width, height, transform.value_or(Matrix{}))}, true, FillRule::NonZero, std::nullopt);
  return {};
}

Result<void> HitBackend::fill_rect(double x, double y, double width, double height, const Color&,
                                   const std::optional<Matrix>& transform) {
  return draw_image(x, y, width, height, CachedImage{}, transform, 1);
}

Result<void> HitBackend::stroke_rect(double x, double y, double width, double height, const Color&,
                                     double line_width) {
  add_shape({quad(x, y, width, height, Matrix{})}, false, FillRule::NonZero, line_width / 2);
  return {};
}

Result<void> HitBackend::begin_clip_group(const Boundary& box) {
  open_clip(Clip{.areas = {{{quad(box.x, box.y, box.width, box.height, Matrix{})}, FillRule::NonZero}}});
  return {};
}

Result<void> HitBackend::begin_clip_shapes(std::span<const ClipShape> shapes) {
  // Each area's outline is drawn by the same pen, which then goes back to
  // the path it was drawing.
  std::vector<Polyline> drawing = std::move(path_);
  const Point at = current_;
  Clip clip;
  for (const ClipShape& shape : shapes) {
    path_.clear();
    current_ = {};
    for (const PathSegment& s : shape.geometry.segments) {
      const auto& v = s.v;
      switch (s.kind) {
        case SegmentKind::Move: (void)move_to(v[0], v[1]); break;
        case SegmentKind::Line: (void)line_to(v[0], v[1]); break;
        case SegmentKind::Quad: (void)quad_to(v[0], v[1], v[2], v[3]); break;
        case SegmentKind::Cubic: (void)curve_to(v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case SegmentKind::Arc:
          (void)arc_to(v[0], v[1], v[2], static_cast<std::int32_t>(v[3]), static_cast<std::int32_t>(v[4]), v[5],
                       v[6]);
          break;
        case SegmentKind::Close: (void)close_path(); break;
      }
    }
    clip.areas.emplace_back(std::move(path_), shape.rule);
  }
  path_ = std::move(drawing);
  current_ = at;
  open_clip(std::move(clip));
  return {};
}

Result<void> HitBackend::begin_opacity_group(double) {
  open().groups.push_back(open().clip);
  return {};
}

Result<void> HitBackend::end_group() {
  Open& o = open();
  if (!o.groups.empty()) {
    o.clip = o.groups.back();
    o.groups.pop_back();
  }
  return {};
}

Result<std::string> HitBackend::begin_definition() {
  std::string id = "d" + std::to_string(++next_definition_);
  open_.push_back(Open{.id = id, .drawing = {}, .clip = -1, .groups = {}});
  return id;
}

Result<void> HitBackend::end_definition() {
  if (open_.size() < 2) return {};
  Open done = std::move(open_.back());
  open_.pop_back();
  definitions_[done.id] = std::move(done.drawing);
  return {};
}

Result<void> HitBackend::draw_use(std::string_view id, const Matrix& transform) {
  open().drawing.marks.push_back(Mark{.outline = {},
                                      .filled = false,
                                      .rule = FillRule::NonZero,
                                      .half_width = std::nullopt,
                                      .use = std::string(id),
                                      .transform = transform,
                                      .clip = open().clip});
  return {};
}

Result<std::string> HitBackend::output() const { return std::string(); }
std::optional<std::any> HitBackend::extension() const { return std::nullopt; }
RenderStats HitBackend::stats() const { return {}; }

}  // namespace tessaly::render::internal
