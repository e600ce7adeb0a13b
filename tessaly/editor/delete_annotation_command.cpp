#include "tessaly/editor/delete_annotation_command.h"

#include <algorithm>
#include <utility>

#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult DeleteAnnotationCommand::execute(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (document.unread_annotation_part(page_index_)) return std::unexpected(EditError::PartUnreadable);
  PageAnnotation* list = document.page_annotation_at(page_index_);
  if (list == nullptr) return std::unexpected(EditError::InvalidOperation);
  std::vector<Annotation>& annotations = list->annotations;
  auto found = std::find_if(annotations.begin(), annotations.end(),
                            [&](const Annotation& a) { return a.id == annotation_id_; });
  if (found == annotations.end()) return std::unexpected(EditError::InvalidOperation);
  removed_position_ = static_cast<std::size_t>(found - annotations.begin());
  removed_ = list->remove_annotation_by_id(annotation_id_);
  return {};
}

EditResult DeleteAnnotationCommand::undo(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  if (!removed_) return std::unexpected(EditError::NoState);
  PageAnnotation* list = document.page_annotation_at(page_index_);
  if (list == nullptr || removed_position_ > list->annotations.size()) {
    return std::unexpected(EditError::InvalidOperation);
  }
  list->annotations.insert(
      list->annotations.begin() + static_cast<std::ptrdiff_t>(removed_position_),
      std::move(*removed_));
  removed_.reset();
  return {};
}

std::string DeleteAnnotationCommand::description() const {
  return std::string(messages::kDeleteAnnotation) + annotation_id_;
}

}  // namespace tessaly::editor
