// File: path.h
//
// The path object: a path in the abbreviated path-data text, filled and
// stroked.
//
//   tessaly::PathObject path = tessaly::PathObject::make();
//   path.abbreviated_data = "M 0 0 L 10 10";
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/clip.h"
#include "tessaly/content/enums.h"
#include "tessaly/content/out_of_line.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// PathObject
//
// As with text objects, what few paths hold (a transform, dashes, clips, a
// drawing parameter, the colours) is kept out of line.
struct PathObject {
  std::string id;
  std::string boundary;                 // boundary text
  std::string abbreviated_data;         // path data, held unchanged
  std::optional<bool> fill;
  std::optional<bool> stroke;
  std::optional<FillRule> fill_rule;
  std::optional<LineCap> line_cap;
  std::optional<LineJoin> line_join;
  std::optional<bool> clip;             // in memory only
  OutOfLine<ColorValue> fill_color;
  OutOfLine<ColorValue> stroke_color;
  std::optional<double> line_width;     // millimetres
  OutOfLine<double> miter_limit;
  OutOfLine<double> dash_offset;
  OutOfLine<std::vector<double>> dash_pattern;
  OutOfLine<Matrix> ctm;
  std::optional<double> alpha;          // 0 (transparent) to 255 (opaque)
  OutOfLine<std::string> draw_param;    // identifier of a drawing parameter
  OutOfLine<Clips> clips;
  xml::Extras extras;

  // PathObject::make()
  //
  // A new path object without an ID (the document it is added to numbers
  // it), boundary "0 0 100 100",
  // filled opaque black, not stroked, line width 1, butt caps, miter joins,
  // miter limit 4, dash offset 0.
  static PathObject make();

  // PathObject::current_ctm()
  //
  // The transform, or the identity (without text) when there is none.
  Matrix current_ctm() const;

  // PathObject::parse_boundary()
  //
  // The boundary text read as a `Boundary`, or the boundary grammar's
  // message when it is not four numbers.
  std::expected<Boundary, std::string> parse_boundary() const;
  // Replaces the boundary text by the four numbers of `box`.
  void set_boundary(const Boundary& box);

  friend bool operator==(const PathObject&, const PathObject&) = default;
};

}  // namespace tessaly
