#include "marlinde/state/app_state.h"

#include "webui/hooks.h"

namespace marlinde::state {

AppState use_app_state(webui::Scope& cx) {
  AppState app;
  app.document = webui::use_signal(cx, DocumentState{});
  app.ui = webui::use_signal(cx, [] { return UiState::make(); });
  app.edit = webui::use_signal(cx, EditState{});
  app.drag = webui::use_signal(cx, DragState{});
  return app;
}

}  // namespace marlinde::state
