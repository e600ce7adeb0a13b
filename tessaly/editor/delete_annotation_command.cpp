#include "tessaly/editor/delete_annotation_command.h"

#include <algorithm>
#include <utility>

#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult DeleteAnnotationCommand::execute(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (document.unread_annotation_part(page_index_)) return std::unexpected(EditError::PartUnreadable);
  // Another page of the same ID shows the same list: deleting from it would
  // delete from both.
  if (document.shares_annotations_with_another_page(page_index_)) return std::unexpected(EditError::PageIdShared);
  created_.reset();
  removed_entry_.reset();
  // Looked at through a const view: a list other pages share is copied only
  // when it is to change.
  const PageAnnotation* shown = std::as_const(document).page_annotation_at(page_index_);
  if (shown == nullptr) return std::unexpected(EditError::InvalidOperation);
  const std::vector<Annotation>& annotations = shown->annotations;
  const auto found = std::find_if(annotations.begin(), annotations.end(),
                                  [&](const Annotation& a) { return a.id == annotation_id_; });
  if (found == annotations.end()) return std::unexpected(EditError::InvalidOperation);
  removed_position_ = static_cast<std::size_t>(found - annotations.begin());
  removed_ = *found;
  // A page annotation file holds at least one annotation: with the last one
  // (and none set aside) the page's entry goes.
  if (annotations.size() == 1 && shown->extras.set_aside().empty()) {
    switch (document.entry_removal(page_index_)) {
      case document::EntryRemoval::Clean:
        break;
      case document::EntryRemoval::PageListedTwice:
        return std::unexpected(EditError::PageListedTwice);
      case document::EntryRemoval::PageIdShared:
        return std::unexpected(EditError::PageIdShared);
    }
    removed_entry_ = document.remove_page_annotations(page_index_);
    if (!removed_entry_) return std::unexpected(EditError::InvalidOperation);
    return {};
  }
  Result<document::CreatedAnnotations> created = document.ensure_page_annotations(page_index_);
  // The page and its parts were checked above: what is left to fail is the
  // numbering of a shared list's copy.
  if (!created) return std::unexpected(EditError::NoUnitIdLeft);
  created_ = std::move(*created);
  PageAnnotation* list = document.page_annotation_at(page_index_);
  if (list == nullptr || removed_position_ >= list->annotations.size()) {
    document.remove_created_annotations(*created_);
    created_.reset();
    return std::unexpected(EditError::InvalidOperation);
  }
  // By its place: a copy of a shared list holds it under a new number.
  list->annotations.erase(list->annotations.begin() + static_cast<std::ptrdiff_t>(removed_position_));
  return {};
}

EditResult DeleteAnnotationCommand::undo(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (!removed_) return std::unexpected(EditError::NoState);
  if (removed_entry_) {
    document.restore_page_annotations(std::move(*removed_entry_));
    removed_entry_.reset();
    removed_.reset();
    return {};
  }
  PageAnnotation* list = document.page_annotation_at(page_index_);
  if (list == nullptr || removed_position_ > list->annotations.size()) {
    return std::unexpected(EditError::InvalidOperation);
  }
  list->annotations.insert(list->annotations.begin() + static_cast<std::ptrdiff_t>(removed_position_),
                           std::move(*removed_));
  removed_.reset();
  // The list the page shared, when it was given a copy, comes back whole.
  if (created_) document.remove_created_annotations(*created_);
  created_.reset();
  return {};
}

std::string DeleteAnnotationCommand::description() const {
  return std::string(messages::kDeleteAnnotation) + annotation_id_;
}

}  // namespace tessaly::editor
