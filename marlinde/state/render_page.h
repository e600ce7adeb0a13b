// File: render_page.h
//
// One page of the open document as the front end shows it. Pages carry no
// font or picture data of their own: they refer to the document's shared
// definitions, which reach the web view once (`AppState::page_resources`).
//
//   std::string added;
//   auto view = marlinde::state::render_page_svg(*shared, 2, added);  // `shared` locked
//   add_page_resources(app, std::move(added));
//   if (!view) show(t("page_unreadable", {{"page", "3"}}) + ": " + view.error());  // why, as the library says
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include "marlinde/state/app_state.h"
#include "marlinde/state/document_state.h"
#include "marlinde/state/page_view.h"

namespace marlinde::state {

// render_page_svg()
//
// Renders page `page_index` of the document of `shared` (whose mutex the
// caller holds) with the front end's render options (white, 96 DPI,
// background drawn, Template layers hidden, Annotation layers shown) into a
// view whose `svg` is present, and appends to `new_resources` the
// definitions the page added to the shared ones. The editor's renderer is
// made again when the document has changed since it was made. Fails with
// why, in the library's words: its error (also for an index with no page),
// or where the page's text stops being UTF-8. The page is named by whoever
// shows the failure, as the user counts it and where it stands then
// ("page_unreadable").
std::expected<PageView, std::string> render_page_svg(SharedEditor& shared, std::size_t page_index,
                                                     std::string& new_resources);

// take_rendering()
//
// Puts `rendered` (the page's rendering, or why it has none) into the view
// of its page in place of what the view held, its shape kept.
void take_rendering(PageView& view, std::expected<PageView, std::string> rendered);

// add_page_resources()
//
// Adds `definitions` (nothing when empty) to the shared definitions the web
// view holds.
void add_page_resources(const AppState& app, std::string definitions);

}  // namespace marlinde::state
