#include "tessaly/render/internal/path_data.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <numbers>
#include <string>
#include <vector>

#include "tessaly/types/number.h"

namespace tessaly::render::internal {

namespace {

// The command a letter token names, upper case; 0 when the token is none.
char command_of(std::string_view token) {
  if (token.size() != 1) return 0;
  char c = token[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case 'S':
    case 'M':
    case 'L':
    case 'Q':
    case 'B':
    case 'A':
    case 'C':
    case 'Z':
      return c;
    default:
      return 0;
  }
}

// Truncates toward zero into the 32-bit range (NaN gives 0), then reads any
// non-zero value as a set flag.
double arc_flag(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 1 || value <= -1) return 1;
  return 0;
}

class Interpreter {
 public:
  Interpreter(std::string_view data, const Matrix& m, const DiagnosticSink& sink)
      : data_(data), m_(m), sink_(sink) {
    tokens_ = text::split_white_space(data);
  }

  Result<PathGeometry> run();

 private:
  // Reads the operand at `at` into `out`, or fails with `message` + the
  // parser's text (+ `", token: "` and the token when `name_token`).
  Result<void> operand(std::size_t at, std::string_view message, double& out,
                       bool name_token = false) const {
    auto value = text::parse_number(tokens_[at]);
    if (!value) {
      std::string text(message);
      text += value.error();
      if (name_token) {
        text += ", token: ";
        text += tokens_[at];
      }
      return std::unexpected(OfdError::render(std::move(text)));
    }
    out = *value;
    return {};
  }

  void push(SegmentKind kind, std::initializer_list<double> values) {
    // A page document's path must open with a move: data that draws before
    // its first move starts at the current point.
    if (geometry_.segments.empty() && kind != SegmentKind::Move) {
      geometry_.segments.push_back(PathSegment{
          SegmentKind::Move, {mx(current_.first, current_.second), my(current_.first, current_.second)}});
    }
    PathSegment segment{kind, {}};
    std::size_t i = 0;
    for (double v : values) segment.v[i++] = v;
    geometry_.segments.push_back(segment);
  }

  double mx(double x, double y) const { return m_.map_x(x, y); }
  double my(double x, double y) const { return m_.map_y(x, y); }

  void move(double x, double y) {
    push(SegmentKind::Move, {mx(x, y), my(x, y)});
    current_ = start_ = {x, y};
  }
  void line(double x, double y) {
    push(SegmentKind::Line, {mx(x, y), my(x, y)});
    current_ = {x, y};
  }
  void close() {
    push(SegmentKind::Close, {});
    current_ = start_;
  }
  void arc(double rx, double ry, double rotation, double large, double sweep, double x, double y);
  void arc_as_curves(double rx, double ry, double rotation, bool large, bool sweep, double x,
                     double y);

