#include "tessaly/editor/document_editor.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "tessaly/editor/add_annotation_command.h"
#include "tessaly/editor/add_page_command.h"
#include "tessaly/editor/adjust_objects_command.h"
#include "tessaly/editor/delete_annotation_command.h"
#include "tessaly/editor/delete_objects_command.h"
#include "tessaly/editor/delete_page_command.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

DocumentEditor DocumentEditor::make(document::LoadedDocument document) {
  return DocumentEditor(std::move(document));
}

EditResult DocumentEditor::execute(std::unique_ptr<EditCommand> command) {
  ++revision_;
  EditResult result = command->execute(document_);
  if (!result) {
    // A refusal comes before the command changes anything; any other
    // failure may have done part of its edit.
    if (!refused_unchanged(result.error())) {
      changes_.add(command->changes());
      saved_depth_.reset();
    }
    return result;
  }
  changes_.add(command->changes());
  // The saved state among the undone steps is lost with them.
  if (saved_depth_ && *saved_depth_ > undo_stack_.size()) saved_depth_.reset();
  undo_stack_.push_back(std::move(command));
  redo_stack_.clear();
  while (undo_stack_.size() > kMaxHistory) {
    undo_stack_.pop_front();
    if (saved_depth_) saved_depth_ = *saved_depth_ > 0 ? std::optional(*saved_depth_ - 1) : std::nullopt;
  }
  return {};
}

EditResult DocumentEditor::undo() {
  if (undo_stack_.empty()) return {};
  ++revision_;
  std::unique_ptr<EditCommand> command = std::move(undo_stack_.back());
  undo_stack_.pop_back();
  EditResult result = command->undo(document_);
  changes_.add(command->changes());
  if (!result) {
    saved_depth_.reset();
    return result;
  }
  redo_stack_.push_back(std::move(command));
  return {};
}

EditResult DocumentEditor::redo() {
  if (redo_stack_.empty()) return {};
  ++revision_;
  std::unique_ptr<EditCommand> command = std::move(redo_stack_.back());
  redo_stack_.pop_back();
  EditResult result = command->redo(document_);
  changes_.add(command->changes());
  if (!result) {
    saved_depth_.reset();
    return result;
  }
  undo_stack_.push_back(std::move(command));
  return {};
}

bool DocumentEditor::is_changed_since_saved() const {
  return !saved_depth_ || *saved_depth_ != undo_stack_.size();
}

Result<void> DocumentEditor::save(std::ostream& out) {
  return document_.save(out, is_changed_since_saved() ? document::ModDateUpdate::Always
                                                      : document::ModDateUpdate::Never);
}

EditResult DocumentEditor::delete_page(std::size_t page_index) {
  return execute(std::make_unique<DeletePageCommand>(page_index));
}

EditResult DocumentEditor::add_page(Page page) {
  return execute(std::make_unique<AddPageCommand>(std::move(page)));
}

EditResult DocumentEditor::add_annotation(std::size_t page_index, Annotation annotation) {
  return execute(std::make_unique<AddAnnotationCommand>(page_index, std::move(annotation)));
}

EditResult DocumentEditor::delete_annotation(std::size_t page_index, std::string annotation_id) {
  return execute(std::make_unique<DeleteAnnotationCommand>(page_index, std::move(annotation_id)));
}

EditResult DocumentEditor::delete_selection() {
  if (selection_.empty()) {
    document_.diagnostics().out() << messages::kNoSelectionToDelete << '\n';
    return {};
  }
  if (!selection_.selected_object_ids.empty()) {
    EditResult result = execute(
        std::make_unique<DeleteObjectsCommand>(current_page_, selection_.selected_object_ids));
    if (!result) return result;
  }
  // Each selected annotation, in the order selected, is found by the place
  // it had: the first delete on a page whose list other pages share gives
  // the page a copy whose annotations have new numbers. An id the page
  // lacks is run as it is, and refused.
  std::vector<std::optional<std::size_t>> places;
  if (const PageAnnotation* list = std::as_const(document_).page_annotation_at(current_page_)) {
    for (const std::string& id : selection_.selected_annotation_ids) {
      const auto found = std::find_if(list->annotations.begin(), list->annotations.end(),
                                      [&](const Annotation& a) { return a.id == id; });
      places.push_back(found == list->annotations.end()
                           ? std::nullopt
                           : std::optional(static_cast<std::size_t>(found - list->annotations.begin())));
    }
  }
  places.resize(selection_.selected_annotation_ids.size());
  std::vector<std::size_t> deleted;  // places, as they were
  for (std::size_t i = 0; i < places.size(); ++i) {
    std::string id = selection_.selected_annotation_ids[i];
    const std::optional<std::size_t> place = places[i];
    const bool gone = place && std::find(deleted.begin(), deleted.end(), *place) != deleted.end();
    if (place && !gone) {
      const auto before = static_cast<std::size_t>(
          std::count_if(deleted.begin(), deleted.end(), [&](std::size_t d) { return d < *place; }));
      const PageAnnotation* now = std::as_const(document_).page_annotation_at(current_page_);
      if (now != nullptr && *place - before < now->annotations.size()) id = now->annotations[*place - before].id;
    }
    EditResult result = execute(std::make_unique<DeleteAnnotationCommand>(current_page_, std::move(id)));
    if (!result) return result;
    if (place && !gone) deleted.push_back(*place);
  }
  selection_.clear();
  return {};
}

EditResult DocumentEditor::adjust_selection(double dx, double dy, double dw, double dh) {
  if (selection_.selected_object_ids.empty()) return {};
  return execute(std::make_unique<AdjustObjectsCommand>(
      current_page_, selection_.selected_object_ids, dx, dy, dw, dh));
}

void DocumentEditor::set_current_page(std::size_t page_index) {
  current_page_ = page_index;
  selection_.clear();
}

PageAnnotation DocumentEditor::get_page_annotations(std::size_t page_index) const {
  const PageAnnotation* annotations = document_.page_annotation_at(page_index);
  return annotations != nullptr ? *annotations : PageAnnotation{};
}

}  // namespace tessaly::editor
