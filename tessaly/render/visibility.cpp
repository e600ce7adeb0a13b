#include "tessaly/render/visibility.h"

#include <string_view>
#include <type_traits>
#include <variant>

namespace tessaly::render {
namespace {

bool attribute_is(const xml::Extras& extras, std::string_view name, std::string_view value) {
  for (const auto& [key, text] : extras.attributes()) {
    if (key == name) return text == value;
  }
  return false;
}

bool is_layer_of_type(const Layer& layer, LayerType type, std::string_view name) {
  if (layer.layer_type) return *layer.layer_type == type;
  return attribute_is(layer.extras, "Type", name);
}

}  // namespace

bool says_visible(const xml::Extras& extras) { return !attribute_is(extras, "Visible", "false"); }

bool layer_shown(const Layer& layer) { return says_visible(layer.extras) && layer.visible != false; }

bool page_layer_drawn(const Layer& layer, const RenderOptions& options) {
  if (is_layer_of_type(layer, LayerType::Template, "Template") && !options.show_template_layers) return false;
  if (is_layer_of_type(layer, LayerType::Annotation, "Annotation") && !options.show_annotation_layers) return false;
  return layer_shown(layer);
}

bool object_shown(const ContentObject& object) {
  return std::visit(
      [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, TextObject>) {
          // The words producers write: "false" hides, nothing else does.
          return !(value.look && value.look->visible && value.look->visible->text == "false");
        } else if constexpr (std::is_same_v<T, CompositeObject>) {
          return says_visible(value.extras) && value.visible != false;
        } else if constexpr (std::is_same_v<T, PageBlock>) {
          return true;
        } else {
          return says_visible(value.extras);
        }
      },
      object.value);
}

}  // namespace tessaly::render
