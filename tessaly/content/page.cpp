#include "tessaly/content/page.h"

#include <utility>
#include <variant>

#include "tessaly/content/text_code.h"

namespace tessaly {
namespace {

void collect_text_of(const TextObject& text, std::vector<std::string>& pieces) {
  pieces.push_back(text::collect_string(text.text_codes));
}

void mark_modified(PageState& state) {
  state.modified = true;
  ++state.cache_version;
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
  mark_modified(state);
  return {};
}

Result<void> Page::remove_object(std::string_view object_id) {
  if (const std::optional<ObjectPlace> place = find_place(object_id)) {
    if (remove_object_at(*place)) return {};
  }
  return std::unexpected(
      OfdError::invalid_structure("Object '" + std::string(object_id) + "' not found"));
}

std::optional<ObjectPlace> Page::find_place(std::string_view object_id) const {
  std::optional<ObjectPlace> found;
  if (!content) return found;
  for_each_object(*content, [&](const ContentObject& object, const ObjectPlace& place) {
    if (object.name() != object_id) return Walk::Continue;
    found = place;
    return Walk::Stop;
  });
  return found;
}

const ContentObject* Page::find_object(std::string_view object_id) const {
  const std::optional<ObjectPlace> place = find_place(object_id);
  return place ? object_at(*content, *place) : nullptr;
}

ContentObject* Page::find_object(std::string_view object_id) {
  // Found through the shared content, changed through this page's own.
  const std::optional<ObjectPlace> place = std::as_const(*this).find_place(object_id);
  return place ? object_at(*content, *place) : nullptr;
}

std::optional<ContentObject> Page::remove_object_at(const ObjectPlace& place) {
  if (!content || object_at(*std::as_const(content), place) == nullptr) return std::nullopt;
  std::optional<ContentObject> removed = tessaly::remove_object_at(*content, place);
  if (removed) mark_modified(state);
  return removed;
}

bool Page::insert_object_at(const ObjectPlace& place, ContentObject object) {
  if (!content || !tessaly::insert_object_at(*content, place, std::move(object))) return false;
  mark_modified(state);
  return true;
}

std::vector<const ContentObject*> Page::objects() const {
  std::vector<const ContentObject*> all;
  if (!content) return all;
  for_each_object(*content, [&all](const ContentObject& object, const ObjectPlace&) {
    all.push_back(&object);
    return Walk::Continue;
  });
  return all;
}

std::string Page::extract_text() const {
  if (!content) return {};
  std::vector<std::string> pieces;
  for_each_object(*content, [&](const ContentObject& object, const ObjectPlace& place) {
    if (content->layers[place.layer].visible == false) return Walk::Continue;
    if (const auto* text = std::get_if<TextObject>(&object.value)) {
      collect_text_of(*text, pieces);
    } else if (const auto* composite = std::get_if<CompositeObject>(&object.value)) {
      // Only the composite's own text objects: its nested groups are
      // decoration, not running text.
      for (const ContentObject& member : composite->objects) {
        if (const auto* inner = std::get_if<TextObject>(&member.value)) collect_text_of(*inner, pieces);
      }
    }
    return Walk::Continue;
  });
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ' ';
    out += pieces[i];
  }
  return out;
}

}  // namespace tessaly
