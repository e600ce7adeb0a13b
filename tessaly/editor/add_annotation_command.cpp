#include "tessaly/editor/add_annotation_command.h"

#include <utility>

#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult AddAnnotationCommand::execute(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (document.unread_annotation_part(page_index_)) return std::unexpected(EditError::PartUnreadable);
  if (document.shares_annotations_with_another_page(page_index_)) return std::unexpected(EditError::PageIdShared);
  Result<document::AddedUnits> units = document.number_annotation(annotation_);
  if (!units) {
    // The resources are checked first; after them only the unit IDs can
    // run out.
    return std::unexpected(units.error().kind() == OfdError::Kind::ResourceNotFound ? EditError::InvalidOperation
                                                                                  : EditError::NoUnitIdLeft);
  }
  Result<document::CreatedAnnotations> created = document.ensure_page_annotations(page_index_);
  if (!created) {
    // The page and its parts were checked above: what is left to fail is
    // the numbering of a shared list's copy.
    document.take_back_units(*units);
    return std::unexpected(EditError::NoUnitIdLeft);
  }
  PageAnnotation* list = document.page_annotation_at(page_index_);
  if (list == nullptr) {
    document.remove_created_annotations(*created);
    document.take_back_units(*units);
    return std::unexpected(EditError::InvalidOperation);
  }
  added_ = Added{list->annotations.size(), *created, *units};
  list->push_annotation(annotation_);
  return {};
}

EditResult AddAnnotationCommand::undo(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (!added_) return std::unexpected(EditError::NoState);
  PageAnnotation* list = document.page_annotation_at(page_index_);
  // The list must end with the annotation this command appended.
  if (list == nullptr || added_->position + 1 != list->annotations.size() ||
      list->annotations.back().id != annotation_.id) {
    return std::unexpected(EditError::InvalidOperation);
  }
  list->annotations.pop_back();
  document.remove_created_annotations(added_->created);
  document.take_back_units(added_->units);
  added_.reset();
  return {};
}

std::string AddAnnotationCommand::description() const {
  return std::string(messages::kAddAnnotation) + std::string(annotation_kind(annotation_));
}

}  // namespace tessaly::editor
