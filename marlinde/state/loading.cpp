// Loading a package and rendering its pages for the window.
#include <memory>
#include <utility>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/render_page.h"

namespace marlinde::state {

ActionResult AppState::load_document(std::span<const std::uint8_t> bytes) const {
  // Nothing is written until every step has succeeded, so a failed load
  // leaves the open document, its views and the zoom as they were.
  auto loaded = tessaly::document::LoadedDocument::load(bytes);
  if (!loaded) return std::unexpected(std::string(messages::kParseFailed) + loaded.error().display());

  const std::optional<std::string>& title = loaded->title();
  DocumentState next;
  next.title = title ? *title : std::string(messages::kUntitled);
  next.page_count = loaded->page_count();
  next.pages.reserve(next.page_count);
  for (std::size_t i = 0; i < loaded->pages().size(); ++i) {
    auto view = render_page_svg(*loaded, i);
    if (!view) return std::unexpected(std::move(view.error()));
    next.pages.push_back(std::move(*view));
  }
  next.editor = EditorHandle(
      new SharedEditor{{}, tessaly::editor::DocumentEditor::make(std::move(*loaded))});
  next.current_page = 0;
  next.is_modified = false;

  *document.write() = std::move(next);
  {
    auto ui_state = ui.write();
    ui_state->zoom = kZoomReset;
    // The ids named objects of the document just replaced.
    ui_state->selected_object_ids.clear();
    ui_state->selected_annotation_ids.clear();
  }
  return {};
}

ActionResult AppState::rerender_page(std::size_t page_index) const {
  auto state = document.write();  // wakes the readers on every path
  if (!state->editor) return std::unexpected(std::string(messages::kNoEditor));
  std::expected<PageView, std::string> view;
  {
    auto lock = lock_editor(*state->editor);
    if (!lock) return std::unexpected(std::string(messages::kLockError) + lock.error());
    view = render_page_svg(state->editor->editor.document(), page_index);
  }
  if (!view) return std::unexpected(std::move(view.error()));
  if (page_index < state->pages.size()) state->pages[page_index] = std::move(*view);
  return {};
}

}  // namespace marlinde::state
