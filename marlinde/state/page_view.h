// File: page_view.h
//
// The shown form of one page: its rendered SVG document, or why it could
// not be rendered.
//
//   PageView view = *render_page_svg(doc, 0);
//   if (view.shown()) box.inner_html(*view.shown());   // absent: not rendered (yet)
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace marlinde::state {

// The height over the width of an A4 page, the shape of a page whose box is
// unusable.
inline constexpr double kA4Aspect = 297.0 / 210.0;

// PageView
//
// One entry of the page list, in page order. The text is shared, so that
// copies of the list (every reader of the whole document record takes one)
// never copy a page's SVG; two views are equal when their texts are (the
// same text is not compared again).
struct PageView {
  // The page's complete SVG 1.1 document as the document is now; absent
  // for a page not rendered yet, no longer held, or changed by a step
  // since it was rendered.
  std::shared_ptr<const std::string> svg{};
  // The rendering a step made out of date: shown in the page's place until
  // the page is rendered again, so that the page neither blinks nor loses
  // its scroll position; never printed.
  std::shared_ptr<const std::string> outdated{};
  // Why the page could not be rendered, once it was tried, in the
  // library's words (the window names the page itself, where it stands).
  std::optional<std::string> error{};
  // The page's height over its width, as its box gives them: the shape its
  // thumbnail takes before (and whether or not) it is rendered.
  double aspect = kA4Aspect;

  // PageView::shown()
  //
  // What the window shows of the page: its rendering, else the outdated
  // one; null when it has neither.
  const std::shared_ptr<const std::string>& shown() const { return svg ? svg : outdated; }

  // PageView::drop()
  //
  // The page was changed: its rendering becomes the outdated one and a
  // render error is forgotten, so that the page is rendered again.
  void drop() {
    if (svg) outdated = std::move(svg);
    svg.reset();
    error.reset();
  }

  friend bool operator==(const PageView& a, const PageView& b) {
    return same_text(a.svg, b.svg) && same_text(a.outdated, b.outdated) && a.error == b.error &&
           a.aspect == b.aspect;
  }

 private:
  static bool same_text(const std::shared_ptr<const std::string>& a, const std::shared_ptr<const std::string>& b) {
    return a == b || (a && b && *a == *b);
  }
};

}  // namespace marlinde::state
