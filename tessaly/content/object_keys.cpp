#include "tessaly/content/object_keys.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessaly/content/object_walk.h"

namespace tessaly {

void key_objects(PageContent& content) {
  // Views of the objects' IDs, which stay where they are: only keys change.
  std::unordered_map<std::string_view, std::size_t> id_count;
  for_each_object(content, [&](const ContentObject& object, const ObjectPlace&) {
    ++id_count[object.id()];
    return Walk::Continue;
  });
  // The objects to key, with their positions in drawing order.
  std::vector<std::pair<ObjectPlace, std::size_t>> to_key;
  std::unordered_set<std::string> taken;  // every key, and the IDs once there is one to give
  std::size_t position = 0;
  for_each_object(content, [&](const ContentObject& object, const ObjectPlace& place) {
    ++position;
    if (object.key) {
      taken.insert(*object.key);
    } else if (object.id().empty() || id_count[object.id()] > 1) {
      to_key.emplace_back(place, position);
    }
    return Walk::Continue;
  });
  if (to_key.empty()) return;
  for (const auto& [id, count] : id_count) taken.emplace(id);
  for (auto& [place, at] : to_key) {
    std::string key = "#" + std::to_string(at);
    while (taken.contains(key)) key.insert(0, 1, '#');
    taken.insert(key);
    object_at(content, place)->key = std::move(key);
  }
}

void keep_names(PageContent& content) {
  std::vector<ObjectPlace> places;
  for_each_object(content, [&](const ContentObject&, const ObjectPlace& place) {
    places.push_back(place);
    return Walk::Continue;
  });
  for (const ObjectPlace& place : places) {
    ContentObject& object = *object_at(content, place);
    if (!object.key) object.key = object.id();
  }
}

}  // namespace tessaly
