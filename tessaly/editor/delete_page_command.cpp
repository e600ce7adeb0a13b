#include "tessaly/editor/delete_page_command.h"

#include <utility>

#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult DeletePageCommand::execute(document::LoadedDocument& document) {
  if (page_index_ >= document.page_count()) return std::unexpected(EditError::PageNotFound);
  // An index that could not be read is written back as it came, and would
  // still name the page.
  if (document.annotation_index().unread_part()) return std::unexpected(EditError::PartUnreadable);
  std::optional<document::RemovedPage> removed = document.remove_page(page_index_);
  if (!removed) return std::unexpected(EditError::InvalidOperation);
  removed_ = std::move(removed);
  return {};
}

EditResult DeletePageCommand::undo(document::LoadedDocument& document) {
  if (!removed_) return std::unexpected(EditError::NoState);
  if (!document.insert_page(std::move(*removed_))) return std::unexpected(EditError::InvalidOperation);
  removed_.reset();
  return {};
}

std::string DeletePageCommand::description() const {
  return std::string(messages::kDeletePage) + std::to_string(page_index_);
}

}  // namespace tessaly::editor
