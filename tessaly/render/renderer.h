// File: renderer.h
//
// The page walker: for each page it opens a page document on its backend,
// draws the background, the page's background templates, its layers, its
// foreground templates and its annotation appearances, every object under
// the stack of transforms that encloses it, and closes the page.
//
//   auto backend = render::create_backend(render::BackendType::Svg, options);
//   render::Renderer renderer = render::Renderer::make(std::move(*backend), options);
//   if (auto done = renderer.render_pages(doc, 2, 3); !done) report(done.error());
//   std::string svg = *renderer.backend().output();
//
// A point of an object is mapped by the object's own CTM, then moved by its
// Boundary origin, then by the enclosing transforms (composite, page) —
// for text, paths and images alike. An object that cannot be drawn is
// skipped with one line on standard error; only an unusable page fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/layer.h"
#include "tessaly/diagnostic_sink.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/error.h"
#include "tessaly/render/backend.h"
#include "tessaly/render/draw_style.h"
#include "tessaly/render/font_face.h"
#include "tessaly/render/gradient.h"
#include "tessaly/render/lru_cache.h"
#include "tessaly/render/render_options.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render {

// page_key()
//
// What the identifiers of page `index` of `doc` begin with: "p" and the ID
// of its page reference (letters and digits as they are, any other byte as
// "_" and two hexadecimal digits), then, for a page whose ID an earlier
// page has too, "." and how many earlier pages have it ("p12", "p12.1").
// An ID longer than 63 characters so written is cut to its first 16 bytes
// (written the same way) and followed by "_z" and the 32 hexadecimal
// digits of its name-based UUID, so that no page's identifiers grow with
// its ID.
// The key of a page whose ID is its own stays with it when pages before it
// are added or deleted: its document stays what rendering it afresh gives,
// and never shares an identifier with another page's, whenever either was
// drawn.
std::string page_key(const document::LoadedDocument& doc, std::size_t index);

class Renderer {
 public:
  // Renderer::make()
  //
  // A renderer over `backend` with the identity CTM, an empty stack and an
  // empty image cache of `options.image_cache_size` entries (at least one).
  static Renderer make(std::unique_ptr<RenderBackend> backend, RenderOptions options);

  // Renderer::render_pages()
  //
  // Renders the pages start (inclusive) to end (exclusive), stopping at the
  // document's end, between `begin_document` and `end_document`. Fails with
  // "RenderError:page_start (<start>) 超出文档总页数 (<count>)" when start is
  // not below the page count, and with the first page that fails.
  Result<void> render_pages(const document::LoadedDocument& doc, std::size_t start,
                            std::size_t end);

  // Renderer::render_page()
  //
  // Renders one page. Fails with "Invalid OFD structure: 页面 <index> 不存在"
  // past the last page, with "RenderError:page content '<part>' could not be
  // read: <why>" for a page whose part the document could not read
  // (`LoadedDocument::page_failure`), and when the page has no usable box
  // (neither its own nor the document's reads as four numbers of positive
  // size).
  Result<void> render_page(const document::LoadedDocument& doc, std::size_t index);

  // Renderer::render_object()
  //
  // Draws one object under the current CTM; fails with the object's error
  // (nothing of the failing object reaches the backend). Objects inside a
  // composite or page block are each drawn or skipped on their own.
  Result<void> render_object(const ContentObject& object, const document::LoadedDocument& doc);

  // Renderer::render_page_object()
  //
  // Draws `object` of page `index`, which stands in `layer`, as
  // `render_page` draws it there (the layer's drawing parameters, the
  // page's transform and budget), but alone: no page is begun, and the
  // lines about it go to `sink`. Fails with the object's error.
  Result<void> render_page_object(const document::LoadedDocument& doc, std::size_t index,
                                  const Layer& layer, const ContentObject& object,
                                  const DiagnosticSink& sink);

  // Renderer::render_annotations()
  //
  // Draws the appearance objects of each visible annotation of page
  // `index`, in order, inside a group clipped to the appearance box, the
  // objects placed relative to that box. Never fails.
  void render_annotations(std::size_t index, const document::LoadedDocument& doc);

  // The CTM stack. `concat_ctm` puts `m` inside the current transform: a
  // point is mapped by `m` first, then by what encloses it.
  void save_state();
  void restore_state();
  void concat_ctm(const Matrix& m);
  const Matrix& ctm() const { return ctm_; }

  RenderBackend& backend() { return *backend_; }
  const RenderBackend& backend() const { return *backend_; }

  // Objects that failed and were skipped, and objects and resources drawn
  // as nothing (a paint, picture or stamp a page document cannot show),
  // since the renderer was made; each had its line on standard error.
  std::uint64_t skipped_objects() const { return skipped_; }
  std::uint64_t not_drawn_objects() const { return not_drawn_; }

 private:
  Renderer(std::unique_ptr<RenderBackend> backend, RenderOptions options);

