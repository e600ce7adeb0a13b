// File: render_options.h
//
// The settings of one render pass, handed to the backend with every page.
//
//   tessaly::render::RenderOptions options = tessaly::render::RenderOptions::for_viewer();
#pragma once

#include <cstdint>

#include "tessaly/types/color.h"

namespace tessaly::render {

struct RenderOptions {
  Color background_color = Color::white();  // colour of the page background
  double dpi = 96;                          // pixels per inch of the document's pixel size
  std::uint64_t image_cache_size = 100;     // capacity of the image cache; 0 counts as 1
  bool draw_background = true;              // write the page background
  bool show_template_layers = false;        // draw layers of type Template
  bool show_annotation_layers = true;       // draw layers of type Annotation
  // The largest zoom a page is shown at (4: 400 %): pictures are embedded
  // no larger than their box needs at it; 0 embeds every picture whole.
  double largest_zoom = 4;

  // RenderOptions::for_viewer()
  //
  // The front end's settings for every page: white, 96 DPI, cache 100,
  // background on, Template layers off, Annotation layers on, pictures for
  // a zoom of up to 400 %. (Templates a page references are drawn whatever
  // the layer flags say.)
  static RenderOptions for_viewer() { return {}; }

  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

}  // namespace tessaly::render
