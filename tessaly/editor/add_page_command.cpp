#include "tessaly/editor/add_page_command.h"

#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult AddPageCommand::execute(document::LoadedDocument& document) {
  const std::size_t position = document.page_count();
  // The document refuses a page only when no unit ID is left for it.
  if (!document.add_page(page_)) return std::unexpected(EditError::NoUnitIdLeft);
  inserted_position_ = position;
  return {};
}

EditResult AddPageCommand::undo(document::LoadedDocument& document) {
  if (!inserted_position_) return std::unexpected(EditError::NoState);
  // The page is still the last one when the history is undone in order.
  if (*inserted_position_ + 1 != document.page_count() || !document.remove_added_page()) {
    return std::unexpected(EditError::InvalidOperation);
  }
  inserted_position_.reset();
  return {};
}

std::string AddPageCommand::description() const { return std::string(messages::kAddPage); }

}  // namespace tessaly::editor
