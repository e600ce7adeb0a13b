#include "tessaly/render/render_page.h"

#include <memory>

#include "tessaly/render/renderer.h"
#include "tessaly/render/svg_backend.h"

namespace tessaly::render {

Result<RenderedPage> render_page_svg(const document::LoadedDocument& doc, std::size_t index) {
  const RenderOptions options = RenderOptions::for_viewer();
  auto backend = std::make_unique<svg::SvgBackend>(options);
  svg::SvgBackend& svg = *backend;
  Renderer renderer = Renderer::make(std::move(backend), options);
  if (auto done = renderer.render_pages(doc, index, index + 1); !done) {
    return std::unexpected(done.error());
  }
  RenderedPage page;
  page.svg = svg.take_output();
  page.skipped_objects = renderer.skipped_objects();
  page.not_drawn_objects = renderer.not_drawn_objects();
  return page;
}

}  // namespace tessaly::render
