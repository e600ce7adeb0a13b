// File: annot_panel/annotation_panel.h
//
// The right-hand column of the main area, where the annotations of the
// current page are listed. For now it is only its container, which follows
// the panel switch of the toolbar; the list, the cards and the add form
// come later.
//
//   main_content.child(webui::component(marlinde::annot_panel::AnnotationPanel));
#pragma once

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::annot_panel {

// AnnotationPanel()
//
// An empty div of class "annotation-panel-container " (with its trailing
// blank) while `UiState::show_annotation_panel` is set, of class
// "annotation-panel-container hidden" (zero width) otherwise.
webui::Node AnnotationPanel(webui::Scope& cx);

}  // namespace marlinde::annot_panel
