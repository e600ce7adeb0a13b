// File: page_queue.h
//
// Which pages to render next, and which renderings to let go: the one
// place that renders pages for the window. Pages are rendered on demand,
// at a load and after every step that dropped the views of the pages it
// changed (edit_document.h): the shown page first, then its neighbours,
// the pages whose thumbnails show in the sidebar and the pages around the
// shown one, one page per step of a task on the UI loop, and only a
// bounded number of page SVGs is held. A print renders the pages it needs
// that are not held, through the same `render_page_svg`.
//
//   const std::set<std::size_t> thumbnails = shown_thumbnails(app);
//   if (auto next = next_page_to_render(views, current, thumbnails)) ...;
//   release_far_pages(views, current, thumbnails);
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/page_view.h"
#include "webui/task.h"

namespace marlinde::state {

// How many page SVGs are held at most: the shown page, its neighbours and
// the thumbnails around it. The others are rendered again when wanted.
inline constexpr std::size_t kHeldPages = 12;

// note_thumbnail_shown()
//
// Notes whether the thumbnail of `page` shows in the sidebar (written only
// when that changes, so the page queue wakes only then).
void note_thumbnail_shown(const AppState& app, std::size_t page, bool shown);

// shown_thumbnails()
//
// The pages whose thumbnails show: none while the sidebar is hidden.
std::set<std::size_t> shown_thumbnails(const AppState& app);

// wanted_pages()
//
// The pages to hold while page `current` of `count` is shown, most wanted
// first: the shown page, the next, the previous, the pages of `thumbnails`
// (those past the count left out), then the pages around the shown one
// (more after than before, as reading goes forward); at most `kHeldPages`.
std::vector<std::size_t> wanted_pages(std::size_t current, std::size_t count,
                                      const std::set<std::size_t>& thumbnails = {});

// next_page_to_render()
//
// The first wanted page that has neither an SVG (as the document is now)
// nor an error; none when every wanted page is settled.
std::optional<std::size_t> next_page_to_render(const std::vector<PageView>& views, std::size_t current,
                                               const std::set<std::size_t>& thumbnails = {});

// release_far_pages()
//
// Lets go of the SVGs (and outdated ones) of the pages that are not
// wanted, so that at most `kHeldPages` are held; true when it let go of
// any.
bool release_far_pages(std::vector<PageView>& views, std::size_t current,
                       const std::set<std::size_t>& thumbnails = {});

// render_pages_task()
//
// Renders the wanted pages that are not rendered yet, one per loop job (so
// that input is handled between two pages) and each once the window shows
// what came before (so that the shown page never waits behind the others
// on its way into the view, nor a slow view gets more than it can take),
// each written into its view
// (the SVG, or the render error) with the far pages let go; ends when every
// wanted page is settled. `running` is true while it runs, so that the one
// who spawns it spawns one at a time.
webui::Task render_pages_task(AppState app, std::shared_ptr<bool> running);

}  // namespace marlinde::state
