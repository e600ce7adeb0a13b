#include "tessaly/render/gradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "tessaly/types/number.h"

namespace tessaly::render {
namespace {

struct Point {
  double x = 0;
  double y = 0;
};


std::optional<Matrix> inverse(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
  Matrix r;
  r.a = m.d / det;
  r.b = -m.b / det;
  r.c = -m.c / det;
  r.d = m.a / det;
  r.e = (m.c * m.f - m.d * m.e) / det;
  r.f = (m.b * m.e - m.a * m.f) / det;
  return r;
}

std::optional<Point> parse_point(const std::string& text) {
  const auto tokens = text::split_white_space(text);
  if (tokens.size() != 2) return std::nullopt;
  auto x = text::parse_number(tokens[0]);
  auto y = text::parse_number(tokens[1]);
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
  return Point{*x, *y};
}

// Which ends the colours go on past: bit 1 the start, bit 2 the end.
struct Sides {
  bool start = false;
  bool end = false;
};

Sides extend_sides(const std::optional<std::string>& extend) {
  if (!extend) return {};
  auto value = text::parse_number(*extend);
  if (!value || *value < 0 || *value > 3 || *value != std::floor(*value)) return {};
  const int bits = static_cast<int>(*value);
  return {(bits & 1) != 0, (bits & 2) != 0};
}

Gradient::Spread spread_of(const std::optional<std::string>& map_type) {
  if (map_type == "Repeat") return Gradient::Spread::Repeat;
  if (map_type == "Reflect") return Gradient::Spread::Reflect;
  return Gradient::Spread::Pad;
}

double unit_alpha(std::optional<double> alpha) {
  if (!alpha || std::isnan(*alpha)) return 1;
  return std::clamp(*alpha / 255, 0.0, 1.0);
}

// The segments' colours at their positions: a first without position at
// 0, a last at 1, those between evenly between their neighbours; limited
// to 0 … 1 and never decreasing.
std::vector<GradientStop> segment_stops(const std::vector<ShadingSegment>& segments,
                                        double alpha) {
  const std::size_t n = segments.size();
  std::vector<std::optional<double>> at(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (segments[i].position && std::isfinite(*segments[i].position)) at[i] = *segments[i].position;
  }
  if (!at[0]) at[0] = 0;
  if (!at[n - 1]) at[n - 1] = n == 1 ? 0 : 1;
  for (std::size_t i = 1; i < n; ++i) {
    if (at[i]) continue;
    std::size_t next = i;
    while (!at[next]) ++next;
    const double from = *at[i - 1];
    const double step = (*at[next] - from) / static_cast<double>(next - i + 1);
    for (std::size_t k = i; k < next; ++k) at[k] = from + step * static_cast<double>(k - i + 1);
  }
  std::vector<GradientStop> stops;
  double last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Color color = segments[i].color.to_color();
    color.alpha = unit_alpha(segments[i].color.alpha) * alpha;
    last = std::max(last, std::clamp(*at[i], 0.0, 1.0));
    stops.push_back(GradientStop{last, color});
  }
  return stops;
}

Color transparent(Color color) {
  color.alpha = 0;
  return color;
}

// The object-space box of the page box `painted`.
std::optional<Extent> object_extent(const Matrix& to_page, const Extent& painted) {
  const auto back = inverse(to_page);
  if (!back) return std::nullopt;
  Extent out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Point corner : {Point{painted.min_x, painted.min_y}, Point{painted.max_x, painted.min_y},
                             Point{painted.min_x, painted.max_y}, Point{painted.max_x, painted.max_y}}) {
    const double x = back->map_x(corner.x, corner.y);
    const double y = back->map_y(corner.x, corner.y);
    out.min_x = std::min(out.min_x, x);
    out.min_y = std::min(out.min_y, y);
    out.max_x = std::max(out.max_x, x);
    out.max_y = std::max(out.max_y, y);
  }
  return out;
}

