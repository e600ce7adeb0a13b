// File: svg_format.h
//
// The value texts of a page document: numbers in their shortest form,
// transforms, paints, and the element writer every element goes through.
//
//   std::string out;
//   svg::ElementWriter(out, "rect").number("x", 0).attribute("fill", "#FFFFFF").close();
//   // <rect x="0" fill="#FFFFFF"/>\n
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render::svg::internal {

// append_number()
//
// Appends `value` in its shortest round-trip form without exponent ("1",
// "0.5", "793.7007874015749"). The renderer never hands on a NaN or an
// infinity; should one arrive all the same, "0" is written so that no
// document ever holds one.
void append_number(std::string& out, double value);

// transform_attr()
//
// "" for the identity (the attribute is then left out), else
// "matrix(a b c d e f)".
std::string transform_attr(const Matrix& m);

// paint_attr()
//
// "none" for no colour, else the colour as "#RRGGBB" (its opacity goes in
// the separate opacity attribute, the SVG 1.1 way).
std::string paint_attr(const std::optional<Color>& color);

// opacity_of()
//
// The opacity of a paint, limited to 0..1 (NaN counts as opaque).
double opacity_of(const Color& color);

// reserve_more()
//
// Makes room for `extra` more characters in `out`, at least doubling its
// room when it grows, so that appending large values one after another
// copies the text a bounded number of times.
void reserve_more(std::string& out, std::size_t extra);

// ElementWriter
//
// Writes one element as one line: "<name", each attribute whose value is
// not empty as name="value" (the value XML-escaped), then "/>" or the
// already-escaped text content and the end tag, then a newline.
class ElementWriter {
 public:
  ElementWriter(std::string& out, std::string_view name);

  ElementWriter& attribute(std::string_view name, std::string_view value);
  // An attribute whose value holds nothing XML escapes (a base64 data URI),
  // written as it is.
  ElementWriter& verbatim_attribute(std::string_view name, std::string_view value);
  ElementWriter& number(std::string_view name, double value);
  // An identifier "<page key>-<word><counter>".
  ElementWriter& id(std::string_view page_key, std::string_view word, std::uint32_t counter);

  // Ends the element with "/>" and a newline.
  void close();
  // Ends the start tag with ">" and a newline: children and the end tag
  // follow.
  void open();
  // Ends the element with ">", `escaped_text`, the end tag and a newline.
  void close_with_text(std::string_view escaped_text);

 private:
  std::string& out_;
  std::string_view name_;
};

// The identifier text "<page key>-<word><counter>".
std::string element_id(std::string_view page_key, std::string_view word, std::uint32_t counter);

// append_picture_definition()
//
// Appends the definition of a picture drawn by <use>: the image element
// `id` filling the unit square with the picture of `data_uri`.
void append_picture_definition(std::string& out, std::string_view id, std::string_view data_uri);

}  // namespace tessaly::render::svg::internal