  // Draws `object`, reporting and counting it when it fails.
  void draw_guarded(const ContentObject& object, const document::LoadedDocument& doc);
  void draw_layer(const Layer& layer, const document::LoadedDocument& doc);
  void draw_template_layers(const Page& page, bool foreground,
                            const document::LoadedDocument& doc);
  void not_drawn(std::string_view object_id, std::string_view reason);
  // The line and paint settings of a path or text object: its own, then
  // its drawing parameter chain's, then its layer's.
  template <class Object>
  ObjectStyle object_style(const Object& object, const document::LoadedDocument& doc);

  // The paint of a colour element: its colour, or the gradient of the
  // shading it carries in the object space `space` (object to page) over
  // `painted`; neither, with the not-drawn line, for what a page cannot
  // show (Gouraud shadings, patterns, a shading that does not read).
  struct ObjectPaint {
    std::optional<Color> color;
    std::optional<Gradient> gradient;
  };
  ObjectPaint paint_of(const ColorValue& value, double object_alpha, const Matrix& space,
                       const Extent& painted, std::string_view object_id);

  Result<void> render_text(const TextObject& text, const document::LoadedDocument& doc);
  // The character map of `font` when its file goes into the page (a web
  // font with a Unicode character map), else null.
  const CharMap* embedded_char_map(const RFont& font);
  // The paints of a text object placed by `space` (text to page) with
  // horizontal scale `hscale`: its fill unless it says Fill="false", its
  // outline when it says Stroke="true", each as its colours, drawing
  // parameters and opacity give it; a shading spans the text's box.
  GraphicsState text_paint(const TextObject& text, const Boundary& box, const Matrix& space,
                           double hscale, const document::LoadedDocument& doc);
  Result<void> render_path(const PathObject& path, const document::LoadedDocument& doc);
  Result<void> render_image(const ImageObject& image, const document::LoadedDocument& doc);
  Result<void> render_composite(const CompositeObject& composite,
                                const document::LoadedDocument& doc);

  // Opens one clip group per clip of `clips` (their intersection), the
  // areas placed in the object's box space `box_space`, or, where TransFlag
  // says so, in the object's own space under `object_ctm`; answers how many
  // groups to close, or the error of an area's path data.
  Result<int> begin_clips(const Clips* clips, const Matrix& box_space, const Matrix* object_ctm,
                          std::string_view object_id);
  void end_groups(int count);

  const CharMap& char_map(const RFont& font);
  // The picture of `image` from the cache, or read, typed and first
  // encoded (at no more than `bound`) into it.
  Result<const CachedImage*> cached_image(const ImageObject& image,
                                          const document::LoadedDocument& doc, PixelSize bound);

  std::unique_ptr<RenderBackend> backend_;
  RenderOptions options_;
  Matrix ctm_;
  std::vector<Matrix> ctm_stack_;
  LruCache<std::string, CachedImage> image_cache_;
  // The picture made of each file, by its bytes and format: a file that
  // many resources name is decoded and encoded once, for all of them, and a
  // page defines it once. A picture lives while a cached resource draws
  // it; why a file does not decode is kept.
  struct FilePicture {
    SharedBytes bytes;  // the file, so that no other takes its place as a key
    std::weak_ptr<Picture> picture;
    std::optional<std::string> failure;
  };
  std::map<std::pair<const void*, RasterFormat>, FilePicture> file_pictures_;
  // The lines each picture's decoding wrote, by resource, written again for
  // each later page that draws it; the pictures the current page has drawn.
  std::unordered_map<std::string, std::string> image_lines_;
  std::unordered_set<std::string> page_images_;
  std::unordered_map<const RFont*, CharMap> char_maps_;

  // The identifier of the page's definition of `unit` (as drawn under the
  // current layer's drawing parameter), made on its first use.
  Result<std::string> unit_definition(const CompositeGraphicUnit& unit,
                                      const document::LoadedDocument& doc);
  // What drawing `object` costs of the page's budget: 1, plus, for a
  // composite, everything its unit draws (`unit_size`), at most one past the
  // budget.
  std::uint64_t object_cost(const ContentObject& object, const document::LoadedDocument& doc,
                            std::size_t depth);
  std::uint64_t unit_size(const CompositeGraphicUnit& unit, const document::LoadedDocument& doc,
                          std::size_t depth);

  // While a page is drawn: its index, the layer's drawing parameter, the
  // composite graphic units being defined (cycle guard), the nesting depth,
  // how many definitions are open, the objects it may still draw and the
  // units it has defined (by unit and drawing parameter).
  std::size_t page_index_ = 0;
  const std::optional<std::string>* layer_draw_param_ = nullptr;
  std::vector<const CompositeGraphicUnit*> active_units_;
  std::size_t depth_ = 0;
  std::size_t defining_ = 0;
  std::uint64_t draws_left_ = 0;
  bool budget_spent_ = false;
  std::map<std::pair<const CompositeGraphicUnit*, std::string>, std::string> unit_ids_;
  // Objects each unit draws, counted once per renderer.
  std::unordered_map<const CompositeGraphicUnit*, std::uint64_t> unit_sizes_;
  std::uint64_t skipped_ = 0;
  std::uint64_t not_drawn_ = 0;
  // Where the lines about objects go: the sink of the document being drawn.
  DiagnosticSink sink_ = DiagnosticSink::standard();
};

}  // namespace tessaly::render
