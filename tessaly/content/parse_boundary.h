// File: parse_boundary.h
//
// A boundary getter for a box held as text anywhere (an annotation
// appearance's box, a box handed over by a caller).
//
//   auto box = tessaly::content::parse_boundary("10 20 30 40");
//   if (box) draw_in(*box);
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tessaly/types/boundary.h"

namespace tessaly::content {

// parse_boundary()
//
// `text` read as a `Boundary`; a text that is not four numbers gives the
// boundary grammar's message (see `Boundary::from_str`).
inline std::expected<Boundary, std::string> parse_boundary(std::string_view text) {
  return Boundary::from_str(text);
}

}  // namespace tessaly::content
