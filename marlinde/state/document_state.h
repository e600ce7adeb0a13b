// File: document_state.h
//
// The open document as the window holds it: the editor shared behind one
// mutex with its renderer, and with the title (`Session`), the flags the history sets after each
// step (`HistoryFlags`), and `DocumentState`, the whole record read at once.
//
//   const EditorHandle editor = app.session.read()->editor;  // a clone for this action
//   if (!editor) return std::unexpected(std::string(messages::kNoEditor));
//   std::lock_guard lock(editor->mutex);
//   editor->editor.undo();
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "marlinde/state/page_view.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/render/document_renderer.h"
#include "tessaly/render/shared_resources.h"

namespace marlinde::state {

// SharedEditor
//
// The editor of the open document with the one mutex every action, task and
// save holds for a single editor operation (or one read of the document).
struct SharedEditor {
  explicit SharedEditor(tessaly::editor::DocumentEditor document_editor) : editor(std::move(document_editor)) {}

  std::mutex mutex;
  tessaly::editor::DocumentEditor editor;
  // The fonts and pictures of the document as the window holds them, once
  // for every page (`AppState::page_resources`): kept across steps, which
  // leave them alone.
  tessaly::render::svg::SharedResources resources;
  // The renderer of the document at `renderer_revision` of the editor;
  // one of another revision is made again (render_page.h).
  std::unique_ptr<tessaly::render::DocumentRenderer> renderer;
  std::uint64_t renderer_revision = 0;
};

// The reference-counted handle to it: `DocumentState` keeps the long-lived
// one, each running action or task a clone for its own duration.
using EditorHandle = std::shared_ptr<SharedEditor>;

// Session
//
// What a load replaces and nothing else changes: the editor, the title and
// the file the document was read from.
struct Session {
  std::string title;    // the document's title, "Untitled" without one
  EditorHandle editor;  // absent until a document is open
  std::filesystem::path file{};  // empty when it was read from no file

  friend bool operator==(const Session&, const Session&) = default;
};

// PageResources
//
// The fonts and pictures every page shown refers to, as the SVG documents of
// definitions the renderer handed out, in order: the web view holds each
// once, before the pages that need it. Replaced by a load.
using PageResources = std::vector<std::shared_ptr<const std::string>>;

// HistoryFlags
//
// Set after each step that changes the document (and by a load and a
// save), so that nothing has to lock the editor to learn them.
struct HistoryFlags {
  bool can_undo = false;
  bool can_redo = false;
  bool is_modified = false;  // changed since opened or saved (`DocumentEditor::is_changed_since_saved`)
  std::uint64_t steps = 0;   // steps run since the load: readers of the content wake on each

  friend bool operator==(const HistoryFlags&, const HistoryFlags&) = default;
};

// DocumentState
//
// The document's signals read as one record (`AppState::document`): empty
// (no document) until the first successful load.
struct DocumentState {
  std::string title;             // the document's title, "Untitled" without one
  std::vector<PageView> pages;   // one per page of the document, in page order
  std::size_t current_page = 0;  // index of the page the viewer shows
  EditorHandle editor;           // absent until a document is open
  std::size_t page_count = 0;    // the number of pages
  bool is_modified = false;      // changed since opened or saved

  friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

}  // namespace marlinde::state
