#include "tessaly/content/text.h"

#include "tessaly/types/uuid.h"

namespace tessaly {

TextObject TextObject::make() {
  TextObject text;
  text.id = "text_" + new_uuid_v4();
  text.boundary = Boundary{}.to_string();
  text.hscale = "1.0";
  text.font = Font::make_default();
  text.font_name = 0;
  text.font_size = 3.1;
  text.fill_color = ColorValue{Color::black().to_text()};
  text.alpha = 255;
  text.h_align = TextAlign::Left;
  text.v_align = TextAlign::Top;
  text.direction = TextDirection::Horizontal;
  text.word_wrap = false;
  text.fill = true;
  return text;
}

std::expected<Boundary, std::string> TextObject::parse_boundary() const {
  return Boundary::from_str(boundary);
}

void TextObject::set_boundary(const Boundary& box) { boundary = box.to_string(); }

}  // namespace tessaly