  std::string_view data_;
  const Matrix& m_;
  const DiagnosticSink& sink_;
  std::vector<std::string_view> tokens_;
  PathGeometry geometry_;
  std::pair<double, double> current_{0, 0};
  std::pair<double, double> start_{0, 0};
};

Result<PathGeometry> Interpreter::run() {
  const std::size_t n = tokens_.size();
  char command = ' ';
  std::size_t i = 0;
  while (i < n) {
    if (const char letter = command_of(tokens_[i])) {
      command = letter;
      if (letter == 'C' || letter == 'Z') {
        close();
        command = 'Z';
      } else if (letter == 'B') {
        if (i + 6 >= n) {
          return std::unexpected(OfdError::render("C or B 命令缺少坐标: " + std::string(data_)));
        }
      } else if (i + 1 >= n) {
        return std::unexpected(
            OfdError::render(std::string(tokens_[i]) + " 命令缺少坐标: " + std::string(data_)));
      }
      ++i;
      continue;
    }
    switch (command) {
      case 'S':
      case 'M': {
        if (i + 1 >= n) {
          return std::unexpected(OfdError::render("M 命令缺少坐标: " + std::string(data_)));
        }
        double x = 0, y = 0;
        if (auto r = operand(i, "解析 M x 坐标失败: ", x, true); !r) return std::unexpected(r.error());
        if (auto r = operand(i + 1, "解析 M y 坐标失败: ", y, true); !r) {
          return std::unexpected(r.error());
        }
        move(x, y);
        i += 2;
        break;
      }
      case 'L': {
        if (i + 1 >= n) return std::unexpected(OfdError::render("L 命令缺少坐标"));
        double x = 0, y = 0;
        if (auto r = operand(i, "解析 L x 坐标失败: ", x); !r) return std::unexpected(r.error());
        if (auto r = operand(i + 1, "解析 L y 坐标失败: ", y); !r) return std::unexpected(r.error());
        line(x, y);
        i += 2;
        break;
      }
      case 'Q': {
        if (i + 3 >= n) return std::unexpected(OfdError::render("Q 命令缺少坐标"));
        double v[4];
        static constexpr std::string_view kNames[] = {"解析 Q x1 失败: ", "解析 Q y1 失败: ",
                                                      "解析 Q x 失败: ", "解析 Q y 失败: "};
        for (int k = 0; k < 4; ++k) {
          if (auto r = operand(i + k, kNames[k], v[k]); !r) return std::unexpected(r.error());
        }
        push(SegmentKind::Quad, {mx(v[0], v[1]), my(v[0], v[1]), mx(v[2], v[3]), my(v[2], v[3])});
        current_ = {v[2], v[3]};
        i += 4;
        break;
      }
      case 'B': {
        if (i + 5 >= n) {
          sink_.err() << "B 命令坐标不足，跳过\n";
          return std::move(geometry_);
        }
        double v[6];
        static constexpr std::string_view kNames[] = {"解析 C x1 失败: ", "解析 C y1 失败: ",
                                                      "解析 C x2 失败: ", "解析 C y2 失败: ",
                                                      "解析 C x 失败: ", "解析 C y 失败: "};
        for (int k = 0; k < 6; ++k) {
          if (auto r = operand(i + k, kNames[k], v[k]); !r) return std::unexpected(r.error());
        }
        push(SegmentKind::Cubic, {mx(v[0], v[1]), my(v[0], v[1]), mx(v[2], v[3]), my(v[2], v[3]),
                                  mx(v[4], v[5]), my(v[4], v[5])});
        current_ = {v[4], v[5]};
        i += 6;
        break;
      }
      case 'A': {
        if (i + 6 >= n) return std::unexpected(OfdError::render("A 命令缺少参数"));
        double v[7];
        static constexpr std::string_view kNames[] = {
            "解析 A rx 失败: ",        "解析 A ry 失败: ", "解析 A x_rot 失败: ",
            "解析 A large_flag 失败: ", "解析 A sweep_flag 失败: ", "解析 A x 失败: ",
            "解析 A y 失败: "};
        for (int k = 0; k < 7; ++k) {
          if (auto r = operand(i + k, kNames[k], v[k]); !r) return std::unexpected(r.error());
        }
        arc(v[0], v[1], v[2], arc_flag(v[3]), arc_flag(v[4]), v[5], v[6]);
        i += 7;
        break;
      }
      case 'Z':
        // Operands after a close have nothing to do.
        ++i;
        break;
      default:
        sink_.err() << "警告：未知命令 " << command << '\n';
        ++i;
        break;
    }
  }
  return std::move(geometry_);
}

void Interpreter::arc(double rx, double ry, double rotation, double large, double sweep, double x,
                      double y) {
  // A matrix that keeps circles circles (uniform scale, rotation, mirror)
  // maps the arc's own parameters; any other needs the curves.
  const double det = m_.a * m_.d - m_.b * m_.c;
  const double scale = std::sqrt(std::fabs(det));
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(m_.a) + std::fabs(m_.b));
  const bool rotation_scale = std::fabs(m_.a - m_.d) <= tolerance && std::fabs(m_.b + m_.c) <= tolerance;
  const bool mirror_scale = std::fabs(m_.a + m_.d) <= tolerance && std::fabs(m_.b - m_.c) <= tolerance;
  if (scale > 0 && (rotation_scale || mirror_scale)) {
    const double angle = std::atan2(m_.b, m_.a) * 180 / std::numbers::pi;
    const double mapped_rotation = det < 0 ? angle - rotation : rotation + angle;
    const double mapped_sweep = det < 0 ? 1 - sweep : sweep;
    push(SegmentKind::Arc, {std::fabs(rx) * scale, std::fabs(ry) * scale, mapped_rotation, large,
                            mapped_sweep, mx(x, y), my(x, y)});
    current_ = {x, y};
    return;
  }
  arc_as_curves(rx, ry, rotation, large != 0, sweep != 0, x, y);
}

