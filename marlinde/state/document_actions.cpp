// The history, page, zoom and view actions.
#include <algorithm>
#include <utility>

#include "marlinde/state/app_state.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/page_list.h"

namespace marlinde::state {
namespace {

using tessaly::editor::DocumentEditor;
using tessaly::editor::EditResult;

// The size of a page the user adds, millimetres (A4 portrait).
constexpr double kNewPageWidth = 210;
constexpr double kNewPageHeight = 297;

std::unexpected<std::string> failure(std::string_view prefix, std::string_view text = {}) {
  return std::unexpected(std::string(prefix) + std::string(text));
}

// One step of the history: undo or redo.
ActionResult history_step(const AppState& app, EditResult (DocumentEditor::*step)()) {
  const EditorHandle shared = app.document.read()->editor;
  if (!shared) return failure(messages::kNoEditor);
  auto lock = lock_editor(*shared);
  if (!lock) return failure(messages::kLockError, lock.error());
  DocumentEditor& editor = shared->editor;
  const std::vector<std::string> keys = page_keys(editor.document());
  if (EditResult done = (editor.*step)(); !done) return failure(tessaly::display(done.error()));
  // The step may have added or removed a page.
  auto state = app.document.write();
  follow_page_list(*state, editor, keys);
  state->is_modified = true;
  return {};
}

// Asks the editor, under its lock, while the document is being read.
bool history_query(const AppState& app, bool (DocumentEditor::*query)() const) {
  auto state = app.document.read();
  if (!state->editor) return false;
  auto lock = lock_editor(*state->editor);
  return lock && (state->editor->editor.*query)();
}

}  // namespace

ActionResult AppState::undo() const { return history_step(*this, &DocumentEditor::undo); }

ActionResult AppState::redo() const { return history_step(*this, &DocumentEditor::redo); }

bool AppState::can_undo() const { return history_query(*this, &DocumentEditor::can_undo); }

bool AppState::can_redo() const { return history_query(*this, &DocumentEditor::can_redo); }

void AppState::go_to_page(std::size_t index) const {
  auto state = document.write();
  // An index past the pages changes nothing, the editor's page included:
  // edits must act on the page the viewer shows.
  if (index >= state->pages.size()) return;
  state->current_page = index;
  if (!state->editor) return;
  if (auto lock = lock_editor(*state->editor)) state->editor->editor.set_current_page(index);
}

void AppState::add_page() const {
  auto state = document.write();
  const std::size_t n = state->pages.size();
  const EditorHandle shared = state->editor;
  if (!shared) return;
  auto lock = lock_editor(*shared);
  if (!lock) return;
  DocumentEditor& editor = shared->editor;
  const std::vector<std::string> keys = page_keys(editor.document());
  tessaly::Page page =
      tessaly::Page::make("OFD_" + state->title + "_PAGE_" + std::to_string(n), kNewPageWidth, kNewPageHeight);
  if (!editor.add_page(std::move(page))) return;
  follow_page_list(*state, editor, keys);
  state->is_modified = true;
}

void AppState::delete_page(std::size_t index) const {
  if (index >= document.read()->pages.size()) return;  // no write at all
  auto state = document.write();
  const EditorHandle shared = state->editor;
  if (!shared) return;
  auto lock = lock_editor(*shared);
  if (!lock) return;
  DocumentEditor& editor = shared->editor;
  const std::vector<std::string> keys = page_keys(editor.document());
  // A refused deletion leaves the document, and so the views, as they were.
  if (!editor.delete_page(index)) return;
  follow_page_list(*state, editor, keys);
  state->is_modified = true;
}

void AppState::zoom_in() const {
  auto state = ui.write();
  state->zoom = std::min(state->zoom + kZoomStep, kZoomMax);
}

void AppState::zoom_out() const {
  auto state = ui.write();
  state->zoom = std::max(state->zoom - kZoomStep, kZoomMin);
}

void AppState::reset_zoom() const { ui.write()->zoom = kZoomReset; }

void AppState::show_notice(Notice notice) const { ui.write()->notice = std::move(notice); }

void AppState::dismiss_notice() const {
  if (ui.read()->notice) ui.write()->notice.reset();
}

void AppState::toggle_sidebar() const {
  auto state = ui.write();
  state->show_sidebar = !state->show_sidebar;
}

void AppState::toggle_annotation_panel() const {
  auto state = ui.write();
  state->show_annotation_panel = !state->show_annotation_panel;
}

void AppState::toggle_theme() const {
  auto state = ui.write();
  state->theme = state->theme == kThemeLight ? kThemeDark : kThemeLight;
}

void AppState::set_view_mode(std::uint8_t mode) const { ui.write()->view_mode = mode; }

void AppState::set_tool(std::uint8_t tool) const { edit.write()->tool = tool; }

}  // namespace marlinde::state
