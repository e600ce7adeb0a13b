// File: page_viewer/page_items.h
//
// The hit-testable items of the shown page, each with its box in
// millimetres: every content object the page draws, in drawing order (the
// members of page blocks where their block stands; a composite as one
// item), then every annotation. What is not drawn (a hidden layer or
// object) is left out: it cannot be seen, so it is never hit. The content
// of templates is not the page's own and is not an item.
//
//   std::vector<SelectionItem> items = collect_object_items(page, 0);
//   auto notes = collect_annotation_items(*doc.page_annotation_at(0), 0);
//   items.insert(items.end(), notes.begin(), notes.end());
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "marlinde/state/document_state.h"
#include "marlinde/state/selection.h"
#include "tessaly/content/annotation.h"
#include "tessaly/content/content_object.h"
#include "tessaly/content/page.h"

namespace marlinde::page_viewer {

// object_to_selection_item()
//
// The item of one content object, under the object's name (its ID, or the
// key that tells it apart from objects of the same ID or none): text
// `Text`, path `Path`, image `Image`, composite `Unknown`; rotation 0, no
// transform. Nothing for an object
// whose box cannot be read (it cannot be hit).
std::optional<state::SelectionItem> object_to_selection_item(const tessaly::ContentObject& object,
                                                             std::size_t page_index);

// annotation_to_selection_item()
//
// The `Annotation` item of one annotation; an annotation without appearance
// has the all-zero box. Nothing when its box cannot be read.
std::optional<state::SelectionItem> annotation_to_selection_item(const tessaly::Annotation& annotation,
                                                                 std::size_t page_index);

// collect_object_items() / collect_annotation_items()
//
// The items of every object `page` draws, in drawing order, and of every
// annotation of `annotations`, in order.
std::vector<state::SelectionItem> collect_object_items(const tessaly::Page& page, std::size_t page_index);
std::vector<state::SelectionItem> collect_annotation_items(const tessaly::PageAnnotation& annotations,
                                                           std::size_t page_index);

// hit_page_item()
//
// The item a press at (`x`, `y`) millimetres of page `page_index` takes:
// `hit_test` over `items`, where a path, a picture or a composite is taken
// only where it draws (`render::PointProbe`: a fill inside its outline, a
// line within half its width, a picture in the rectangle it fills, a
// composite where its own content draws, each give or take `slack`
// millimetres), so that an object given a box far larger than what it
// draws does not take the presses on what is drawn beside it; text
// anywhere in its box. Reads the document under the editor's lock;
// without an editor, the boxes alone.
std::optional<state::SelectionItem> hit_page_item(const state::EditorHandle& editor, std::size_t page_index,
                                                  const std::vector<state::SelectionItem>& items, double x, double y,
                                                  double slack);

// page_items()
//
// The items of page `page_index` of the editor's document, objects first,
// read under the editor's lock; empty without an editor or such a page.
std::vector<state::SelectionItem> page_items(const state::EditorHandle& editor, std::size_t page_index);

}  // namespace marlinde::page_viewer
