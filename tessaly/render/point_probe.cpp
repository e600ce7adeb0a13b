#include "tessaly/render/point_probe.h"

#include <memory>
#include <utility>

#include "tessaly/content/object_walk.h"
#include "tessaly/render/internal/hit_backend.h"
#include "tessaly/render/render_options.h"

namespace tessaly::render {

namespace {

std::unique_ptr<internal::HitBackend> make_shapes(internal::HitBackend*& shapes) {
  auto backend = std::make_unique<internal::HitBackend>();
  shapes = backend.get();
  return backend;
}

// The viewer's settings, but pictures taken whole: a picture is passed
// through rather than scaled to the size it shows at, since what it shows
// is not asked.
RenderOptions probe_options() {
  RenderOptions options = RenderOptions::for_viewer();
  options.largest_zoom = 0;
  return options;
}

}  // namespace

PointProbe::PointProbe(const document::LoadedDocument& doc, std::size_t page_index, double x, double y,
                       double slack)
    : doc_(doc),
      page_index_(page_index),
      x_(x),
      y_(y),
      slack_(slack),
      shapes_(nullptr),
      renderer_(Renderer::make(make_shapes(shapes_), probe_options())) {}

bool PointProbe::draws(std::string_view object_id) {
  const Page* page = doc_.page_at(page_index_);
  if (!page || !page->content) return false;
  const std::optional<ObjectPlace> place = page->find_place(object_id);
  const ContentObject* object = place ? object_at(*page->content, *place) : nullptr;
  if (!object) return false;
  shapes_->clear();
  const auto drawn = renderer_.render_page_object(doc_, page_index_, page->content->layers[place->layer], *object,
                                                  DiagnosticSink(quiet_, quiet_));
  return drawn && shapes_->covers(x_, y_, slack_);
}

}  // namespace tessaly::render
