#include "marlinde/components/toolbar/save_command.h"

#include <utility>

#include "marlinde/state/save_flow.h"

namespace marlinde::toolbar {

webui::Task save_command(state::AppState app, state::PlatformHandle platform) {
  return state::save_flow(std::move(app), std::move(platform));
}

}  // namespace marlinde::toolbar
