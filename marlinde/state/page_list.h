// File: page_list.h
//
// Keeping the page views in step with the document's page list after a page
// is added or deleted, or such a change is undone or redone.
//
//   const auto before = page_keys(shared.editor.document());
//   shared.editor.undo();
//   if (page_keys(shared.editor.document()) != before) views = follow_page_list(views, shared.editor, before);
#pragma once

#include <string>
#include <vector>

#include "marlinde/state/page_view.h"
#include "tessaly/document/loaded_document.h"

namespace marlinde::state {

// page_keys()
//
// What tells the pages of `document` apart across page changes: the IDs of
// their page references, in page order.
std::vector<std::string> page_keys(const tessaly::document::LoadedDocument& document);

// follow_page_list()
//
// The views of the pages of `document`, given the views in step with it
// when it had the page keys `keys_before` (one per view). A page whose key
// was there once keeps its view; any other page (new, come back, or of a
// key that was not unique) gets a view without SVG. Takes the kept views
// out of `views`.
std::vector<PageView> follow_page_list(std::vector<PageView>& views,
                                       const tessaly::document::LoadedDocument& document,
                                       const std::vector<std::string>& keys_before);

}  // namespace marlinde::state
