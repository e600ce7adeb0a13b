#include "marlinde/components/annot_panel/annotation_panel.h"

#include "marlinde/state/app_state.h"
#include "webui/hooks.h"

namespace marlinde::annot_panel {

webui::Node AnnotationPanel(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const bool shown = app.ui.read()->show_annotation_panel;
  return webui::el("div").attr("class", shown ? "annotation-panel-container " : "annotation-panel-container hidden");
}

}  // namespace marlinde::annot_panel
