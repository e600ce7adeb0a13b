/*
 * Turns a page's content objects and annotations into selection items and picks the item a press
 * lands on. collect_object_items walks the content in order and keeps the last layer index seen,
 * so a layer's drawn state is looked up again only when the walk moves to a different layer. It
 * drops objects on undrawn layers, hidden objects and objects whose box cannot be read. page_items
 * runs both collections under the editor's mutex, objects first. hit_page_item hands such a list
 * to hit_test and checks each non-text, non-annotation item against a point probe built the first
 * time one is needed.
 */
#include "marlinde/components/page_viewer/page_items.h"

#include <mutex>
#include <type_traits>
#include <variant>

#include "marlinde/components/page_viewer/gesture.h"
#include "tessaly/content/object_walk.h"
#include "tessaly/render/point_probe.h"
#include "tessaly/render/render_options.h"
#include "tessaly/render/visibility.h"

namespace marlinde::page_viewer {

namespace {

using state::SelectionItem;
using state::SelectionItemType;

// Maps the alternative the variant holds to an item type; any alternative other than text, path or
// image, such as a composite, falls through to Unknown.
SelectionItemType item_type_of(const tessaly::ContentObject& object) {
  return std::visit(
      [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, tessaly::TextObject>) return SelectionItemType::Text;
        if constexpr (std::is_same_v<T, tessaly::PathObject>) return SelectionItemType::Path;
        if constexpr (std::is_same_v<T, tessaly::ImageObject>) return SelectionItemType::Image;
        return SelectionItemType::Unknown;
      },
      object.value);
}

// Copies the four box numbers into the item's boundary; every item starts with rotation 0 and no
// transform.
SelectionItem make_item(std::string id, SelectionItemType type, const tessaly::Boundary& box, std::size_t page) {
  return SelectionItem{.id = std::move(id),
                       .type_ = type,
                       .boundary = {box.x, box.y, box.width, box.height},
                       .rotation = 0,
                       .page_index = page,
                       .transform = std::nullopt};
}

}  // namespace

std::optional<SelectionItem> object_to_selection_item(const tessaly::ContentObject& object, std::size_t page_index) {
  const auto box = object.boundary();
  // An object whose box does not read, such as a Boundary of "oops", gives no item.
  if (!box) return std::nullopt;
  return make_item(object.name(), item_type_of(object), *box, page_index);
}

std::optional<SelectionItem> annotation_to_selection_item(const tessaly::Annotation& annotation,
                                                          std::size_t page_index) {
  const auto box = annotation.boundary();
  if (!box) return std::nullopt;
  return make_item(annotation.id, SelectionItemType::Annotation, *box, page_index);
}

std::vector<SelectionItem> collect_object_items(const tessaly::Page& page, std::size_t page_index) {
  std::vector<SelectionItem> items;
  if (!page.content) return items;
  const tessaly::PageContent& content = *page.content;
  const tessaly::render::RenderOptions options = tessaly::render::RenderOptions::for_viewer();
  // What the page does not draw cannot be seen, so it is never hit.
  std::optional<std::size_t> layer;
  // Never read stale: layer starts empty, so the first object's layer always differs and sets this
  // flag before it is used.
  bool layer_drawn = false;
  tessaly::for_each_object(content, [&](const tessaly::ContentObject& object, const tessaly::ObjectPlace& place) {
    if (place.layer != layer) {
      layer = place.layer;
      // Looked up once per run of objects on the same layer, and again only when the layer index
      // changes.
      layer_drawn = tessaly::render::page_layer_drawn(content.layers[place.layer], options);
    }
    // Skipped objects return Continue rather than stopping, so the walk still reaches the objects
    // that follow them.
    if (!layer_drawn || !tessaly::render::object_shown(object)) return tessaly::Walk::Continue;
    if (auto item = object_to_selection_item(object, page_index)) items.push_back(std::move(*item));
    return tessaly::Walk::Continue;
  });
  return items;
}

std::vector<SelectionItem> collect_annotation_items(const tessaly::PageAnnotation& annotations,
                                                    std::size_t page_index) {
  std::vector<SelectionItem> items;
  for (const tessaly::Annotation& annotation : annotations.annotations) {
    if (auto item = annotation_to_selection_item(annotation, page_index)) items.push_back(std::move(*item));
  }
  return items;
}

std::optional<SelectionItem> hit_page_item(const state::EditorHandle& editor, std::size_t page_index,
                                           const std::vector<SelectionItem>& items, double x, double y, double slack) {
  // Without an editor there is no document to probe, so every item is hit by its box alone.
  if (!editor) return hit_test(items, x, y);
  // Held for the whole hit_test, because the probe reads the editor's document from inside the
  // predicate.
  std::lock_guard lock(editor->mutex);
  // Made at the first object that needs it: a press on text needs none.
  std::optional<tessaly::render::PointProbe> probe;
  return hit_test(items, x, y, [&](const SelectionItem& item) {
    // Text and annotations count anywhere in their box, and the predicate returns before any probe
    // is made.
    if (item.type_ == SelectionItemType::Text || item.type_ == SelectionItemType::Annotation) return true;
    // Built once at the press point and reused for every later item of this call that needs it.
    if (!probe) probe.emplace(editor->editor.document(), page_index, x, y, slack);
    return probe->draws(item.id);
  });
}

std::vector<SelectionItem> page_items(const state::EditorHandle& editor, std::size_t page_index) {
  if (!editor) return {};
  // Held across both collections, so objects and annotations are read from one state of the
  // document.
  std::lock_guard lock(editor->mutex);
  const auto& document = editor->editor.document();
  std::vector<SelectionItem> items;
  // A page index past the document gives no page, which leaves the list empty.
  if (const tessaly::Page* page = document.page_at(page_index)) items = collect_object_items(*page, page_index);
  if (const tessaly::PageAnnotation* annotations = document.page_annotation_at(page_index)) {
    auto notes = collect_annotation_items(*annotations, page_index);
    // Annotations are moved onto the end, so every object comes before every annotation.
    items.insert(items.end(), std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()));
  }
  return items;
}

}  // namespace marlinde::page_viewer
