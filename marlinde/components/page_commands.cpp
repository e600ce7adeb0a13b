#include "marlinde/components/page_commands.h"

#include <cstddef>

namespace marlinde {

void delete_current_page_unless_last(const state::AppState& app) {
  std::size_t current = 0;
  std::size_t count = 0;
  {
    const auto document = app.document.read();
    current = document->current_page;
    count = document->page_count;
  }
  if (count > 1) app.delete_page(current);
}

}  // namespace marlinde
