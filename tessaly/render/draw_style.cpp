#include "tessaly/render/draw_style.h"

namespace tessaly::render {

ObjectStyle ObjectStyle::of(const PathObject& path) {
  ObjectStyle style;
  style.line_width = path.line_width;
  style.join = path.line_join;
  style.cap = path.line_cap;
  style.dash_pattern = path.dash_pattern.to_optional();
  style.dash_offset = path.dash_offset.to_optional();
  style.miter_limit = path.miter_limit.to_optional();
  style.fill_color = path.fill_color.to_optional();
  style.stroke_color = path.stroke_color.to_optional();
  return style;
}

ObjectStyle ObjectStyle::of(const TextObject& text) {
  ObjectStyle style;
  style.fill_color = text.fill_color.to_optional();
  style.stroke_color = text.stroke_color.to_optional();
  return style;
}

void ObjectStyle::inherit(const std::vector<const DrawParam*>& chain) {
  for (const DrawParam* p : chain) {
    if (!line_width) line_width = p->line_width;
    if (!join) join = p->join;
    if (!cap) cap = p->cap;
    if (!dash_pattern) dash_pattern = p->dash_pattern;
    if (!dash_offset) dash_offset = p->dash_offset;
    if (!miter_limit) miter_limit = p->miter_limit;
    if (!fill_color) fill_color = p->fill_color;
    if (!stroke_color) stroke_color = p->stroke_color;
  }
}

}  // namespace tessaly::render
