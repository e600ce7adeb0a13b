// File: app_state.h
//
// The shared application state: signals of what changes together behind one
// copyable handle, the whole records as memos over them, and every action
// that changes the document or the view through it.
//
//   webui::Node app_provider(webui::Scope& cx, const AppProviderProps& props) {
//     webui::provide_context(cx, use_app_state(cx));   // the signals, once
//     return props.children;
//   }
//   ...
//   const AppState app = webui::use_context<AppState>(cx);
//   const double zoom = app.view.read()->zoom;   // renders again on a zoom, not on a page turn
//   button.on("click", [app](const webui::Event&) { app.zoom_in(); });
//   if (auto done = app.undo(); !done) std::cerr << done.error() << '\n';
//
// A reader subscribes to the signals it reads, so it wakes only when one of
// them is written: a page turn writes `current_page` (and the selection when
// one was made), a zoom `view`, a selection `selection`, a step of the
// document `history` (and `pages` when the page list changed).
//
// Every action runs on the UI thread and completes without waiting. An
// action that has a result returns success or one error text:
// "No editor available" when no document is open, "Lock error: " and the
// lock's text when the editor's mutex fails, and otherwise the editor's own
// error text. Every change to the document goes through `edit_document`
// (edit_document.h): it drops the views of the pages the step changed,
// which the page queue (page_queue.h) renders again, the shown page first.
//
// Whenever the page list changes (adding or deleting a page, and undo or
// redo of either) `pages` is rebuilt from the document: a page still there
// keeps its view, a page new to the list gets a view without SVG until it is
// rendered; `current_page` is kept within the pages, and the editor's
// current page follows it. When the shown page changes, by a page turn or
// because it was deleted, the selection is cleared. Every step, load and
// page turn closes the context menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "marlinde/state/context_menu_target.h"
#include "marlinde/state/document_state.h"
#include "marlinde/state/drag_state.h"
#include "marlinde/state/edit_state.h"
#include "marlinde/state/ui_state.h"
#include "tessaly/content/annotation.h"
#include "webui/memo.h"
#include "webui/scope.h"
#include "webui/signal.h"

namespace marlinde::state {

// The result of an action: success or the error text to show or print.
using ActionResult = std::expected<void, std::string>;

// AnnotationProps
//
// The property map of `AppState::add_annotation`: text keys to text values
// (its keys are in annotations.h). Keys it does not know are ignored.
using AnnotationProps = std::map<std::string, std::string>;

// ObjectAdjustment
//
// One content object's own move (dx, dy) and resize (dw, dh), millimetres.
struct ObjectAdjustment {
  std::string id;
  double dx = 0;
  double dy = 0;
  double dw = 0;
  double dh = 0;

  bool operator==(const ObjectAdjustment&) const = default;
};

// AppState
//
// Copying it copies the handles, never the values: every copy reaches the
// same signals and memos, which live as long as the component that made
// them (`use_app_state`).
struct AppState {
  // The document.
  webui::Signal<Session> session;             // the editor and the title, replaced by a load
  webui::Signal<std::vector<PageView>> pages;  // one view per page, in page order
  webui::Signal<std::size_t> current_page;    // the page the viewer shows
  webui::Signal<HistoryFlags> history;        // set after each step
  webui::Signal<PageResources> page_resources;  // what the pages' fonts and pictures are drawn from

  // The window.
  webui::Signal<ViewState> view;               // zoom and page layout
  webui::Signal<SelectedIds> selection;        // the shown page's selected items
  webui::Signal<Panels> panels;                // sidebar, annotation panel, print dialog, theme
  webui::Signal<std::string> language;         // exactly "zh" selects Chinese
  webui::Signal<std::optional<Notice>> notice; // the message area's text
  webui::Signal<EditState> edit;
  webui::Signal<DragState> drag;
  webui::Signal<std::optional<ContextMenuTarget>> context_menu;  // the open context menu's item; none: closed
  webui::Signal<std::set<std::size_t>> thumbnails_in_view;  // pages whose thumbnail shows in the sidebar

  // Derived: the number of pages; and the whole records, for readers that
  // want every field (they wake when any of it changes).
  webui::Memo<std::size_t> page_count;
  webui::Memo<DocumentState> document;
  webui::Memo<UiState> ui;

  bool operator==(const AppState&) const = default;

  // ---- loading and rendering ------------------------------------------

  // AppState::load_document()
  //
  // Opens the package `bytes`, read from `file` (empty: from no file),
  // renders its first page and publishes the result (the session with a new
  // editor, the title and `file`, one view per page,
  // the first rendered or holding its render error, current page 0, fresh
  // history flags), sets zoom 100 and clears the selected ids; the other
  // pages are rendered when wanted (page_queue.h). On failure nothing is
  // written: "Failed to parse OFD document: " and the library's error.
  ActionResult load_document(std::span<const std::uint8_t> bytes, std::filesystem::path file = {}) const;

  // ---- document actions -------------------------------------------------

  // AppState::undo() / AppState::redo()
  //
  // One step of the history; with nothing to undo (redo) a success that
  // changes nothing. A step that fails shows the notice "undo_failed"
  // ("redo_failed") with the editor's error.
  ActionResult undo() const;
  ActionResult redo() const;

