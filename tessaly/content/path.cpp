#include "tessaly/content/path.h"

namespace tessaly {

PathObject PathObject::make() {
  PathObject path;
  path.boundary = Boundary{0, 0, 100, 100}.to_string();
  path.fill = true;
  path.stroke = false;
  path.fill_color = ColorValue::from_color(Color::black());
  path.line_width = 1;
  path.line_cap = LineCap::Butt;
  path.line_join = LineJoin::Miter;
  path.miter_limit = 4;
  path.dash_offset = 0;
  path.clip = false;
  return path;
}

Matrix PathObject::current_ctm() const { return ctm.value_or(Matrix{}); }

std::expected<Boundary, std::string> PathObject::parse_boundary() const {
  return Boundary::from_str(boundary);
}

void PathObject::set_boundary(const Boundary& box) { boundary = box.to_string(); }

}  // namespace tessaly
