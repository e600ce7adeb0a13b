// File: utf8.h
//
// The check that text is valid UTF-8, for the package's text parts and for
// anything the library hands on as text (an SVG page going to a web view).
//
//   if (std::string bad = tessaly::document::utf8_error(svg); !bad.empty()) {
//     // refuse the text, saying where it breaks
//   }
#pragma once

#include <string>
#include <string_view>

namespace tessaly::document {

// utf8_error()
//
// Empty when `text` is valid UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF), else "invalid utf-8 sequence from index " and the index
// of the first bad byte.
std::string utf8_error(std::string_view text);

}  // namespace tessaly::document
