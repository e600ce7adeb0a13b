#include "tessaly/content/object_walk.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "tessaly/limits.h"

namespace tessaly {
namespace {

// Walks `objects`, which stand inside `depth` page blocks; `place` holds
// the way down to them and is extended by one position while they are
// walked.
Walk walk_list(const std::vector<ContentObject>& objects, std::size_t depth, ObjectPlace& place,
               const ObjectVisitor& visit) {
  place.positions.push_back(0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    place.positions.back() = i;
    const ContentObject& object = objects[i];
    if (const auto* block = std::get_if<PageBlock>(&object.value)) {
      // The renderer refuses members nested this deep, so they show nothing.
      if (depth + 1 < limits::kMaxObjectNesting &&
          walk_list(block->objects, depth + 1, place, visit) == Walk::Stop) {
        return Walk::Stop;
      }
    } else if (visit(object, place) == Walk::Stop) {
      return Walk::Stop;
    }
  }
  place.positions.pop_back();
  return Walk::Continue;
}

// The list that holds the object at `place` (const or not, as `content`),
// or null when the way down to it does not exist.
template <class Content>
auto* list_holding(Content& content, const ObjectPlace& place) {
  using List = std::conditional_t<std::is_const_v<Content>, const std::vector<ContentObject>,
                                  std::vector<ContentObject>>;
  List* list = nullptr;
  if (place.layer >= content.layers.size() || place.positions.empty()) return list;
  list = &content.layers[place.layer].objects;
  for (std::size_t k = 0; k + 1 < place.positions.size(); ++k) {
    const std::size_t at = place.positions[k];
    auto* block = at < list->size() ? std::get_if<PageBlock>(&(*list)[at].value) : nullptr;
    if (block == nullptr) return static_cast<List*>(nullptr);
    list = &block->objects;
  }
  return list;
}

template <class Content>
auto* object_in(Content& content, const ObjectPlace& place) {
  auto* list = list_holding(content, place);
  using Object = std::remove_reference_t<decltype((*list)[0])>;
  if (list == nullptr || place.positions.back() >= list->size()) return static_cast<Object*>(nullptr);
  return &(*list)[place.positions.back()];
}

}  // namespace

void for_each_object(const PageContent& content, const ObjectVisitor& visit) {
  ObjectPlace place;
  for (place.layer = 0; place.layer < content.layers.size(); ++place.layer) {
    if (walk_list(content.layers[place.layer].objects, 0, place, visit) == Walk::Stop) return;
  }
}

const ContentObject* object_at(const PageContent& content, const ObjectPlace& place) {
  return object_in(content, place);
}

ContentObject* object_at(PageContent& content, const ObjectPlace& place) { return object_in(content, place); }

std::optional<ContentObject> remove_object_at(PageContent& content, const ObjectPlace& place) {
  std::vector<ContentObject>* list = list_holding(content, place);
  const std::size_t at = place.positions.empty() ? 0 : place.positions.back();
  if (list == nullptr || at >= list->size()) return std::nullopt;
  ContentObject removed = std::move((*list)[at]);
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
  return removed;
}

bool insert_object_at(PageContent& content, const ObjectPlace& place, ContentObject object) {
  std::vector<ContentObject>* list = list_holding(content, place);
  if (list == nullptr || place.positions.back() > list->size()) return false;
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(place.positions.back()), std::move(object));
  return true;
}

}  // namespace tessaly
