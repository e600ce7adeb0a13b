#include "tessaly/editor/selection_state.h"

#include <ostream>

#include "tessaly/editor/debug_text.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

void SelectionState::set_select_objects(const std::vector<std::string>& ids,
                                        const DiagnosticSink& sink) {
  sink.out() << messages::kSetSelectObjects << id_list_text(ids) << '\n';
  selected_object_ids = ids;
}

void SelectionState::set_select_annotations(const std::vector<std::string>& ids) {
  selected_annotation_ids = ids;
}

void SelectionState::clear() {
  selected_object_ids.clear();
  selected_annotation_ids.clear();
}

}  // namespace tessaly::editor