Matrix rotation(double degrees) {
  const double r = degrees * std::numbers::pi / 180;
  return Matrix::make(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}

Matrix translation(double x, double y) { return Matrix::make(1, 0, 0, 1, x, y); }

std::expected<void, std::string> check_to_page(const Matrix& to_page) {
  if (!inverse(to_page)) return std::unexpected(std::string("object space has no area"));
  return {};
}

}  // namespace

void Gradient::relative_to(const Matrix& user_to_page) {
  if (const auto back = inverse(user_to_page)) transform = transform.then(*back);
}

Extent page_extent(const PathGeometry& geometry) {
  Extent e{INFINITY, INFINITY, -INFINITY, -INFINITY};
  const auto add = [&](double x, double y, double grow) {
    e.min_x = std::min(e.min_x, x - grow);
    e.min_y = std::min(e.min_y, y - grow);
    e.max_x = std::max(e.max_x, x + grow);
    e.max_y = std::max(e.max_y, y + grow);
  };
  for (const PathSegment& s : geometry.segments) {
    const auto& v = s.v;
    switch (s.kind) {
      case SegmentKind::Move:
      case SegmentKind::Line: add(v[0], v[1], 0); break;
      case SegmentKind::Quad:
        add(v[0], v[1], 0);
        add(v[2], v[3], 0);
        break;
      case SegmentKind::Cubic:
        add(v[0], v[1], 0);
        add(v[2], v[3], 0);
        add(v[4], v[5], 0);
        break;
      case SegmentKind::Arc: add(v[5], v[6], std::max(std::fabs(v[0]), std::fabs(v[1]))); break;
      case SegmentKind::Close: break;
    }
  }
  if (e.min_x > e.max_x) return Extent{};
  return e;
}

std::expected<Gradient, std::string> make_gradient(const AxialShading& shading,
                                                   const Matrix& to_page, double alpha,
                                                   const Extent& painted) {
  const auto start = parse_point(shading.start_point);
  const auto end = parse_point(shading.end_point);
  if (!start || !end) return std::unexpected(std::string("shading point is not two numbers"));
  if (shading.segments.empty()) return std::unexpected(std::string("shading without colours"));
  if (auto ok = check_to_page(to_page); !ok) return std::unexpected(ok.error());
  const double dx = end->x - start->x;
  const double dy = end->y - start->y;
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0) || !std::isfinite(length2)) {
    return std::unexpected(std::string("shading axis has no length"));
  }
  Gradient g;
  g.kind = Gradient::Kind::Linear;
  g.transform = to_page;
  g.spread = spread_of(shading.map_type);
  std::vector<GradientStop> colours = segment_stops(shading.segments, alpha);
  if (g.spread != Gradient::Spread::Pad) {
    // The colours repeat every MapUnit along the axis.
    double unit = std::sqrt(length2);
    if (shading.map_unit && *shading.map_unit > 0 && std::isfinite(*shading.map_unit)) {
      unit = *shading.map_unit;
    }
    const double scale = unit / std::sqrt(length2);
    g.x1 = start->x;
    g.y1 = start->y;
    g.x2 = start->x + dx * scale;
    g.y2 = start->y + dy * scale;
    g.stops = std::move(colours);
    return g;
  }
  // Position along the axis (0 at the start, 1 at the end) of every corner
  // of what is painted: the gradient runs over all of it.
  const Sides sides = extend_sides(shading.extend);
  double low = 0;
  double high = 1;
  if (!sides.start || !sides.end) {
    const auto box = object_extent(to_page, painted);
    if (box) {
      for (const Point c : {Point{box->min_x, box->min_y}, Point{box->max_x, box->min_y},
                            Point{box->min_x, box->max_y}, Point{box->max_x, box->max_y}}) {
        const double t = ((c.x - start->x) * dx + (c.y - start->y) * dy) / length2;
        if (std::isfinite(t)) {
          low = std::min(low, t);
          high = std::max(high, t);
        }
      }
    }
  }
  g.x1 = start->x + dx * low;
  g.y1 = start->y + dy * low;
  g.x2 = start->x + dx * high;
  g.y2 = start->y + dy * high;
  const auto offset = [&](double t) { return (t - low) / (high - low); };
  if (!sides.start && low < 0) {
    g.stops.push_back(GradientStop{0, transparent(colours.front().color)});
    g.stops.push_back(GradientStop{offset(0), transparent(colours.front().color)});
  }
  for (const GradientStop& stop : colours) g.stops.push_back({offset(stop.offset), stop.color});
  if (!sides.end && high > 1) {
    g.stops.push_back(GradientStop{offset(1), transparent(colours.back().color)});
    g.stops.push_back(GradientStop{1, transparent(colours.back().color)});
  }
  return g;
}

