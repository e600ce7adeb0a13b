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
  // Only the first page is rendered here, so that it shows as soon as it
  // alone is ready; the rest follow on demand (`render_pages_task`). A page
  // that cannot be rendered shows why when it is shown.
  std::vector<PageView> views(loaded->pages().size());
  if (!views.empty()) {
    auto rendered = render_page_svg(*loaded, 0);
    views[0] = rendered ? std::move(*rendered) : PageView{.error = std::move(rendered.error())};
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
