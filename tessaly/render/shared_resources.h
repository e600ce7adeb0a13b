// File: shared_resources.h
//
// The fonts and pictures of one document, written once for all its pages:
// one @font-face rule per embedded font file and one picture definition per
// picture, in a small SVG document of their own that a host puts into its
// view once. Pages written against it refer to the definitions instead of
// embedding the data (a picture is drawn with <use>, a font named by the
// family its file is given), so they show only beside it.
//
// A picture is defined at the largest size the pages drawn since the last
// `take_new` need it (see picture.h). A page drawn later that needs it
// larger than the definition handed out gets a new, larger definition, at
// least half again as large on each side, so a picture drawn at slowly
// growing sizes is defined only a few times.
//
//   svg::SharedResources shared;
//   backend.share_resources(&shared);           // pages now refer to `shared`
//   ... render pages ...
//   web_view.add(shared.take_new());            // what those pages added
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessaly/render/cached_image.h"
#include "tessaly/render/picture.h"

namespace tessaly::render::svg {

class SharedResources {
 public:
  // SharedResources::font_family()
  //
  // The family text in `family`'s font names: the family of the first font
  // given the same `bytes` (of type `mime_type`), whose @font-face rule is
  // added then. Fonts of several ids often share one file: its data is
  // written once.
  std::string font_family(const std::string& family, const std::optional<std::string>& mime_type,
                          const SharedBytes& bytes);

  // SharedResources::picture_id()
  //
  // The identifier of the definition of `image`'s picture ("d-img<n>"), a
  // unit square the picture fills, drawn where it needs `bound` pixels
  // ({0, 0}: whole); added on its first use. Pictures are told apart by the
  // bytes they share with the document. Empty for a picture with nothing to
  // draw. The bytes are held as long as the definition, so that no other
  // picture is taken for this one.
  std::string picture_id(const render::CachedImage& image, render::PixelSize bound);

  // SharedResources::take_new()
  //
  // The definitions added since the last call, as one SVG document that
  // takes no room where it is placed; "" when none were added.
  std::string take_new();

  // SharedResources::all()
  //
  // Every definition added so far, as the same kind of document ("" when
  // there are none): for a host that builds its view again.
  std::string all() const;

 private:
  // The definitions of the pictures not yet handed out, appended to `out`.
  void write_pending(std::string& out) const;

  std::string all_;      // every definition handed out, in the order added
  std::size_t taken_ = 0;  // length of `all_` already handed out by `take_new`
  struct FontFace {
    SharedBytes bytes;
    std::string family;
  };
  std::unordered_map<const void*, FontFace> fonts_;  // by the font's bytes
  // A picture's latest definition.
  struct PictureEntry {
    SharedBytes bytes;
    std::shared_ptr<render::Picture> picture;
    std::string id;
    render::PixelSize bound;  // covers every use of `id`
    bool handed_out = false;
  };
  std::unordered_map<const void*, PictureEntry> pictures_;  // by the picture's bytes
  std::vector<const void*> pending_;  // pictures whose latest definition is not handed out
  std::size_t picture_count_ = 0;     // definitions made
};

}  // namespace tessaly::render::svg