// The arc from the current point, as the curves `arc_curves` gives, or a
// line where it gives none.
void Interpreter::arc_as_curves(double rx, double ry, double rotation, bool large, bool sweep,
                                double x, double y) {
  const auto [x1, y1] = current_;
  if (x1 == x && y1 == y) return;
  const std::vector<CubicPiece> pieces = arc_curves(x1, y1, rx, ry, rotation, large, sweep, x, y);
  if (pieces.empty()) {
    line(x, y);
    return;
  }
  for (const CubicPiece& p : pieces) {
    push(SegmentKind::Cubic,
         {mx(p[0], p[1]), my(p[0], p[1]), mx(p[2], p[3]), my(p[2], p[3]), mx(p[4], p[5]), my(p[4], p[5])});
  }
  current_ = {x, y};
}

}  // namespace

Result<PathGeometry> interpret_path_data(std::string_view data, const Matrix& m,
                                         const DiagnosticSink& sink) {
  return Interpreter(data, m, sink).run();
}

// The endpoint-to-centre conversion of elliptical arcs, then one cubic per
// piece of at most a quarter turn.
std::vector<CubicPiece> arc_curves(double x1, double y1, double rx, double ry, double rotation,
                                   bool large, bool sweep, double x, double y) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) return {};
  const double phi = rotation * std::numbers::pi / 180;
  const double cos_phi = std::cos(phi);
  const double sin_phi = std::sin(phi);
  const double dx = (x1 - x) / 2;
  const double dy = (y1 - y) / 2;
  const double xp = cos_phi * dx + sin_phi * dy;
  const double yp = -sin_phi * dx + cos_phi * dy;
  const double lambda = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const double den = rx * rx * yp * yp + ry * ry * xp * xp;
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  if (large == sweep) coef = -coef;
  const double cxp = coef * rx * yp / ry;
  const double cyp = -coef * ry * xp / rx;
  const double cx = cos_phi * cxp - sin_phi * cyp + (x1 + x) / 2;
  const double cy = sin_phi * cxp + cos_phi * cyp + (y1 + y) / 2;
  const double theta1 = std::atan2((yp - cyp) / ry, (xp - cxp) / rx);
  double delta = std::atan2((-yp - cyp) / ry, (-xp - cxp) / rx) - theta1;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  // Points or radii too large for this arithmetic leave no angle to
  // divide: the arc ends as a line, as for a zero radius.
  if (!std::isfinite(delta)) return {};
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / pieces;
  const double t = 4.0 / 3.0 * std::tan(step / 4);
  auto point = [&](double ux, double uy) {
    const double ex = rx * ux;
    const double ey = ry * uy;
    return std::pair{cos_phi * ex - sin_phi * ey + cx, sin_phi * ex + cos_phi * ey + cy};
  };
  std::vector<CubicPiece> curves;
  double a = theta1;
  for (int k = 0; k < pieces; ++k) {
    const double b = a + step;
    const auto [p1x, p1y] = point(std::cos(a) - t * std::sin(a), std::sin(a) + t * std::cos(a));
    const auto [p2x, p2y] = point(std::cos(b) + t * std::sin(b), std::sin(b) - t * std::cos(b));
    auto [p3x, p3y] = point(std::cos(b), std::sin(b));
    if (k + 1 == pieces) {
      p3x = x;
      p3y = y;
    }
    curves.push_back({p1x, p1y, p2x, p2y, p3x, p3y});
    a = b;
  }
  return curves;
}

}  // namespace tessaly::render::internal
