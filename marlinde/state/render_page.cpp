#include "marlinde/state/render_page.h"

#include <memory>
#include <utility>

#include "tessaly/document/utf8.h"

namespace marlinde::state {

namespace {

// The renderer keeps pointers into the document, so a changed document
// gets a new one; the definitions the view holds stay, since steps leave
// fonts and pictures alone.
tessaly::render::DocumentRenderer& renderer_of(SharedEditor& shared) {
  const std::uint64_t revision = shared.editor.revision();
  if (!shared.renderer || shared.renderer_revision != revision) {
    shared.renderer.reset();
    shared.renderer =
        std::make_unique<tessaly::render::DocumentRenderer>(shared.editor.document(), shared.resources);
    shared.renderer_revision = revision;
  }
  return *shared.renderer;
}

}  // namespace

std::expected<PageView, std::string> render_page_svg(SharedEditor& shared, std::size_t page_index,
                                                     std::string& new_resources) {
  tessaly::render::DocumentRenderer& renderer = renderer_of(shared);
  auto rendered = renderer.render_page(page_index);
  new_resources += renderer.take_new_resources();
  if (!rendered) return std::unexpected(rendered.error().display());
  // The web view takes the page as text; a document whose texts were not
  // UTF-8 must not reach it.
  if (std::string bad = tessaly::document::utf8_error(rendered->svg); !bad.empty()) return std::unexpected(bad);
  return PageView{.svg = std::make_shared<const std::string>(std::move(rendered->svg))};
}

void take_rendering(PageView& view, std::expected<PageView, std::string> rendered) {
  view.outdated.reset();
  if (rendered) {
    view.svg = std::move(rendered->svg);
    view.error.reset();
  } else {
    view.svg.reset();
    view.error = std::move(rendered.error());
  }
}

void add_page_resources(const AppState& app, std::string definitions) {
  if (definitions.empty()) return;
  app.page_resources.write()->push_back(std::make_shared<const std::string>(std::move(definitions)));
}

}  // namespace marlinde::state
