#include "marlinde/state/rerender_task.h"

#include <iostream>

#include "marlinde/state/messages.h"

namespace marlinde::state {

namespace {

void rerender(const AppState& app, std::size_t page_index) {
  if (auto done = app.rerender_page(page_index); !done) {
    std::cerr << messages::kRerenderFailed << done.error() << '\n';
  }
}

}  // namespace

webui::Task rerender_task(AppState app, std::size_t page_index) {
  // No suspension between the render and the flag: the viewer's effect must
  // see the flag cleared when it runs after the render's write.
  // The pages new to the list are rendered when wanted (render_pages_task).
  rerender(app, page_index);
  app.history.write()->is_modified = false;
  co_return;
}

}  // namespace marlinde::state
