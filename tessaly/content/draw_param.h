// File: draw_param.h
//
// A drawing parameter: line and colour settings that layers and objects
// refer to by identifier, from the document's resources.
//
//   <DrawParam ID="4" LineWidth="0.25"><FillColor Value="156 82 35"/></DrawParam>
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/enums.h"
#include "tessaly/types/color.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

struct DrawParam {
  std::string id;
  std::optional<double> line_width;
  std::optional<LineJoin> join;
  std::optional<LineCap> cap;
  std::optional<double> dash_offset;
  std::optional<std::vector<double>> dash_pattern;
  std::optional<double> miter_limit;
  std::optional<ColorValue> fill_color;
  std::optional<ColorValue> stroke_color;
  std::optional<FillRule> rule;        // in memory only
  std::optional<std::string> relative; // identifier of the parameter this one refines
  xml::Extras extras;

  friend bool operator==(const DrawParam&, const DrawParam&) = default;
};

}  // namespace tessaly
