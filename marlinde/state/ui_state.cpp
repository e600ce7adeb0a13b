#include "marlinde/state/ui_state.h"

namespace marlinde::state {

UiState UiState::make() {
  UiState ui;
  ui.language = "zh";
  ui.zoom = kZoomStart;
  ui.show_sidebar = true;
  ui.show_annotation_panel = true;
  ui.show_print_dialog = false;
  ui.theme = kThemeStart;
  ui.view_mode = kViewSinglePage;
  return ui;
}

}  // namespace marlinde::state
