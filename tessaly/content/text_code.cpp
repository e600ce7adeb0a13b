#include "tessaly/content/text_code.h"

namespace tessaly {

std::vector<double> TextCode::x_positions() const {
  std::vector<double> positions;
  if (text.empty()) return positions;
  double position = x.value_or(0);
  positions.reserve(1 + (delta_x ? delta_x->size() : 0));
  positions.push_back(position);
  if (delta_x) {
    for (double delta : *delta_x) {
      position += delta;
      positions.push_back(position);
    }
  }
  return positions;
}

Font Font::make_default() {
  Font font;
  font.font_id = "1";
  font.size = "3.0";
  FontStyle& style = font.style.emplace();
  style.font_name = std::string(kDefaultFontName);
  style.italic = false;
  style.bold = false;
  style.underline = false;
  style.strikeout = false;
  style.font_color = "#000000";
  style.char_set = "unicode";
  return font;
}

namespace text {

std::string collect_string(std::span<const TextCode> runs) {
  std::string out;
  for (const TextCode& run : runs) out += run.text;
  return out;
}

}  // namespace text
}  // namespace tessaly
