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

// The headline of the notice for a page deletion refused because the
// annotation index, which names the page, could not be read.
constexpr lang::Key kIndexUnreadKey = "page_not_deleted_index_unread";

// The size of a page the user adds, millimetres (A4 portrait).
constexpr double kNewPageWidth = 210;
constexpr double kNewPageHeight = 297;

}  // namespace

ActionResult AppState::undo() const {
  return edit_document(*this, [](DocumentEditor& editor) { return as_action(editor.undo()); });
}

ActionResult AppState::redo() const {
  return edit_document(*this, [](DocumentEditor& editor) { return as_action(editor.redo()); });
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
  // Without a document, or when the editor refuses, nothing changes.
  (void)edit_document(*this, [&title](DocumentEditor& editor) -> ActionResult {
    const std::size_t n = editor.document().pages().size();
    tessaly::Page page =
        tessaly::Page::make("OFD_" + title + "_PAGE_" + std::to_string(n), kNewPageWidth, kNewPageHeight);
    return as_action(editor.add_page(std::move(page)));
  });
}

void AppState::delete_page(std::size_t index) const {
  if (index >= pages.read()->size()) return;  // no write at all
  // A refused deletion leaves the document, and so the views, as they were.
  std::optional<Notice> refused;
  (void)edit_document(*this, [index, &refused](DocumentEditor& editor) {
    tessaly::editor::EditResult done = editor.delete_page(index);
    if (!done && done.error() == tessaly::EditError::PartUnreadable) {
      if (const tessaly::document::UnreadPart* unread = editor.document().annotation_index().unread_part()) {
        refused = Notice{.kind = NoticeKind::Error, .key = kIndexUnreadKey,
                         .detail = unread->part + ": " + unread->reason};
      }
    }
    return as_action(done);
  });
  if (refused) show_notice(std::move(*refused));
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
