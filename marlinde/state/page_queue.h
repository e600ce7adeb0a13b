// File: page_queue.h
//
// Which pages to render next, and which renderings to let go: pages are
// rendered on demand, the shown page first, then its neighbours and the
// pages whose thumbnails are near it, one page per step of a task on the UI
// loop, and only a bounded number of page SVGs is held.
//
//   if (auto next = next_page_to_render(views, current)) app.render_into_view(*next);
//   release_far_pages(views, current);
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/page_view.h"
#include "webui/task.h"

namespace marlinde::state {

// How many page SVGs are held at most: the shown page, its neighbours and
// the thumbnails around it. The others are rendered again when wanted.
inline constexpr std::size_t kHeldPages = 12;

// wanted_pages()
//
// The pages to hold while page `current` of `count` is shown, most wanted
// first: the shown page, the next, the previous, then the pages around it
// (more after than before, as reading goes forward); at most `kHeldPages`.
std::vector<std::size_t> wanted_pages(std::size_t current, std::size_t count);

// next_page_to_render()
//
// The first wanted page that has neither an SVG nor an error; none when
// every wanted page is settled.
std::optional<std::size_t> next_page_to_render(const std::vector<PageView>& views, std::size_t current);

// release_far_pages()
//
// Lets go of the SVGs of the pages that are not wanted, so that at most
// `kHeldPages` are held; true when it let go of any.
bool release_far_pages(std::vector<PageView>& views, std::size_t current);

// render_pages_task()
//
// Renders the wanted pages that are not rendered yet, one per loop job (so
// that input is handled between two pages), each written into its view
// (the SVG, or the render error) with the far pages let go; ends when every
// wanted page is settled. `running` is true while it runs, so that the one
// who spawns it spawns one at a time.
webui::Task render_pages_task(AppState app, std::shared_ptr<bool> running);

}  // namespace marlinde::state
