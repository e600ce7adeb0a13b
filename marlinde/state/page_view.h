// File: page_view.h
//
// The shown form of one page: its rendered SVG document.
//
//   PageView view = *render_page_svg(doc, 0);
//   if (view.svg) box.inner_html(*view.svg);   // absent: nothing to show yet
#pragma once

#include <optional>
#include <string>

namespace marlinde::state {

// PageView
//
// One entry of `DocumentState::pages`, in page order.
struct PageView {
  // The page's complete SVG 1.1 document; absent for a page that was added
  // (or came back through undo) and has not been rendered since.
  std::optional<std::string> svg;

  friend bool operator==(const PageView&, const PageView&) = default;
};

}  // namespace marlinde::state