std::expected<Gradient, std::string> make_gradient(const RadialShading& shading,
                                                   const Matrix& to_page, double alpha,
                                                   const Extent& painted) {
  auto inner = parse_point(shading.start_point);
  auto outer = parse_point(shading.end_point);
  if (!inner || !outer) return std::unexpected(std::string("shading point is not two numbers"));
  if (shading.segments.empty()) return std::unexpected(std::string("shading without colours"));
  if (auto ok = check_to_page(to_page); !ok) return std::unexpected(ok.error());
  double inner_radius = shading.start_radius.value_or(0);
  double outer_radius = shading.end_radius;
  if (!std::isfinite(inner_radius) || !std::isfinite(outer_radius) || inner_radius < 0 ||
      outer_radius < 0) {
    return std::unexpected(std::string("shading radius is not a length"));
  }
  const double eccentricity = shading.eccentricity.value_or(0);
  if (!(eccentricity >= 0 && eccentricity < 1)) {
    return std::unexpected(std::string("shading eccentricity is not below 1"));
  }
  Sides sides = extend_sides(shading.extend);
  std::vector<ShadingSegment> segments = shading.segments;
  // Drawn from the smaller ellipse out: a shading that shrinks is the same
  // one growing from its end.
  if (outer_radius < inner_radius) {
    std::swap(inner, outer);
    std::swap(inner_radius, outer_radius);
    std::swap(sides.start, sides.end);
    std::reverse(segments.begin(), segments.end());
    for (ShadingSegment& s : segments) {
      if (s.position) s.position = 1 - *s.position;
    }
  }
  if (!(outer_radius > 0)) return std::unexpected(std::string("shading end radius is 0"));

  // The ellipses are circles of a space that the eccentricity squeezes
  // and the angle turns about the inner centre.
  const double angle = shading.angle.value_or(0);
  const Matrix squeeze = Matrix::make(1, 0, 0, std::sqrt(1 - eccentricity * eccentricity), 0, 0)
                             .then(std::isfinite(angle) ? rotation(angle) : Matrix{});
  const Matrix to_object =
      translation(-inner->x, -inner->y).then(squeeze).then(translation(inner->x, inner->y));
  const auto from_object = inverse(to_object);
  if (!from_object) return std::unexpected(std::string("shading ellipse has no area"));
  Gradient g;
  g.kind = Gradient::Kind::Radial;
  g.transform = to_object.then(to_page);
  g.spread = spread_of(shading.map_type);
  g.x1 = inner->x;
  g.y1 = inner->y;
  g.x2 = from_object->map_x(outer->x, outer->y);
  g.y2 = from_object->map_y(outer->x, outer->y);
  g.radius = outer_radius;
  g.start_radius = inner_radius;
  (void)painted;  // the circles alone bound the gradient; pad covers the rest

  // Past either circle the end colours go on (pad); a side not extended
  // goes on transparent. Inside a start circle of no size there is nothing
  // to leave out.
  std::vector<GradientStop> colours = segment_stops(segments, alpha);
  if (!sides.start && inner_radius > 0) {
    g.stops.push_back(GradientStop{0, transparent(colours.front().color)});
  }
  g.stops.insert(g.stops.end(), colours.begin(), colours.end());
  if (!sides.end) g.stops.push_back(GradientStop{1, transparent(colours.back().color)});
  return g;
}

}  // namespace tessaly::render
