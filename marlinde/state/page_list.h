// File: page_list.h
//
// Keeping the page views in step with the document after each step: with
// its page list when a page is added or deleted, or such a change is undone
// or redone, and with the pages the step changed.
//
//   const auto before = page_keys(shared.editor.document());
//   shared.editor.undo();
//   const tessaly::editor::PageChanges changes = shared.editor.take_changes();
//   if (changes.page_list) views = follow_page_list(views, shared.editor.document(), before);
//   drop_changed_pages(views, changes);
#pragma once

#include <string>
#include <vector>

#include "marlinde/state/page_view.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/page_changes.h"

namespace marlinde::state {

// page_views()
//
// One view per page of `document`, in page order, none rendered yet, each
// with its page's shape.
std::vector<PageView> page_views(const tessaly::document::LoadedDocument& document);

// page_aspect()
//
// The height over the width of the box page `position` of `document` is
// drawn in; A4's when it has no usable box (or there is no such page).
double page_aspect(const tessaly::document::LoadedDocument& document, std::size_t position);

// page_keys()
//
// What tells the pages of `document` apart across page changes: the IDs of
// their page references, in page order.
std::vector<std::string> page_keys(const tessaly::document::LoadedDocument& document);

// follow_page_list()
//
// The views of the pages of `document`, given the views in step with it
// when it had the page keys `keys_before` (one per view). A page whose key
// was there once and is there once keeps its view; any other page (new,
// come back, or of a key that is or was not unique) gets a view without
// SVG, of its page's shape. Takes the kept views out of `views`.
std::vector<PageView> follow_page_list(std::vector<PageView>& views,
                                       const tessaly::document::LoadedDocument& document,
                                       const std::vector<std::string>& keys_before);

// drop_changed_pages()
//
// Drops the rendering of every view whose page `changes` may have changed
// (`PageView::drop`: it shows the outdated one until the page queue has
// rendered the page again), in views that follow the document's page list.
void drop_changed_pages(std::vector<PageView>& views, const tessaly::editor::PageChanges& changes);

// holds_changed_pages()
//
// Whether `drop_changed_pages` would change any of `views`: a view of a
// page `changes` may have changed holds a rendering or a render error.
bool holds_changed_pages(const std::vector<PageView>& views, const tessaly::editor::PageChanges& changes);

}  // namespace marlinde::state
