// The selection actions: the selected ids of the ui state, kept in step
// with the editor's selection, and the edits of the selection.
#include <algorithm>
#include <memory>
#include <utility>

#include "marlinde/state/annotations.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/edit_document.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/messages.h"
#include "tessaly/editor/adjust_objects_command.h"

namespace marlinde::state {
namespace {

using tessaly::editor::AdjustObjectsCommand;
using tessaly::editor::DocumentEditor;
using tessaly::editor::EditResult;

// Several objects of one page, each adjusted by its own change, as one step
// of the history.
class AdjustEachCommand final : public tessaly::editor::EditCommand {
 public:
  AdjustEachCommand(std::size_t page_index, const std::vector<ObjectAdjustment>& adjustments)
      : page_index_(page_index) {
    std::vector<std::string> ids;
    for (const ObjectAdjustment& a : adjustments) {
      steps_.push_back(std::make_unique<AdjustObjectsCommand>(page_index, std::vector<std::string>{a.id}, a.dx,
                                                              a.dy, a.dw, a.dh));
      ids.push_back(a.id);
    }
    description_ = AdjustObjectsCommand(page_index, std::move(ids), 0, 0, 0, 0).description();
  }

  EditResult execute(tessaly::document::LoadedDocument& document) override {
    for (std::size_t done = 0; done < steps_.size(); ++done) {
      if (EditResult result = steps_[done]->execute(document); !result) {
        // The steps that ran are taken back, so a failure changes nothing.
        while (done-- > 0) (void)steps_[done]->undo(document);
        return result;
      }
    }
    return {};
  }

  EditResult undo(tessaly::document::LoadedDocument& document) override {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      if (EditResult result = (*step)->undo(document); !result) return result;
    }
    return {};
  }

  std::string description() const override { return description_; }
  tessaly::editor::PageChanges changes() const override { return tessaly::editor::PageChanges::page(page_index_); }

 private:
  std::size_t page_index_;
  std::vector<std::unique_ptr<AdjustObjectsCommand>> steps_;
  std::string description_;
};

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
void select(const AppState& app, std::vector<std::string> SelectedIds::*list, const std::string& id,
            bool additive, void (DocumentEditor::*hand_over)(const std::vector<std::string>&)) {
  auto selection = app.selection.write();
  toggle_or_replace((*selection).*list, id, additive);
  const EditorHandle shared = app.session.read()->editor;
  if (!shared) return;
  if (auto lock = lock_editor(*shared)) (shared->editor.*hand_over)((*selection).*list);
}

}  // namespace

void AppState::select_object(const std::string& id, bool additive) const {
  select(*this, &SelectedIds::object_ids, id, additive, &DocumentEditor::set_select_objects);
}

void AppState::select_annotation(const std::string& id, bool additive) const {
  select(*this, &SelectedIds::annotation_ids, id, additive, &DocumentEditor::set_select_annotations);
}

void AppState::clear_selection() const {
  clear_selected_ids(*this);
  const EditorHandle shared = session.read()->editor;
  if (!shared) return;
  if (auto lock = lock_editor(*shared)) shared->editor.clear_selection();
}

void AppState::select_clicked(const std::string& id, bool annotation, bool additive) const {
  if (!additive) clear_selection();
  if (annotation) {
    select_annotation(id, additive);
  } else {
    select_object(id, additive);
  }
}

void AppState::close_context_menu() const {
  if (context_menu.read()->has_value()) context_menu.set(std::nullopt);
}

void AppState::delete_selected() const {
  if (!session.read()->editor) return;
  std::optional<Notice> refused;
  const ActionResult done = edit_document(*this, [&refused](DocumentEditor& editor) -> ActionResult {
    // Nothing selected is no failure; a deletion the editor refuses shows
    // why what was selected stays.
    if (auto deleted = editor.delete_selection(); !deleted) {
      // The objects go first, and a refused step changes nothing: while
      // they are still there, theirs was the step refused.
      const tessaly::Page* page = std::as_const(editor).document().page_at(editor.current_page());
      const auto& ids = editor.selection().selected_object_ids;
      const bool objects = page != nullptr && std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
                             return page->find_object(id) != nullptr;
                           });
      refused = refusal_notice(editor.document(), editor.current_page(),
                               objects ? Refused::DeleteObjects : Refused::DeleteAnnotation, deleted.error());
    }
    editor.clear_selection();
    return {};
  });
  if (done) {
    clear_selected_ids(*this);
  } else {
    mark_modified(*this);  // the lock failed: the selection stays
  }
  if (refused) show_notice(std::move(*refused));
}

ActionResult AppState::transform_selected(double dx, double dy, double dw, double dh) const {
  return edit_or_refuse(*this, Refused::AdjustObjects, current_page.get(),
                        [&](DocumentEditor& editor) { return editor.adjust_selection(dx, dy, dw, dh); });
}

ActionResult AppState::transform_objects(const std::vector<ObjectAdjustment>& adjustments) const {
  if (!session.read()->editor) return std::unexpected(std::string(messages::kNoEditor));
  if (adjustments.empty()) return {};
  return edit_or_refuse(*this, Refused::AdjustObjects, current_page.get(), [&adjustments](DocumentEditor& editor) {
    return editor.execute(std::make_unique<AdjustEachCommand>(editor.current_page(), adjustments));
  });
}

}  // namespace marlinde::state
