// File: render_page.h
//
// One page of a loaded document as the front end shows it.
//
//   auto view = marlinde::state::render_page_svg(doc, 2);
//   if (!view) std::cerr << view.error() << '\n';   // "Failed to render page 2: ..."
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include "marlinde/state/page_view.h"
#include "tessaly/document/loaded_document.h"

namespace marlinde::state {

// render_page_svg()
//
// Renders page `page_index` with the front end's render options (white,
// 96 DPI, image cache 100, background drawn, Template layers hidden,
// Annotation layers shown) into a view whose `svg` is present. Fails with
// "Failed to render page " + the index + ": " + the library's error (also
// for an index with no page), or "Failed to convert SVG to string: " + the
// first bad byte when the document is not UTF-8. Changes nothing.
std::expected<PageView, std::string> render_page_svg(const tessaly::document::LoadedDocument& document,
                                                     std::size_t page_index);

}  // namespace marlinde::state
