#include "tessaly/content/layer.h"

#include <utility>

namespace tessaly {

Layer Layer::make_default() {
  Layer layer;
  layer.layer_type = LayerType::Body;
  layer.visible = true;
  layer.locked = false;
  layer.opacity = 1.0;
  layer.blend_mode = BlendMode::Normal;
  return layer;
}

Layer Layer::make(std::string id, LayerType type) {
  Layer layer = make_default();
  layer.id = std::move(id);
  layer.layer_type = type;
  return layer;
}

void Layer::add_object(ContentObject object) { objects.push_back(std::move(object)); }

std::optional<ContentObject> Layer::remove_object(std::string_view object_id) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->id() == object_id) {
      ContentObject removed = std::move(*it);
      objects.erase(it);
      return removed;
    }
  }
  return std::nullopt;
}

}  // namespace tessaly
