// File: slidebar/slidebar.h
//
// The left column of the main area: one thumbnail per page with the current
// page marked, and the add-page and delete-page buttons.
//
//   main_content.child(webui::component(marlinde::slidebar::Sidebar));
#pragma once

#include <cstddef>

#include "marlinde/lang/lang.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/page_view.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::slidebar {

// How many pages' thumbnails make one block of the list.
inline constexpr std::size_t kThumbnailBlock = 50;

// Sidebar()
//
// Hidden (`UiState::show_sidebar` false): one empty div of class
// "sidebar-container hidden". Shown: the list of page thumbnails, a click
// on one going to that page, and the two buttons; the delete button is
// disabled below two pages. Action results are dropped. The list is made of
// blocks of `kThumbnailBlock` pages ("thumbnail-block"): the block of the
// current page and the blocks the web view says show hold their
// thumbnails, every other is an empty box exactly as high, so that a long
// document costs a few thumbnails and scrolls as if all were there.
webui::Node Sidebar(webui::Scope& cx);

// render_thumbnail()
//
// The thumbnail of the page at `position`: while it shows in the sidebar
// (`AppState::thumbnails_in_view`), its SVG (or the one it showed before a
// step) as the preview; else, and for a view not rendered yet, a box of the
// page's shape with t("page_loading") (a warning sign for a page that cannot be
// rendered); and the label t("page") and `position` + 1; class "thumbnail
// selected" for the current page.
webui::Node render_thumbnail(const state::AppState& app, std::size_t position, const state::PageView& view,
                             std::size_t current_page, lang::TextFunction t);

}  // namespace marlinde::slidebar
