// File: font_face.h
//
// How a font resource appears in a page document: the family name that is
// its own (two subset fonts sharing a name never share glyphs), the CSS
// string that carries any name safely, the MIME type of its data URI, and
// whether its character map can place a character at all.
//
//   render::css_string("a\"b");               // "\"a\\22 b\""
//   render::font_mime_type(bytes, "F1.ttf");  // "font/ttf"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessaly::render {

// css_string()
//
// `text` as a double-quoted CSS string that nothing in it can end: quotes,
// backslashes, control characters and the characters that could close a
// CDATA section or a style element ("<", ">", "]", "&") are written as
// hexadecimal escapes.
std::string css_string(std::string_view text);

// embedded_family()
//
// The family name under which the font resource `font_id` is embedded:
// unique per resource within a document.
std::string embedded_family(std::string_view font_id);

// font_mime_type()
//
// The MIME type of a font's data URI: from the font file's signature
// (WOFF2, WOFF, TrueType, OpenType), else from the lower-cased extension of
// its path (woff2, woff, ttf, otf; a path without one counts as ttf; any
// other extension gives "application/octet-stream").
std::string font_mime_type(std::span<const std::uint8_t> bytes,
                           std::optional<std::string_view> path);

// is_web_font()
//
// True when a browser can load the bytes as a font at all: a TrueType,
// OpenType, WOFF or WOFF2 file. A bare CFF or Type 1 program is not.
bool is_web_font(std::span<const std::uint8_t> bytes);

// CharMap
//
// The Unicode character map of a TrueType or OpenType font (its cmap table,
// formats 0, 4, 6 and 12, and the symbol map read at U+F000). A font file
// without a readable one maps nothing.
class CharMap {
 public:
  explicit CharMap(std::span<const std::uint8_t> font);

  // True when the font has a Unicode character map at all.
  bool usable() const { return !table_.empty(); }
  // True when `c` maps to a glyph other than the missing glyph.
  bool maps(char32_t c) const;

 private:
  std::uint32_t lookup(std::uint32_t c) const;

  std::span<const std::uint8_t> table_;  // the chosen subtable
  bool symbol_ = false;
};

}  // namespace tessaly::render
