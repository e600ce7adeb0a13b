// File: rerender_task.h
//
// The task that brings the shown page up to date after an edit. The page
// viewer's effect spawns it whenever it sees `DocumentState::is_modified`:
//
//   webui::use_effect(cx, [app, spawner = cx.spawner(), page] {
//     if (app.document.read()->is_modified) spawner.spawn(rerender_task(app, page));
//   });
#pragma once

#include <cstddef>

#include "marlinde/state/app_state.h"
#include "webui/task.h"

namespace marlinde::state {

// rerender_task()
//
// Calls `AppState::rerender_page` for `page_index` once, then clears
// `is_modified` (a page just added, or back through undo, is rendered when
// it is wanted, by `render_pages_task`). A
// failure prints "Failed to rerender page: " and the error on stderr and
// clears the flag all the same, so a page that cannot be rendered is not
// tried again and again for the same state.
webui::Task rerender_task(AppState app, std::size_t page_index);

}  // namespace marlinde::state
