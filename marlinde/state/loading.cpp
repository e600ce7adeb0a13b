// Loading a package and rendering its pages for the window.
#include <memory>
#include <utility>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/edit_document.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/page_list.h"
#include "marlinde/state/render_page.h"

namespace marlinde::state {

ActionResult AppState::load_document(std::span<const std::uint8_t> bytes, std::filesystem::path file) const {
  // Nothing is written until every step has succeeded, so a failed load
  // leaves the open document, its views and the zoom as they were.
  auto loaded = tessaly::document::LoadedDocument::load(bytes);
  if (!loaded) return std::unexpected(std::string(messages::kParseFailed) + loaded.error().display());

  const std::optional<std::string>& title = loaded->title();
  Session next;
  next.title = title ? *title : std::string(messages::kUntitled);
  next.file = std::move(file);
  std::vector<PageView> views = page_views(*loaded);
  next.editor = std::make_shared<SharedEditor>(tessaly::editor::DocumentEditor::make(std::move(*loaded)));
  // Only the first page is rendered here, so that it shows as soon as it
  // alone is ready; the rest follow on demand (`render_pages_task`). A page
  // that cannot be rendered shows why when it is shown.
  std::string resources;
  if (!views.empty()) {
    take_rendering(views[0], render_page_svg(*next.editor, 0, resources));
  }

  session.set(std::move(next));
  PageResources shared;
  if (!resources.empty()) shared.push_back(std::make_shared<const std::string>(std::move(resources)));
  page_resources.set(std::move(shared));
  pages.set(std::move(views));
  if (current_page.get() != 0) current_page.set(0);
  history.set(HistoryFlags{});
  if (view.read()->zoom != kZoomReset) view.write()->zoom = kZoomReset;
  // The ids named objects of the document just replaced.
  clear_selected_ids(*this);
  close_context_menu();
  return {};
}

}  // namespace marlinde::state
