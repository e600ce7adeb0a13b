#include "tessaly/content/text.h"

namespace tessaly {

TextObject TextObject::make() {
  TextObject text;
  text.boundary = Boundary{}.to_string();
  text.look.emplace().hscale = "1.0";
  text.font = Font::make_default();
  text.fill_color = ColorValue::from_color(Color::black());
  text.alpha = 255;
  text.fill = true;
  TextLayout& layout = text.layout.emplace();
  layout.font_name = 0;
  layout.font_size = 3.1;
  layout.h_align = TextAlign::Left;
  layout.v_align = TextAlign::Top;
  layout.direction = TextDirection::Horizontal;
  layout.word_wrap = false;
  return text;
}

std::expected<Boundary, std::string> TextObject::parse_boundary() const {
  return Boundary::from_str(boundary);
}

void TextObject::set_boundary(const Boundary& box) { boundary = box.to_string(); }

}  // namespace tessaly
