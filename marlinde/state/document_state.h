// File: document_state.h
//
// The value of the document signal: the open document, its rendered pages
// and the editor shared behind one mutex.
//
//   const EditorHandle editor = app.document.read()->editor;  // a clone for this action
//   if (!editor) return std::unexpected(std::string(messages::kNoEditor));
//   std::lock_guard lock(editor->mutex);
//   editor->editor.undo();
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "marlinde/state/page_view.h"
#include "tessaly/editor/document_editor.h"

namespace marlinde::state {

// SharedEditor
//
// The editor of the open document with the one mutex every action, task and
// save holds for a single editor operation (or one read of the document).
struct SharedEditor {
  std::mutex mutex;
  tessaly::editor::DocumentEditor editor;
};

// The reference-counted handle to it: `DocumentState` keeps the long-lived
// one, each running action or task a clone for its own duration.
using EditorHandle = std::shared_ptr<SharedEditor>;

// DocumentState
//
// Empty (no document) until the first successful load; each later load
// replaces it whole.
struct DocumentState {
  std::string title;             // the document's title, "Untitled" without one
  std::vector<PageView> pages;   // one per page of the document, in page order
  std::size_t current_page = 0;  // index of the page the viewer shows
  EditorHandle editor;           // absent until a document is open
  std::size_t page_count = 0;    // the number of pages
  bool is_modified = false;      // an edit waits for the shown page to be rendered again

  friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

}  // namespace marlinde::state
