#include "marlinde/state/render_page.h"

#include <memory>
#include <utility>

#include "marlinde/state/messages.h"
#include "tessaly/document/utf8.h"
#include "tessaly/render/render_page.h"

namespace marlinde::state {

std::expected<PageView, std::string> render_page_svg(const tessaly::document::LoadedDocument& document,
                                                     std::size_t page_index) {
  auto rendered = tessaly::render::render_page_svg(document, page_index);
  if (!rendered) {
    return std::unexpected(std::string(messages::kRenderPageFailed) + std::to_string(page_index) + ": " +
                           rendered.error().display());
  }
  // The web view takes the page as text; a document whose texts were not
  // UTF-8 must not reach it.
  if (std::string bad = tessaly::document::utf8_error(rendered->svg); !bad.empty()) {
    return std::unexpected(std::string(messages::kConvertSvgFailed) + bad);
  }
  return PageView{.svg = std::make_shared<const std::string>(std::move(rendered->svg))};
}

}  // namespace marlinde::state
