/*
 * Collects the fonts and pictures shared by every page of a document into one growing text,
 * `all_`, and hands out only what was added since the previous take. A font's @font-face rule is
 * written into `all_` the first time its byte buffer is seen. A picture is only recorded in
 * `pictures_` and queued in `pending_`, because its bound can still grow until `take_new` writes
 * it and marks it handed out. `all` writes the pending pictures into a copy, so it does not change
 * what the next `take_new` returns.
 */
#include "tessaly/render/shared_resources.h"

#include <algorithm>

#include "tessaly/render/internal/base64.h"
#include "tessaly/render/font_face.h"
#include "tessaly/render/internal/svg_format.h"

namespace tessaly::render::svg {

using internal::reserve_more;

namespace {

// A document of definitions only: no size, out of the flow of the page
// around it.
std::string resources_document(std::string_view definitions) {
  // No definitions give an empty string rather than an empty SVG document, so a caller can skip
  // adding anything.
  if (definitions.empty()) return {};
  std::string out;
  out.reserve(definitions.size() + 256);
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "version=\"1.1\" width=\"0\" height=\"0\" style=\"position:absolute\">\n<defs>\n";
  out += definitions;
  out += "</defs>\n</svg>\n";
  return out;
}

}  // namespace

std::string SharedResources::font_family(const std::string& family,
                                         const std::optional<std::string>& mime_type,
                                         const SharedBytes& bytes) {
  if (!bytes || bytes->empty()) return family;
  // Keyed by the buffer's address, so fonts that share one SharedBytes share one rule; the entry
  // holds the bytes, so that address stays theirs for as long as the entry exists.
  const auto [at, added] = fonts_.try_emplace(bytes.get());
  // A repeat returns the family first given for these bytes, not the one passed now.
  if (!added) return at->second.family;
  at->second = FontFace{bytes, family};
  // Base64 turns every 3 bytes into 4 characters, and 256 leaves room for the fixed rule text and
  // the family: 3000 bytes reserve 4000 + 256.
  reserve_more(all_, bytes->size() / 3 * 4 + 256);
  all_ += "<style type=\"text/css\"><![CDATA[\n@font-face {\nfont-family: ";
  all_ += render::css_string(family);
  all_ += ";\nsrc: url(\"data:";
  if (mime_type) all_ += *mime_type;
  all_ += ";base64,";
  render::internal::append_base64(all_, *bytes);
  all_ += "\");\n}\n]]></style>\n";
  return family;
}

namespace {

// The bound after `from` for a use that needs `to`: each side that must
// grow grows to at least half again as large.
render::PixelSize grown(render::PixelSize from, render::PixelSize to) {
  const auto side = [](std::uint32_t was, std::uint32_t needed) {
    // A side that is already large enough stays. Otherwise it becomes the larger of what is needed
    // and 1.5 times the old side, computed in 64 bits and capped at the uint32 maximum: was 100
    // and needed 120 gives 150, while needed 200 gives 200.
    if (needed <= was) return was;
    return std::max(needed, static_cast<std::uint32_t>(std::min<std::uint64_t>(was + std::uint64_t{was} / 2, ~0u)));
  };
  return {side(from.width, to.width), side(from.height, to.height)};
}

}  // namespace

std::string SharedResources::picture_id(const render::CachedImage& image, render::PixelSize bound) {
  if (!image.picture) return {};
  // Pictures that have document bytes are keyed by those bytes; others are keyed by the Picture
  // object itself.
  const void* key = image.data ? static_cast<const void*>(image.data.get()) : image.picture.get();
  const auto [at, added] = pictures_.try_emplace(key);
  PictureEntry& entry = at->second;
  if (!added) {
    // Not yet handed out: the pending definition simply widens to cover this use too and keeps its
    // id.
    if (!entry.handed_out) {
      entry.bound = render::covering(entry.bound, bound);
      return entry.id;
    }
    const render::PixelSize both = render::covering(entry.bound, bound);
    // Already handed out: if the picture would get the same size for the covering bound as for the
    // old one, the old definition serves. Otherwise a new id is made with a grown bound, and the
    // old definition stays in `all_` for the pages that refer to it.
    if (entry.picture->size_for(both) == entry.picture->size_for(entry.bound)) return entry.id;
    bound = grown(entry.bound, both);
  } else {
    entry.bytes = image.data;
    entry.picture = image.picture;
  }
  // A fresh id each time, so a definition that was handed out is never redefined under the same
  // name.
  entry.id = "d-img" + std::to_string(++picture_count_);
  entry.bound = bound;
  entry.handed_out = false;
  // Pushed once per new id: a later use before `take_new` goes through the not-handed-out branch,
  // which does not push again, so `pending_` holds no duplicates.
  pending_.push_back(key);
  return entry.id;
}

void SharedResources::write_pending(std::string& out) const {
  for (const void* key : pending_) {
    const PictureEntry& entry = pictures_.at(key);
    // A picture with no data URI writes nothing but keeps its id.
    if (const auto uri = entry.picture->data_uri(entry.bound)) {
      internal::append_picture_definition(out, entry.id, *uri);
    }
  }
}

std::string SharedResources::take_new() {
  // Pictures are written at their final bound only now, then flagged so that a larger later use
  // makes a new definition instead of widening this one.
  write_pending(all_);
  for (const void* key : pending_) pictures_.at(key).handed_out = true;
  pending_.clear();
  // Only the text past `taken_` is new; moving `taken_` to the end makes each definition go out
  // exactly once.
  std::string out = resources_document(std::string_view(all_).substr(taken_));
  taken_ = all_.size();
  return out;
}

std::string SharedResources::all() const {
  // Writes into a copy, leaving `all_`, `pending_` and `taken_` as they were, so the next
  // `take_new` still returns the pending pictures.
  std::string definitions = all_;
  write_pending(definitions);
  return resources_document(definitions);
}

}  // namespace tessaly::render::svg
