#include "tessaly/render/render_page.h"

#include "tessaly/render/document_renderer.h"

namespace tessaly::render {

Result<RenderedPage> render_page_svg(const document::LoadedDocument& doc, std::size_t index) {
  return DocumentRenderer(doc).render_page(index);
}

}  // namespace tessaly::render
