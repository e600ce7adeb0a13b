// File: common_dialog/common_dialog.h
//
// The dialog host, placed by `App` after the status bar. The print dialog
// it will show while `UiState::show_print_dialog` is set comes later; until
// then it renders nothing.
//
//   app_container.child(webui::component(marlinde::common_dialog::CommonDialog));
#pragma once

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::common_dialog {

// CommonDialog()
//
// Renders nothing.
webui::Node CommonDialog(webui::Scope& cx);

}  // namespace marlinde::common_dialog
