#include "tessaly/editor/delete_objects_command.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "tessaly/content/page.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/debug_text.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {

EditResult DeleteObjectsCommand::execute(document::LoadedDocument& document) {
  const Page* shown = std::as_const(document).page_at(page_index_);
  if (shown == nullptr) return std::unexpected(EditError::PageNotFound);
  removed_.clear();
  owned_.reset();
  document.diagnostics().out() << messages::kDeleteObjects << id_list_text(object_ids_) << '\n';
  const bool any = std::any_of(object_ids_.begin(), object_ids_.end(),
                               [&](const std::string& id) { return shown->find_place(id).has_value(); });
  if (!any) return {};
  Result<std::optional<document::OwnedContent>> owned = document.own_page_content(page_index_);
  if (!owned) return std::unexpected(EditError::NoUnitIdLeft);
  owned_ = std::move(*owned);
  Page* page = document.page_at(page_index_);
  for (const std::string& id : object_ids_) {
    std::optional<ObjectPlace> place = page->find_place(id);
    if (!place) continue;
    std::optional<ContentObject> object = page->remove_object_at(*place);
    if (!object) {
      // A failed edit changes nothing.
      (void)undo(document);
      return std::unexpected(EditError::InvalidOperation);
    }
    removed_.push_back(Removed{std::move(*place), std::move(*object)});
    document.diagnostics().out() << messages::kDeleteObjects << id << '\n';
  }
  return {};
}

EditResult DeleteObjectsCommand::undo(document::LoadedDocument& document) {
  Page* page = document.page_at(page_index_);
  if (page == nullptr) return std::unexpected(EditError::PageNotFound);
  // The last removed goes back first, so every remembered place is again
  // the one it was when its object left.
  for (auto it = removed_.rbegin(); it != removed_.rend(); ++it) {
    if (!page->insert_object_at(it->place, it->object)) return std::unexpected(EditError::InvalidOperation);
  }
  // The content the page shared, when it was given a copy, comes back whole.
  if (owned_) document.give_back_content(*owned_);
  return {};
}

std::string DeleteObjectsCommand::description() const {
  std::string text(messages::kDeleteObjectsPrefix);
  text += std::to_string(object_ids_.size());
  text += messages::kObjectsSuffix;
  return text;
}

}  // namespace tessaly::editor
