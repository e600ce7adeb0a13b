// File: text_code.h
//
// The parts of a text: its positioned runs (`TextCode`), its glyph mappings
// (`CGTransform`) and its font reference (`Font`). Shared by text objects and
// by the text form of a clip area.
//
//   tessaly::TextCode run;
//   run.text = "abc";
//   run.x = 10;
//   run.delta_x = tessaly::DeltaArray{{2, 2.5}};
//   run.x_positions();  // 10, 12, 14.5
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/out_of_line.h"
#include "tessaly/types/number_list.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// TextCode
//
// One run of text at one position. `text` is kept exactly as read: spaces
// at either end, or a run of spaces only, are characters with advances.
struct TextCode {
  std::string text;                     // the characters of the run
  std::optional<double> x;              // x of the first glyph
  std::optional<double> y;              // y of the baseline
  std::optional<DeltaArray> delta_x;    // advances between glyphs along x
  std::optional<DeltaArray> delta_y;    // advances along y
  OutOfLine<std::string> char_code;     // character code text (in memory only)
  std::optional<bool> new_line;         // line-break flag (in memory only)
  xml::Extras extras;

  // TextCode::x_positions()
  //
  // The x of each glyph: none for an empty run; otherwise `x` (0 when
  // absent) followed by the running sums of `delta_x`. The result has one
  // value more than `delta_x`, whatever the number of characters.
  std::vector<double> x_positions() const;

  friend bool operator==(const TextCode&, const TextCode&) = default;
};

// CGTransform
//
// A glyph mapping: `code_count` characters from `code_position` are drawn
// as the glyphs listed in `glyphs` (kept as one text, not split).
struct CGTransform {
  std::uint32_t code_position = 0;
  std::optional<std::uint32_t> glyph_count;  // absent: as many as `glyphs` lists
  std::optional<std::uint32_t> code_count;   // absent: one character
  std::string glyphs;
  xml::Extras extras;

  friend bool operator==(const CGTransform&, const CGTransform&) = default;
};

// FontStyle
//
// What a font says beyond its resource and size: its name and face, in
// memory only (a file gives a text object's font by resource and size).
struct FontStyle {
  std::optional<std::string> font_name;
  std::optional<bool> italic;
  std::optional<bool> bold;
  std::optional<bool> underline;
  std::optional<bool> strikeout;
  std::optional<std::string> font_color;
  std::optional<std::string> char_set;
  std::optional<double> scale;
  std::optional<double> h_scale;
  std::optional<double> v_scale;
  std::optional<std::string> family;
  std::optional<std::uint32_t> weight;

  friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

// The font a text is drawn in when nothing names another: the family a
// new text object names, and the font resource a document gives the text
// objects an edit adds.
inline constexpr std::string_view kDefaultFontName = "宋体";

// Font
//
// The font of a text object. Only `font_id` and `size` are stored in a file
// (as the text object's Font and Size attributes); the style is in memory,
// held apart because a read text object has none.
struct Font {
  std::string font_id;                  // identifier of the font resource
  std::string size;                     // font size in millimetres, a number text
  OutOfLine<FontStyle> style;

  // Font::make_default()
  //
  // Font "1", named 宋体, size "3.0", no styles, colour #000000, character
  // set "unicode".
  static Font make_default();

  friend bool operator==(const Font&, const Font&) = default;
};

namespace text {

// collect_string()
//
// The texts of `runs` joined in order with nothing between them.
std::string collect_string(std::span<const TextCode> runs);

}  // namespace text
}  // namespace tessaly
