// File: graphics_state.h
//
// The drawing style the renderer hands to the backend before each object:
// font, paints and line settings. Colours carry the object's opacity.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/enums.h"
#include "tessaly/content/shared.h"
#include "tessaly/render/gradient.h"
#include "tessaly/types/color.h"

namespace tessaly::render {

struct GraphicsState {
  std::string font_name = "宋体";              // family written on text elements
  std::optional<std::string> font_fallback;   // the resource's own font name, tried next
  std::string font_size = "3.0";              // font size in millimetres, as text
  std::optional<std::string> font_mime_type;  // MIME type of the embedded font data
  SharedBytes font_data;                      // font file to embed; shared, never copied
  std::optional<Color> fill_color = Color::black();  // none: no fill
  std::optional<Color> stroke_color;                 // none: no stroke
  // A shading painting the fill or the stroke; it takes the colour's place.
  std::optional<Gradient> fill_gradient;
  std::optional<Gradient> stroke_gradient;
  double line_width = 1.0;                    // millimetres on the page
  double miter_limit = 4.0;
  std::vector<double> dash_pattern;           // millimetres on the page; empty: solid
  double dash_offset = 0;
  FillRule fill_rule = FillRule::NonZero;
  LineCap line_cap = LineCap::Butt;
  LineJoin line_join = LineJoin::Miter;

  // GraphicsState::make_default()
  //
  // The style above: 宋体 at "3.0", opaque black fill, no stroke, width 1,
  // miter limit 4, solid, non-zero, butt caps, miter joins.
  static GraphicsState make_default() { return {}; }

  friend bool operator==(const GraphicsState&, const GraphicsState&) = default;
};

}  // namespace tessaly::render
