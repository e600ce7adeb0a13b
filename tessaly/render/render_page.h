// File: render_page.h
//
// The one call the front end, the corpus report and the benchmarks render a
// page with: page `index` of a loaded document as one SVG 1.1 document,
// with the front end's options (white background, 96 DPI, image cache 100,
// background on, Template layers off, Annotation layers on; the templates
// a page references are drawn).
//
//   auto page = render::render_page_svg(doc, 0);
//   if (!page) show("Failed to render page 0: " + page.error().display());
//   else view(page->svg), note(page->skipped_objects, page->not_drawn_objects);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessaly/document/loaded_document.h"
#include "tessaly/error.h"

namespace tessaly::render {

struct RenderedPage {
  std::string svg;                    // the page document
  std::uint64_t skipped_objects = 0;    // objects that failed, each reported on stderr
  std::uint64_t not_drawn_objects = 0;  // drawn as nothing, each reported on stderr
};

// render_page_svg()
//
// Fails only when the page does not exist, its part could not be read, or
// it has no usable box.
Result<RenderedPage> render_page_svg(const document::LoadedDocument& doc, std::size_t index);

}  // namespace tessaly::render
