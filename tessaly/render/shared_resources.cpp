#include "tessaly/render/shared_resources.h"

#include "tessaly/render/internal/base64.h"
#include "tessaly/render/font_face.h"
#include "tessaly/render/internal/svg_format.h"

namespace tessaly::render::svg {

using internal::ElementWriter;
using internal::reserve_more;

namespace {

// A document of definitions only: no size, out of the flow of the page
// around it.
std::string resources_document(std::string_view definitions) {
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
  const auto [at, added] = fonts_.try_emplace(bytes.get());
  if (!added) return at->second.family;
  at->second = FontFace{bytes, family};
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

std::string SharedResources::picture_id(const render::CachedImage& image) {
  if (image.data_uri.empty() || !image.data) return {};
  const auto [at, added] = pictures_.try_emplace(image.data.get());
  if (!added) return at->second.id;
  at->second = Picture{image.data, "d-img" + std::to_string(pictures_.size())};
  ElementWriter element(all_, "image");
  element.attribute("id", at->second.id)
      .number("width", 1)
      .number("height", 1)
      .attribute("preserveAspectRatio", "none")
      .verbatim_attribute("xlink:href", image.data_uri)
      .close();
  return at->second.id;
}

std::string SharedResources::take_new() {
  std::string out = resources_document(std::string_view(all_).substr(taken_));
  taken_ = all_.size();
  return out;
}

std::string SharedResources::all() const { return resources_document(all_); }

}  // namespace tessaly::render::svg
