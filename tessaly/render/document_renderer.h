// File: document_renderer.h
//
// Renders the pages of one document one at a time, as the viewer shows
// them (the options of `render_page_svg`), keeping what pages share
// between them: each picture is encoded once at each size pages need it
// (picture.h), and each font's data read once, for every page. With
// `Resources::Embedded` every page is the standalone document
// `render_page_svg` writes, byte for byte. With `Resources::Shared` pages
// carry no font or picture data: they refer to one document-level
// resources text (an SVG document of definitions: an @font-face rule per
// font, one definition per picture) that the host puts into its view once,
// before the pages that need it.
//
//   render::DocumentRenderer pages(doc, render::Resources::Shared);
//   auto page = pages.render_page(3);
//   if (std::string added = pages.take_new_resources(); !added.empty()) view.add(added);
//   if (page) view.show(page->svg);
//
// A renderer serves one document as it is: it keeps pointers into the
// document's resources, so an edited document needs a new one. A host that
// keeps its view across edits keeps the resources apart from the renderer
// and hands them to each new one: what the view holds stays good, because
// definitions are keyed by what edits leave alone (a font's id, a picture's
// bytes).
//
//   svg::SharedResources shared;                 // lives as long as the view
//   auto renderer = std::make_unique<render::DocumentRenderer>(doc, shared);
//   ... an edit ...
//   renderer = std::make_unique<render::DocumentRenderer>(doc, shared);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessaly/document/loaded_document.h"
#include "tessaly/error.h"
#include "tessaly/render/render_page.h"
#include "tessaly/render/renderer.h"
#include "tessaly/render/shared_resources.h"

namespace tessaly::render::svg {
class SvgBackend;
}  // namespace tessaly::render::svg

namespace tessaly::render {

// Resources: where a page's fonts and pictures are written.
enum class Resources : std::uint8_t {
  Embedded,  // in each page, as data URIs
  Shared,    // once, in the document's resources text
};

class DocumentRenderer {
 public:
  // `doc` must outlive the renderer and stay unchanged while it is used.
  explicit DocumentRenderer(const document::LoadedDocument& doc,
                            Resources resources = Resources::Embedded);
  // Shared resources kept by the caller, which must outlive the renderer.
  DocumentRenderer(const document::LoadedDocument& doc, svg::SharedResources& shared);
  DocumentRenderer(const DocumentRenderer&) = delete;
  DocumentRenderer& operator=(const DocumentRenderer&) = delete;

  // DocumentRenderer::render_page()
  //
  // Page `index` as one SVG document, with its own counts of skipped and
  // not-drawn objects; fails as `render_page_svg` does.
  Result<RenderedPage> render_page(std::size_t index);

  // DocumentRenderer::take_new_resources()
  //
  // With shared resources: the definitions the pages rendered since the
  // last call added, as one SVG document that takes no room ("" when none
  // were added). The host adds each such text to its view once, before it
  // shows those pages. "" with embedded resources.
  std::string take_new_resources();

  // DocumentRenderer::resources()
  //
  // Every definition added so far as one such document ("" for none), for
  // a host that builds its view again.
  std::string resources() const;

 private:
  const document::LoadedDocument& doc_;
  svg::SharedResources own_shared_;
  svg::SharedResources* shared_;  // `own_shared_` or the caller's
  svg::SvgBackend* backend_;  // owned by `renderer_`
  Renderer renderer_;
};

}  // namespace tessaly::render
