// File: text.h
//
// The text object: runs of text in one font, with colours, transform and
// glyph mappings.
//
//   tessaly::TextObject text = tessaly::TextObject::make();
//   text.text_codes.push_back(run);
//   tessaly::text::collect_string(text.text_codes);
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/clip.h"
#include "tessaly/content/enums.h"
#include "tessaly/content/out_of_line.h"
#include "tessaly/content/text_code.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// TextLayout
//
// How an editor lays a text object out, in memory only (a file holds none
// of it): held apart from the object, which has none once read.
struct TextLayout {
  std::optional<double> font_name;
  std::optional<double> font_size;
  std::optional<std::string> ctm_str;
  std::optional<double> stroke_width;
  std::optional<std::string> text_data;
  std::optional<double> line_space;
  std::optional<double> char_space;
  std::optional<TextAlign> h_align;
  std::optional<TextAlign> v_align;
  std::optional<TextDirection> direction;
  std::optional<bool> word_wrap;
  std::optional<double> rotation;

  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// TextLook
//
// What a text object says of its glyphs beyond font, size and colours, as
// few producers write it: the horizontal scale, whether the object is
// drawn, its outline and its face. Each is the text as read: a value that
// is no number or word of its kind still reads, and is written back as it
// stood. Visible, Stroke, LineWidth, Weight and Italic are written where
// they stood among the object's extra attributes.
struct TextLook {
  std::optional<std::string> hscale;        // horizontal glyph scale, a number text
  std::optional<xml::KeptText> visible;     // drawn unless "false"
  std::optional<xml::KeptText> stroke;      // outlined when "true"
  std::optional<xml::KeptText> line_width;  // outline width in millimetres, a number text
  std::optional<xml::KeptText> weight;      // face weight (400 normal, 700 bold), a number text
  std::optional<xml::KeptText> italic;      // slanted when "true"

  friend bool operator==(const TextLook&, const TextLook&) = default;
};

// TextObject
//
// What most text objects hold is kept in the object; what few hold (a
// transform, colours, clips, the look, a drawing parameter) is kept out of
// line, so that an object costs about what its element does.
struct TextObject {
  std::string id;
  std::string boundary;                // boundary text
  OutOfLine<TextLook> look;
  Font font;
  std::vector<TextCode> text_codes;
  OutOfLine<Matrix> ctm;
  OutOfLine<ColorValue> fill_color;
  OutOfLine<ColorValue> stroke_color;
  std::optional<double> alpha;         // 0 (transparent) to 255 (opaque)
  std::optional<bool> fill;
  std::vector<CGTransform> cg_transforms;  // glyph mappings, in order
  OutOfLine<std::string> draw_param;       // identifier of a drawing parameter
  OutOfLine<Clips> clips;
  OutOfLine<TextLayout> layout;            // in memory only
  xml::Extras extras;

  // TextObject::make()
  //
  // A new text object without an ID (the document it is added to numbers
  // it, as it does every unit an edit adds), boundary "0 0 0 0",
  // hscale "1.0" (in its look), the default font, font_name 0, font_size 3.1, opaque
  // black fill (alpha 255), left/top horizontal alignment, no runs.
  static TextObject make();

  // TextObject::parse_boundary()
  //
  // The boundary text read as a `Boundary`, or the boundary grammar's
  // message when it is not four numbers.
  std::expected<Boundary, std::string> parse_boundary() const;
  // Replaces the boundary text by the four numbers of `box`.
  void set_boundary(const Boundary& box);

  friend bool operator==(const TextObject&, const TextObject&) = default;
};

}  // namespace tessaly
