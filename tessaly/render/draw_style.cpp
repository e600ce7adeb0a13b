#include "tessaly/render/draw_style.h"

namespace tessaly::render {

ObjectStyle ObjectStyle::of(const PathObject& path) {
  ObjectStyle style;
  style.line_width = path.line_width;
  style.join = path.line_join;
  style.cap = path.line_cap;
  style.dash_pattern = path.dash_pattern;
  style.dash_offset = path.dash_offset;
  style.miter_limit = path.miter_limit;
  style.fill_color = path.fill_color;
  style.stroke_color = path.stroke_color;
  return style;
}

ObjectStyle ObjectStyle::of(const TextObject& text) {
  ObjectStyle style;
  style.fill_color = text.fill_color;
  style.stroke_color = text.stroke_color;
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
