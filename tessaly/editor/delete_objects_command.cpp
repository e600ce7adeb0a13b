#include "tessaly/editor/delete_objects_command.h"

#include <ostream>
#include <optional>
#include <utility>

#include "tessaly/content/page.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/debug_text.h"
#include "tessaly/editor/messages.h"

namespace tessaly::editor {
namespace {

struct Place {
  std::size_t layer_index;
  std::size_t object_index;
};

// Where the object that `Page::remove_object` would remove sits: the first
// object with that id in the first layer holding one.
std::optional<Place> find_place(const Page& page, const std::string& id) {
  if (!page.content) return std::nullopt;
  const std::vector<Layer>& layers = page.content->layers;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const std::vector<ContentObject>& objects = layers[l].objects;
    for (std::size_t o = 0; o < objects.size(); ++o) {
      if (objects[o].id() == id) return Place{l, o};
    }
  }
  return std::nullopt;
}

}  // namespace

EditResult DeleteObjectsCommand::execute(document::LoadedDocument& document) {
  Page* page = document.page_at(page_index_);
  if (page == nullptr) return std::unexpected(EditError::PageNotFound);
  removed_.clear();
  document.diagnostics().out() << messages::kDeleteObjects << id_list_text(object_ids_) << '\n';
  for (const std::string& id : object_ids_) {
    std::optional<Place> place = find_place(*page, id);
    if (!place) continue;
    ContentObject copy = page->content->layers[place->layer_index].objects[place->object_index];
    if (!page->remove_object(id)) return std::unexpected(EditError::InvalidOperation);
    removed_.push_back(Removed{id, place->layer_index, place->object_index, std::move(copy)});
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
    if (!page->content || it->layer_index >= page->content->layers.size()) {
      return std::unexpected(EditError::InvalidOperation);
    }
    std::vector<ContentObject>& objects = page->content->layers[it->layer_index].objects;
    if (it->object_index > objects.size()) return std::unexpected(EditError::InvalidOperation);
    objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(it->object_index), it->object);
  }
  if (!removed_.empty()) {
    page->state.modified = true;
    ++page->state.cache_version;
  }
  return {};
}

std::string DeleteObjectsCommand::description() const {
  std::string text(messages::kDeleteObjectsPrefix);
  text += std::to_string(object_ids_.size());
  text += messages::kObjectsSuffix;
  return text;
}

}  // namespace tessaly::editor
