#include "tessaly/render/document_renderer.h"

#include <memory>
#include <utility>

#include "tessaly/render/svg_backend.h"

namespace tessaly::render {

namespace {

Renderer make_renderer(svg::SvgBackend*& backend) {
  const RenderOptions options = RenderOptions::for_viewer();
  auto owned = std::make_unique<svg::SvgBackend>(options);
  backend = owned.get();
  return Renderer::make(std::move(owned), options);
}

}  // namespace

DocumentRenderer::DocumentRenderer(const document::LoadedDocument& doc, Resources resources)
    : doc_(doc), shared_(&own_shared_), backend_(nullptr), renderer_(make_renderer(backend_)) {
  if (resources == Resources::Shared) backend_->share_resources(shared_);
}

DocumentRenderer::DocumentRenderer(const document::LoadedDocument& doc, svg::SharedResources& shared)
    : doc_(doc), shared_(&shared), backend_(nullptr), renderer_(make_renderer(backend_)) {
  backend_->share_resources(shared_);
}

Result<RenderedPage> DocumentRenderer::render_page(std::size_t index) {
  const std::uint64_t skipped = renderer_.skipped_objects();
  const std::uint64_t not_drawn = renderer_.not_drawn_objects();
  if (auto done = renderer_.render_pages(doc_, index, index + 1); !done) {
    return std::unexpected(done.error());
  }
  RenderedPage page;
  page.svg = backend_->take_output();
  page.skipped_objects = renderer_.skipped_objects() - skipped;
  page.not_drawn_objects = renderer_.not_drawn_objects() - not_drawn;
  return page;
}

std::string DocumentRenderer::take_new_resources() { return shared_->take_new(); }

std::string DocumentRenderer::resources() const { return shared_->all(); }

}  // namespace tessaly::render
