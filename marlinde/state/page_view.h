// File: page_view.h
//
// The shown form of one page: its rendered SVG document, or why it could
// not be rendered.
//
//   PageView view = *render_page_svg(doc, 0);
//   if (view.svg) box.inner_html(*view.svg);   // absent: not rendered (yet)
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace marlinde::state {

// PageView
//
// One entry of the page list, in page order. The text is shared, so that
// copies of the list (every reader of the whole document record takes one)
// never copy a page's SVG; two views are equal when their texts are (the
// same text is not compared again).
struct PageView {
  // The page's complete SVG 1.1 document; absent for a page not rendered
  // yet, or no longer held.
  std::shared_ptr<const std::string> svg{};
  // Why the page could not be rendered, once it was tried.
  std::optional<std::string> error{};

  friend bool operator==(const PageView& a, const PageView& b) {
    const bool same_svg = a.svg == b.svg || (a.svg && b.svg && *a.svg == *b.svg);
    return same_svg && a.error == b.error;
  }
};

}  // namespace marlinde::state
