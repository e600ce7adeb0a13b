// File: page_list.h
//
// Keeping the page views in step with the document's page list after a page
// is added or deleted, or such a change is undone or redone.
//
//   const auto before = page_keys(shared.editor.document());
//   shared.editor.undo();
//   follow_page_list(state, shared.editor, before);
#pragma once

#include <string>
#include <vector>

#include "marlinde/state/document_state.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/document_editor.h"

namespace marlinde::state {

// page_keys()
//
// What tells the pages of `document` apart across page changes: the IDs of
// their page references, in page order.
std::vector<std::string> page_keys(const tessaly::document::LoadedDocument& document);

// follow_page_list()
//
// Rebuilds `state.pages` and `state.page_count` from the editor's document,
// given the page keys it had when the views were last in step with it
// (`keys_before`, one per view). A page whose key was there once keeps its
// view; any other page (new, come back, or of a key that was not unique)
// gets a view without SVG. Keeps `current_page` below the page count (0
// when no page is left) and sets the editor's current page to it when they
// differ. Call it holding the editor's lock and the document's write.
void follow_page_list(DocumentState& state, tessaly::editor::DocumentEditor& editor,
                      const std::vector<std::string>& keys_before);

}  // namespace marlinde::state
