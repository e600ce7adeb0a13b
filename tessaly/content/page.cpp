#include "tessaly/content/page.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "tessaly/content/text_code.h"

namespace tessaly {
namespace {

void collect_text(const ContentObject& object, std::vector<std::string>& pieces);

void collect_text_of(const TextObject& text, std::vector<std::string>& pieces) {
  pieces.push_back(text::collect_string(text.text_codes));
}

void collect_text(const ContentObject& object, std::vector<std::string>& pieces) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, TextObject>) {
          collect_text_of(value, pieces);
        } else if constexpr (std::is_same_v<T, CompositeObject>) {
          // Only the composite's own text objects: its nested groups are
          // decoration, not running text.
          for (const ContentObject& member : value.objects) {
            if (const auto* text = std::get_if<TextObject>(&member.value)) {
              collect_text_of(*text, pieces);
            }
          }
        } else if constexpr (std::is_same_v<T, PageBlock>) {
          // A page block only groups page content: its members count as if
          // they stood in the layer. Nesting is bounded by the reader.
          for (const ContentObject& member : value.objects) collect_text(member, pieces);
        }
      },
      object.value);
}

}  // namespace

std::optional<std::string_view> PhysicalBox::box_text() const {
  if (boundary) return *boundary;
  if (application_box) return *application_box;
  return std::nullopt;
}

std::expected<Boundary, std::string> PhysicalBox::parse_boundary() const {
  return Boundary::from_str(box_text().value_or(""));
}

Page Page::make(std::string id, double width, double height) {
  Page page;
  page.area = PhysicalBox{Boundary{0, 0, width, height}.to_string(), std::nullopt, {}};
  page.content.emplace();
  page.state.page_id = id;
  page.id = std::move(id);
  return page;
}

Result<void> Page::add_object(ContentObject object) {
  if (!content) content.emplace();
  if (content->layers.empty()) content->layers.push_back(Layer::make("default", LayerType::Body));
  content->layers.front().add_object(std::move(object));
  state.modified = true;
  ++state.cache_version;
  return {};
}

Result<void> Page::remove_object(std::string_view object_id) {
  if (content) {
    for (Layer& layer : content->layers) {
      if (layer.remove_object(object_id)) {
        state.modified = true;
        ++state.cache_version;
        return {};
      }
    }
  }
  return std::unexpected(
      OfdError::invalid_structure("Object '" + std::string(object_id) + "' not found"));
}

const ContentObject* Page::find_object(std::string_view object_id) const {
  if (!content) return nullptr;
  for (const Layer& layer : content->layers) {
    for (const ContentObject& object : layer.objects) {
      if (object.id() == object_id) return &object;
    }
  }
  return nullptr;
}

ContentObject* Page::find_object(std::string_view object_id) {
  return const_cast<ContentObject*>(std::as_const(*this).find_object(object_id));
}

std::vector<const ContentObject*> Page::objects() const {
  std::vector<const ContentObject*> all;
  if (!content) return all;
  for (const Layer& layer : content->layers) {
    for (const ContentObject& object : layer.objects) all.push_back(&object);
  }
  return all;
}

std::string Page::extract_text() const {
  if (!content) return {};
  std::vector<std::string> pieces;
  for (const Layer& layer : content->layers) {
    if (layer.visible == false) continue;
    for (const ContentObject& object : layer.objects) collect_text(object, pieces);
  }
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ' ';
    out += pieces[i];
  }
  return out;
}

}  // namespace tessaly
