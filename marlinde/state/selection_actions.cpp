// The selection actions: the selected ids of the ui state, kept in step
// with the editor's selection, and the edits of the selection.
#include <algorithm>
#include <utility>

#include "marlinde/state/app_state.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/messages.h"

namespace marlinde::state {
namespace {

using tessaly::editor::DocumentEditor;

void toggle_or_replace(std::vector<std::string>& ids, const std::string& id, bool additive) {
  if (!additive) {
    ids.assign(1, id);
  } else if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
    std::erase(ids, id);
  } else {
    ids.push_back(id);
  }
}

// Hands the editor (when a document is open) the whole new list. A lock
// that fails leaves the editor's copy behind; the action has no result to
// say so.
void select(const AppState& app, std::vector<std::string> UiState::*list, const std::string& id,
            bool additive, void (DocumentEditor::*hand_over)(const std::vector<std::string>&)) {
  auto ui = app.ui.write();
  toggle_or_replace((*ui).*list, id, additive);
  const EditorHandle shared = app.document.read()->editor;
  if (!shared) return;
  if (auto lock = lock_editor(*shared)) (shared->editor.*hand_over)((*ui).*list);
}

}  // namespace

void AppState::select_object(const std::string& id, bool additive) const {
  select(*this, &UiState::selected_object_ids, id, additive, &DocumentEditor::set_select_objects);
}

void AppState::select_annotation(const std::string& id, bool additive) const {
  select(*this, &UiState::selected_annotation_ids, id, additive, &DocumentEditor::set_select_annotations);
}

void AppState::clear_selection() const {
  auto state = ui.write();
  state->selected_object_ids.clear();
  state->selected_annotation_ids.clear();
  const EditorHandle shared = document.read()->editor;
  if (!shared) return;
  if (auto lock = lock_editor(*shared)) shared->editor.clear_selection();
}

void AppState::delete_selected() const {
  const EditorHandle shared = document.read()->editor;
  if (!shared) return;
  if (auto lock = lock_editor(*shared)) {
    // Nothing selected, or a deletion the editor refuses, is not reported.
    (void)shared->editor.delete_selection();
    lock->unlock();
    clear_selection();
  }
  document.write()->is_modified = true;
}

ActionResult AppState::transform_selected(double dx, double dy, double dw, double dh) const {
  const EditorHandle shared = document.read()->editor;
  if (!shared) return std::unexpected(std::string(messages::kNoEditor));
  auto lock = lock_editor(*shared);
  if (!lock) return std::unexpected(std::string(messages::kLockError) + lock.error());
  if (auto done = shared->editor.adjust_selection(dx, dy, dw, dh); !done) {
    return std::unexpected(std::string(tessaly::display(done.error())));
  }
  document.write()->is_modified = true;
  return {};
}

}  // namespace marlinde::state
