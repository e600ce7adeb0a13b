// Loading a package and rendering its pages for the window.
#include <memory>
#include <utility>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/edit_document.h"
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
  Session next;
  next.title = title ? *title : std::string(messages::kUntitled);
  std::vector<PageView> views;
  views.reserve(loaded->pages().size());
  for (std::size_t i = 0; i < loaded->pages().size(); ++i) {
    auto rendered = render_page_svg(*loaded, i);
    if (!rendered) return std::unexpected(std::move(rendered.error()));
    views.push_back(std::move(*rendered));
  }
  next.editor = EditorHandle(
      new SharedEditor{{}, tessaly::editor::DocumentEditor::make(std::move(*loaded))});

  session.set(std::move(next));
  pages.set(std::move(views));
  if (current_page.get() != 0) current_page.set(0);
  history.set(HistoryFlags{});
  if (view.read()->zoom != kZoomReset) view.write()->zoom = kZoomReset;
  // The ids named objects of the document just replaced.
  clear_selected_ids(*this);
  return {};
}

ActionResult AppState::rerender_page(std::size_t page_index) const {
  const EditorHandle shared = session.read()->editor;
  if (!shared) return std::unexpected(std::string(messages::kNoEditor));
  std::expected<PageView, std::string> rendered;
  {
    auto lock = lock_editor(*shared);
    if (!lock) return std::unexpected(std::string(messages::kLockError) + lock.error());
    rendered = render_page_svg(shared->editor.document(), page_index);
  }
  if (!rendered) return std::unexpected(std::move(rendered.error()));
  if (page_index < pages.read()->size()) (*pages.write())[page_index] = std::move(*rendered);
  return {};
}

}  // namespace marlinde::state
