#include "marlinde/components/page_commands.h"


namespace marlinde {

void delete_current_page_unless_last(const state::AppState& app) {
  if (app.page_count.get() > 1) app.delete_page(app.current_page.get());
}

}  // namespace marlinde
