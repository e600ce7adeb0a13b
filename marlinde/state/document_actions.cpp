// The history, page, zoom and view actions.
#include <algorithm>
#include <optional>
#include <utility>

#include "marlinde/state/app_state.h"
#include "marlinde/state/edit_document.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/messages.h"

namespace marlinde::state {
namespace {

using tessaly::editor::DocumentEditor;

// The size of a page the user adds, millimetres (A4 portrait).
constexpr double kNewPageWidth = 210;
constexpr double kNewPageHeight = 297;

}  // namespace

ActionResult AppState::undo() const {
  return edit_or_refuse(*this, Refused::Undo, current_page.get(), [](DocumentEditor& editor) { return editor.undo(); });
}

ActionResult AppState::redo() const {
  return edit_or_refuse(*this, Refused::Redo, current_page.get(), [](DocumentEditor& editor) { return editor.redo(); });
}

bool AppState::can_undo() const { return history.read()->can_undo; }

bool AppState::can_redo() const { return history.read()->can_redo; }

void AppState::go_to_page(std::size_t index) const {
  // An index past the pages changes nothing, the editor's page included:
  // edits must act on the page the viewer shows. The page shown stays
  // with its selection.
  if (index >= pages.read()->size() || index == current_page.get()) return;
  current_page.set(index);
  close_context_menu();
  // The editor's selection goes with its page.
  if (const EditorHandle shared = session.read()->editor) {
    if (auto lock = lock_editor(*shared)) shared->editor.set_current_page(index);
  }
  // So do the selected ids: every page has its own objects "1", "2", ...
  clear_selected_ids(*this);
}

void AppState::add_page() const {
  const std::string title = session.read()->title;
  // Without a document nothing changes; a refusal shows why.
  const std::size_t n = pages.read()->size();
  (void)edit_or_refuse(*this, Refused::AddPage, n, [&title](DocumentEditor& editor) {
    const std::size_t count = editor.document().pages().size();
    tessaly::Page page =
        tessaly::Page::make("OFD_" + title + "_PAGE_" + std::to_string(count), kNewPageWidth, kNewPageHeight);
    return editor.add_page(std::move(page));
  });
}

void AppState::delete_page(std::size_t index) const {
  if (index >= pages.read()->size()) return;  // no write at all
  // A refused deletion leaves the document, and so the views, as they were.
  (void)edit_or_refuse(*this, Refused::DeletePage, index,
                       [index](DocumentEditor& editor) { return editor.delete_page(index); });
}

void AppState::zoom_in() const {
  auto state = view.write();
  state->zoom = std::min(state->zoom + kZoomStep, kZoomMax);
}

void AppState::zoom_out() const {
  auto state = view.write();
  state->zoom = std::max(state->zoom - kZoomStep, kZoomMin);
}

void AppState::reset_zoom() const { view.write()->zoom = kZoomReset; }

void AppState::show_notice(Notice shown) const { notice.set(std::move(shown)); }

void AppState::dismiss_notice() const {
  if (notice.read()->has_value()) notice.set(std::nullopt);
}

void AppState::toggle_sidebar() const {
  auto state = panels.write();
  state->show_sidebar = !state->show_sidebar;
}

void AppState::toggle_annotation_panel() const {
  auto state = panels.write();
  state->show_annotation_panel = !state->show_annotation_panel;
}

void AppState::toggle_theme() const {
  auto state = panels.write();
  state->theme = state->theme == kThemeLight ? kThemeDark : kThemeLight;
}

void AppState::set_view_mode(std::uint8_t mode) const { view.write()->view_mode = mode; }

void AppState::set_tool(std::uint8_t tool) const { edit.write()->tool = tool; }

}  // namespace marlinde::state
