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

// Sidebar()
//
// Hidden (`UiState::show_sidebar` false): one empty div of class
// "sidebar-container hidden". Shown: the thumbnails of every page view, a
// click on one going to that page, and the two buttons; the delete button is
// disabled below two pages. Action results are dropped.
webui::Node Sidebar(webui::Scope& cx);

// render_thumbnail()
//
// The thumbnail of the page at `position`: its SVG as the preview (or
// "加载中..." for a view not rendered yet) and the label t("page") and
// `position` + 1; class "thumbnail selected" for the current page.
webui::Node render_thumbnail(const state::AppState& app, std::size_t position, const state::PageView& view,
                             std::size_t current_page, lang::TextFunction t);

}  // namespace marlinde::slidebar