  // What the history flags say (read without locking the editor): false
  // without a document.
  bool can_undo() const;
  bool can_redo() const;

  // AppState::go_to_page()
  //
  // Shows page `index` when there is one other than the page shown: the
  // editor's current page follows, and the selection (the editor's and the
  // selected ids) is cleared, since ids recur from page to page. Otherwise
  // does nothing.
  void go_to_page(std::size_t index) const;

  // AppState::add_page()
  //
  // Appends a 210 by 297 mm page with the id "OFD_" + title + "_PAGE_" +
  // the page count; its view has no SVG until it is rendered. The current
  // page stays. Without a document nothing changes; when the editor
  // refuses, nothing changes but the notice saying why (`refusal_notice`).
  void add_page() const;

  // AppState::delete_page()
  //
  // Deletes page `index` (nothing when there is no such view); the current
  // page is kept below the page count. A refusal changes nothing but the
  // notice saying why (`refusal_notice`): refused because the annotation
  // index could not be read, "page_not_deleted_index_unread" with the
  // index's path and why.
  void delete_page(std::size_t index) const;

  // AppState::save_to()
  //
  // Writes the document as a package at `path` ("Saving to " and the path,
  // then "Document saved successfully. " and the path on stdout). The
  // package goes into a new file in the target's folder that then replaces
  // the target, so a failed save leaves what was at `path` untouched and
  // removes its temporary file. Fails with "No editor available", the lock
  // error, "I/O error: " and the system's text, or the library's error.
  // A save that went through makes the document as it is the saved one
  // (`has_unsaved_changes` and `HistoryFlags::is_modified` turn false);
  // it changes no other signal.
  ActionResult save_to(const std::filesystem::path& path) const;

  // AppState::has_unsaved_changes()
  //
  // Whether the open document was changed since it was opened or last
  // saved; undoing back to that state counts as no change. False without a
  // document; true when the editor's lock fails (nothing is known).
  bool has_unsaved_changes() const;

  // Zoom: +25 up to 400, -25 down to 25, back to 100.
  void zoom_in() const;
  void zoom_out() const;
  void reset_zoom() const;

  void toggle_sidebar() const;
  void toggle_annotation_panel() const;
  // 0 becomes 1, anything else 0.
  void toggle_theme() const;
  void set_view_mode(std::uint8_t mode) const;
  void set_tool(std::uint8_t tool) const;

  // AppState::show_notice() / AppState::dismiss_notice()
  //
  // Puts `notice` in the message area in place of the one shown; empties
  // the area.
  void show_notice(Notice shown) const;
  void dismiss_notice() const;

  // ---- selection and annotation actions ---------------------------------

  // AppState::select_object() / AppState::select_annotation()
  //
  // Additive: removes every entry equal to `id` from the selected object
  // (annotation) ids when it is there, else appends it. Not additive: the
  // list becomes `id` alone. The editor then receives the whole list.
  void select_object(const std::string& id, bool additive) const;
  void select_annotation(const std::string& id, bool additive) const;

  // Empties both id lists, and the editor's selection.
  void clear_selection() const;

  // AppState::select_clicked()
  //
  // What a click on an item does, on the page and on an annotation card
  // alike: with `additive` (Control held) toggles it in its list and keeps
  // the rest; without, it becomes the one selected item, object or
  // annotation (`annotation`).
  void select_clicked(const std::string& id, bool annotation, bool additive) const;

  // AppState::close_context_menu()
  //
  // Closes the context menu; no write when it is closed. Every step of the
  // document, every load and every page turn closes it too.
  void close_context_menu() const;

  // AppState::delete_selected()
  //
  // Deletes the editor's selection on the current page and clears the
  // selection; a deletion the editor refuses shows the notice saying why
  // (`refusal_notice`). Without a document does nothing.
  void delete_selected() const;

  // AppState::transform_selected()
  //
  // Moves the selected objects by (dx, dy) and resizes them by (dw, dh),
  // millimetres, as one step. A refusal fails with the editor's error and
  // shows the notice saying why (`refusal_notice`).
  ActionResult transform_selected(double dx, double dy, double dw, double dh) const;

  // AppState::transform_objects()
  //
  // Moves and resizes each listed object of the current page by its own
  // change, all as one step (undone at once); for a gesture whose change
  // differs between the selected objects. Fails like
  // `transform_selected`; an empty list changes nothing.
  ActionResult transform_objects(const std::vector<ObjectAdjustment>& adjustments) const;

  // AppState::add_annotation()
  //
  // Builds an annotation of `kind` from `props` (annotations.h says
  // how) with a new UUID as id and adds it to the current page as one
  // step. Fails with "No editor available", "锁错误: " and the lock's text,
  // or "添加批注失败: " and the editor's error, which also shows the notice
  // saying why (`refusal_notice`).
  ActionResult add_annotation(const AnnotationProps& props, tessaly::AnnotationType kind) const;
};

// use_app_state()
//
// Called by the provider at the root of the tree: creates the signals (no
// document, the values of `UiState::make()`, tool 0, no gesture) and the
// memos over them, owned by the calling component, and returns their
// handle. The same signals at every render.
AppState use_app_state(webui::Scope& cx);

}  // namespace marlinde::state
