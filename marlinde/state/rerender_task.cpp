#include "marlinde/state/rerender_task.h"

#include <iostream>
#include <vector>

#include "marlinde/state/messages.h"

namespace marlinde::state {

namespace {

void rerender(const AppState& app, std::size_t page_index) {
  if (auto done = app.rerender_page(page_index); !done) {
    std::cerr << messages::kRerenderFailed << done.error() << '\n';
  }
}

// The pages whose view has no SVG: added, or back through undo.
std::vector<std::size_t> unrendered_pages(const AppState& app) {
  std::vector<std::size_t> indices;
  const auto views = app.pages.read();
  for (std::size_t i = 0; i < views->size(); ++i) {
    if (!(*views)[i].svg) indices.push_back(i);
  }
  return indices;
}

}  // namespace

webui::Task rerender_task(AppState app, std::size_t page_index) {
  // No suspension between the render and the flag: the viewer's effect must
  // see the flag cleared when it runs after the render's write.
  rerender(app, page_index);
  // A page new to the list shows at once, in the viewer and its thumbnail.
  for (const std::size_t index : unrendered_pages(app)) {
    if (index != page_index) rerender(app, index);
  }
  app.history.write()->is_modified = false;
  co_return;
}

}  // namespace marlinde::state
