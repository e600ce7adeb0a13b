/*
 * Writes SVG text for rendered pages: `begin_page` opens a page document in `pages_`, drawing
 * calls append elements to the current text, and `end_page` closes the page with its <defs>.
 * `end_document` then either takes the single page as the output or stacks several pages under one
 * root. Drawing goes to `page_text()`, which is the innermost open definition when there is one
 * and the last page otherwise. Path segments collect in `path_data_` until a fill or stroke call,
 * and every other drawing call runs `flush_path` first, so the output keeps the order of the
 * calls. `last_drawing_` and `open_groups_`, checked against `text_epoch_`, let a solid picture
 * drawn again in the same place replace the earlier element.
 */
#include "tessaly/render/svg_backend.h"

#include <algorithm>
#include <cmath>

#include "tessaly/render/internal/base64.h"
#include "tessaly/render/font_face.h"
#include "tessaly/render/picture.h"
#include "tessaly/types/number.h"
#include "tessaly/xml/internal/element.h"

namespace tessaly::render::svg {

using internal::append_number;
using internal::element_id;
using internal::ElementWriter;
using internal::opacity_of;
using internal::paint_attr;
using internal::transform_attr;
using internal::reserve_more;

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kDoctype =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";

// Room reserved for a page document before anything is written.
constexpr std::size_t kPageReserve = 64 * 1024;

// Butt, and any value outside the enum, fall through to "butt"; join_name works the same way for
// "miter".
std::string_view cap_name(LineCap cap) {
  switch (cap) {
    case LineCap::Round: return "round";
    case LineCap::Square: return "square";
    case LineCap::Butt: break;
  }
  return "butt";
}

std::string_view join_name(LineJoin join) {
  switch (join) {
    case LineJoin::Round: return "round";
    case LineJoin::Bevel: return "bevel";
    case LineJoin::Miter: break;
  }
  return "miter";
}

// Each coordinate is followed by a space, so path data ends with a trailing space, which
// `flush_path` trims.
void append_point(std::string& out, double x, double y) {
  append_number(out, x);
  out += ' ';
  append_number(out, y);
  out += ' ';
}

// The CSS family list of a text element: its own family, then the
// resource's font name for the characters the embedded font lacks.
std::string family_list(const std::string& family, const std::optional<std::string>& fallback) {
  std::string out = render::css_string(family);
  // The fallback is added only when it names a different, non-empty family.
  if (fallback && !fallback->empty() && *fallback != family) {
    out += ", ";
    out += render::css_string(*fallback);
  }
  return out;
}

// Writes `opacity` under `name` unless it is opaque.
void opacity_attribute(ElementWriter& element, std::string_view name, double opacity) {
  // Opacity of 1 or more is the SVG default and is left out; NaN fails the comparison and is left
  // out too.
  if (opacity < 1) element.number(name, opacity);
}

}  // namespace

SvgBackend::SvgBackend(render::RenderOptions options) : options_(std::move(options)) {}

// Null before the first page. Between begin_definition and end_definition, drawing goes into that
// definition's text instead of the page.
std::string* SvgBackend::page_text() {
  if (pages_.empty()) return nullptr;
  if (!open_definitions_.empty()) return &open_definitions_.back().second;
  return &pages_.back().content;
}

// Path, group and definition state is reset per page by `begin_page`, not here.
Result<void> SvgBackend::begin_document(const render::RenderOptions& options) {
  options_ = options;
  output_.clear();
  pages_.clear();
  next_id_ = 0;
  stats_ = {};
  return {};
}

Result<void> SvgBackend::end_document() {
  flush_path();
  // One page becomes the output as it is. Several pages are wrapped in one root, each in a <g>
  // moved down by its own height plus 20, times its index: pages 297 high sit at 0, 317 and 634.
  // With no pages, `output_` stays as `begin_document` left it.
  if (pages_.size() == 1) {
    output_ = std::move(pages_.front().content);
  } else if (pages_.size() > 1) {
    output_.clear();
    output_ += kXmlDeclaration;
    output_ += kDoctype;
    output_ += "<svg xmlns=\"";
    output_ += kSvgNamespace;
    output_ += "\" xmlns:xlink=\"";
    output_ += kXlinkNamespace;
    output_ += "\" version=\"1.1\">\n";
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const SvgPage& page = pages_[i];
      output_ += "\n<!-- Page ";
      output_ += std::to_string(i + 1);
      output_ += " -->\n<g id=\"";
      output_ += page.id;
      output_ += "\" transform=\"translate(0, ";
      append_number(output_, (page.height + 20) * static_cast<double>(i));
      output_ += ")\">\n";
      // The inner documents keep their own root element, but not their
      // declarations, which may only open a document.
      std::string_view content = page.content;
      if (content.starts_with(kXmlDeclaration)) content.remove_prefix(kXmlDeclaration.size());
      if (content.starts_with(kDoctype)) content.remove_prefix(kDoctype.size());
      output_ += content;
      output_ += "</g>\n";
    }
    output_ += "</svg>";
  }
  stats_.reserved0 = 0;
  stats_.reserved1 = 0;
  return {};
}

Result<void> SvgBackend::begin_page(std::string_view page_key, const Boundary& box,
                                    const render::RenderOptions& options) {
  flush_path();
  page_key_ = page_key;
  // A new epoch makes the recorded drawings and groups from before unusable by the repeat check,
  // because their positions belong to another text.
  ++text_epoch_;
  open_groups_.clear();
  last_drawing_ = {};
  embedded_families_.clear();
  gradients_.clear();
  open_definitions_.clear();
  page_pictures_.clear();
  page_picture_index_.clear();
  SvgPage page;
  page.id = element_id(page_key_, "page", next());
  page.width = box.width;
  page.height = box.height;
  std::string& out = page.content;
  out.reserve(kPageReserve);
  out += kXmlDeclaration;
  out += kDoctype;
  // Width and height are in pixels while the viewBox stays in page units, scaled by dpi / 25.4:
  // 210 wide at 96 dpi gives about 793.7 pixels.
  const double pixels_per_mm = options.dpi / 25.4;
  ElementWriter root(out, "svg");
  root.attribute("xmlns", kSvgNamespace)
      .attribute("xmlns:xlink", kXlinkNamespace)
      .attribute("version", "1.1")
      .number("width", pixels_per_mm * box.width)
      .number("height", pixels_per_mm * box.height);
  std::string view_box = "0 0 ";
  append_number(view_box, box.width);
  view_box += ' ';
  append_number(view_box, box.height);
  root.attribute("viewBox", view_box).attribute("id", page.id);
  // The root start tag is ended by hand and stays open for the content; `end_page` writes the
  // closing </svg>.
  out += ">\n";
  if (options.draw_background) {
    ElementWriter(out, "rect")
        .number("x", 0)
        .number("y", 0)
        .number("width", box.width)
        .number("height", box.height)
        .attribute("fill", paint_attr(options.background_color))
        .close();
  }
  current_page_id_ = page.id;
  pages_.push_back(std::move(page));
  ++stats_.pages;
  return {};
}

Result<void> SvgBackend::end_page() {
  flush_path();
  while (!open_definitions_.empty()) (void)end_definition();
  if (std::string* out = page_text()) {
    std::vector<std::string>& definitions = pages_.back().definitions;
    // Each picture once, at the largest size the page draws it.
    for (const PagePicture& picture : page_pictures_) {
      if (const auto uri = picture.picture->data_uri(picture.bound)) {
        definitions.emplace_back();
        internal::append_picture_definition(definitions.back(), picture.id, *uri);
      }
    }
    if (!definitions.empty()) {
      // Reserves room for all definitions plus the <defs> tags in one step before appending.
      std::size_t size = out->size() + 32;
      for (const std::string& definition : definitions) size += definition.size();
      reserve_more(*out, size - out->size());
      *out += "<defs>\n";
      for (const std::string& definition : definitions) *out += definition;
      *out += "</defs>\n";
      definitions.clear();
    }
    *out += "</svg>\n";
  }
  // Cleared even when there was no page text to close.
  page_pictures_.clear();
  page_picture_index_.clear();
  open_groups_.clear();
  last_drawing_ = {};
  ++text_epoch_;
  current_page_id_.reset();
  return {};
}

Result<void> SvgBackend::set_state(const render::GraphicsState& state) {
  style_ = state;
  return {};
}

Result<void> SvgBackend::begin_path() {
  flush_path();
  path_open_ = true;
  path_data_.clear();
  // Style paints both fill and stroke as the graphics state gives them; it is what a path gets
  // when a call other than a fill or stroke ends it.
  paint_ = Paint::Style;
  return {};
}

Result<void> SvgBackend::move_to(double x, double y) {
  // Segments that come with no open path are dropped.
  if (!path_open_) return {};
  path_data_ += "M ";
  append_point(path_data_, x, y);
  return {};
}

Result<void> SvgBackend::line_to(double x, double y) {
  if (!path_open_) return {};
  path_data_ += "L ";
  append_point(path_data_, x, y);
  return {};
}

Result<void> SvgBackend::curve_to(double x1, double y1, double x2, double y2, double x,
                                  double y) {
  if (!path_open_) return {};
  path_data_ += "C ";
  append_point(path_data_, x1, y1);
  append_point(path_data_, x2, y2);
  append_point(path_data_, x, y);
  return {};
}

Result<void> SvgBackend::quad_to(double x1, double y1, double x, double y) {
  if (!path_open_) return {};
  // Quads and arcs put a space before the command and commas between numbers, while the other
  // segments use trailing spaces; both forms are valid path data.
  path_data_ += " Q ";
  append_number(path_data_, x1);
  path_data_ += ',';
  append_number(path_data_, y1);
  path_data_ += ' ';
  append_number(path_data_, x);
  path_data_ += ',';
  append_number(path_data_, y);
  return {};
}

Result<void> SvgBackend::arc_to(double rx, double ry, double rotation, std::int32_t large_arc,
                                std::int32_t sweep, double x, double y) {
  if (!path_open_) return {};
  path_data_ += " A ";
  append_number(path_data_, rx);
  path_data_ += ',';
  append_number(path_data_, ry);
  path_data_ += ' ';
  append_number(path_data_, rotation);
  path_data_ += ',';
  // The flags are written as the integers passed in.
  path_data_ += std::to_string(large_arc);
  path_data_ += ',';
  path_data_ += std::to_string(sweep);
  path_data_ += ',';
  append_number(path_data_, x);
  path_data_ += ',';
  append_number(path_data_, y);
  return {};
}

Result<void> SvgBackend::close_path() {
  if (!path_open_) return {};
  path_data_ += "Z ";
  return {};
}

Result<void> SvgBackend::fill_path(bool) {
  // The fill-rule argument is not used; `write_paint` takes the rule from the graphics state.
  if (path_open_) paint_ = Paint::Fill;
  flush_path();
  return {};
}

Result<void> SvgBackend::stroke_path() {
  if (path_open_) paint_ = Paint::Stroke;
  flush_path();
  return {};
}

Result<void> SvgBackend::fill_stroke_path(bool) {
  if (path_open_) paint_ = Paint::FillStroke;
  flush_path();
  return {};
}

std::string SvgBackend::gradient_url(std::string& out, const render::Gradient& gradient) {
  // A linear search over the gradients already written on this page (`begin_page` clears the
  // list): an equal gradient reuses its url, so it is defined only once.
  for (const auto& [written, url] : gradients_) {
    if (written == gradient) return url;
  }
  const std::string id = element_id(page_key_, "grad", next());
  const bool linear = gradient.kind == render::Gradient::Kind::Linear;
  out += "<defs>";
  ElementWriter element(out, linear ? "linearGradient" : "radialGradient");
  element.attribute("id", id).attribute("gradientUnits", "userSpaceOnUse");
  if (linear) {
    element.number("x1", gradient.x1).number("y1", gradient.y1).number("x2", gradient.x2)
        .number("y2", gradient.y2);
  } else {
    // For a radial gradient, (x2, y2) is the centre of the end circle and (x1, y1) is the focus;
    // `fr` is written only for a positive start radius.
    element.number("cx", gradient.x2).number("cy", gradient.y2).number("r", gradient.radius)
        .number("fx", gradient.x1).number("fy", gradient.y1);
    if (gradient.start_radius > 0) element.number("fr", gradient.start_radius);
  }
  element.attribute("gradientTransform", transform_attr(gradient.transform));
  if (gradient.spread != render::Gradient::Spread::Pad) {
    element.attribute("spreadMethod",
                      gradient.spread == render::Gradient::Spread::Repeat ? "repeat" : "reflect");
  }
  element.open();
  for (const render::GradientStop& stop : gradient.stops) {
    ElementWriter s(out, "stop");
    // Stop offsets are clamped to [0, 1].
    s.number("offset", std::clamp(stop.offset, 0.0, 1.0))
        .attribute("stop-color", paint_attr(stop.color));
    opacity_attribute(s, "stop-opacity", opacity_of(stop.color));
    s.close();
  }
  out += linear ? "</linearGradient></defs>\n" : "</radialGradient></defs>\n";
  std::string url = "url(#" + id + ")";
  gradients_.emplace_back(gradient, url);
  return url;
}

std::pair<std::string, std::string> SvgBackend::write_gradients(std::string& out, Paint paint) {
  std::pair<std::string, std::string> urls;
  if (!style_) return urls;
  // The fill gradient is skipped for stroke-only painting and the stroke gradient for fill-only
  // painting; Style and FillStroke take both.
  if (style_->fill_gradient && paint != Paint::Stroke) {
    urls.first = gradient_url(out, *style_->fill_gradient);
  }
  if (style_->stroke_gradient && paint != Paint::Fill) {
    urls.second = gradient_url(out, *style_->stroke_gradient);
  }
  return urls;
}

void SvgBackend::write_paint(ElementWriter& element, Paint paint, const std::string& fill_url,
                             const std::string& stroke_url) {
  const render::GraphicsState defaults;
  // Without a state, fill and stroke are none, and the other attributes take the values of a
  // default GraphicsState.
  const render::GraphicsState& style = style_ ? *style_ : defaults;
  std::optional<Color> fill = style_ ? style.fill_color : std::nullopt;
  std::optional<Color> stroke = style_ ? style.stroke_color : std::nullopt;
  if (paint == Paint::Stroke) fill.reset();
  if (paint == Paint::Fill) stroke.reset();
  element.attribute("fill-rule", style.fill_rule == FillRule::EvenOdd ? "evenodd" : "nonzero")
      .attribute("fill", fill_url.empty() ? paint_attr(fill) : fill_url);
  if (fill && fill_url.empty()) opacity_attribute(element, "fill-opacity", opacity_of(*fill));
  element.attribute("stroke", stroke_url.empty() ? paint_attr(stroke) : stroke_url)
      .number("stroke-width", style.line_width);
  element.attribute("stroke-linecap", cap_name(style.line_cap))
      .attribute("stroke-linejoin", join_name(style.line_join));
  // Elements with no stroke stop here, before the miter and dash attributes.
  if (!stroke && stroke_url.empty()) return;
  if (stroke && stroke_url.empty()) opacity_attribute(element, "stroke-opacity", opacity_of(*stroke));
  if (style.line_join == LineJoin::Miter) {
    // The miter limit is kept at 1 or more, the smallest value SVG accepts.
    element.number("stroke-miterlimit", std::max(style.miter_limit, 1.0));
  }
  if (!style.dash_pattern.empty()) {
    std::string dashes;
    for (double dash : style.dash_pattern) {
      if (!dashes.empty()) dashes += ' ';
      append_number(dashes, dash);
    }
    element.attribute("stroke-dasharray", dashes);
    if (style.dash_offset != 0) element.number("stroke-dashoffset", style.dash_offset);
  }
}

void SvgBackend::flush_path() {
  // A path with no segments writes nothing.
  if (!path_open_ || path_data_.empty()) return;
  std::string* out = page_text();
  // With no page the path is dropped, but the path state is still reset below.
  if (out) {
    std::string_view data = text::trim_white_space(path_data_);
    // Gradient definitions are written before the path that refers to them.
    const auto [fill_url, stroke_url] = write_gradients(*out, paint_);
    ElementWriter element(*out, "path");
    element.id(page_key_, "path", next()).attribute("d", data);
    write_paint(element, paint_, fill_url, stroke_url);
    element.close();
    ++stats_.paths;
  }
  path_data_.clear();
  path_open_ = false;
  paint_ = Paint::Style;
}

std::string SvgBackend::embed_font(std::string& out, const std::string& family) {
  // Without embedded bytes, the family is returned unchanged and the text depends on installed
  // fonts.
  if (!style_ || !style_->font_data || style_->font_data->empty()) return family;
  // With shared resources the rule goes there, and the returned family may be the one first
  // registered for the same bytes.
  if (shared_) return shared_->font_family(family, style_->font_mime_type, style_->font_data);
  // Each family is embedded once per page; a later font under the same family keeps the first
  // font's data.
  if (!embedded_families_.insert(family).second) return family;
  const std::vector<std::uint8_t>& bytes = *style_->font_data;
  // Base64 makes 4 characters of every 3 bytes; 256 covers the rule text around the data.
  reserve_more(out, bytes.size() / 3 * 4 + 256);
  out += "<defs><style type=\"text/css\"><![CDATA[\n@font-face {\nfont-family: ";
  out += render::css_string(family);
  out += ";\nsrc: url(\"data:";
  if (style_->font_mime_type) out += *style_->font_mime_type;
  out += ";base64,";
  render::internal::append_base64(out, bytes);
  out += "\");\n}\n]]></style></defs>\n";
  return family;
}

Result<void> SvgBackend::draw_text(double x, double y, std::string_view text, const Font& font,
                                   const Matrix& transform) {
  flush_path();
  std::string* out = page_text();
  const std::uint32_t counter = next();
  if (!out) return {};
  const FontStyle* face = font.style.get();
  const std::string family =
      embed_font(*out, face && face->font_name ? *face->font_name : std::string("Arial"));
  const auto [fill_url, stroke_url] = write_gradients(*out, Paint::FillStroke);
  ElementWriter element(*out, "text");
  element.id(page_key_, "text", counter).number("x", x).number("y", y);
  element.attribute("font-family",
                    family_list(family, style_ ? style_->font_fallback : std::nullopt));
  element.attribute("font-size", font.size);
  // Weight 400 is the normal weight and is left out.
  if (face && face->weight && *face->weight != 400) {
    element.attribute("font-weight", std::to_string(*face->weight));
  }
  if (face && face->italic.value_or(false)) element.attribute("font-style", "italic");
  element.attribute("transform", transform_attr(transform));
  if (style_) {
    element.attribute("fill", fill_url.empty() ? paint_attr(style_->fill_color) : fill_url);
    if (style_->fill_color && fill_url.empty()) {
      opacity_attribute(element, "fill-opacity", opacity_of(*style_->fill_color));
    }
    // Stroke attributes are written only when there is a stroke colour or a stroke gradient.
    if (style_->stroke_color || !stroke_url.empty()) {
      element.attribute("stroke", stroke_url.empty() ? paint_attr(style_->stroke_color) : stroke_url)
          .number("stroke-width", style_->line_width);
      // Here `stroke_url` is empty, so the condition above guarantees that `stroke_color` is set.
      if (stroke_url.empty()) {
        opacity_attribute(element, "stroke-opacity", opacity_of(*style_->stroke_color));
      }
    }
  }
  std::string escaped;
  // The text is escaped before it is written as element content.
  xml::internal::escape_into(escaped, text);
  element.close_with_text(escaped);
  ++stats_.texts;
  ++stats_.elements;
  return {};
}

std::string SvgBackend::page_picture(const render::CachedImage& image, render::PixelSize bound,
                                     std::uint32_t counter) {
  // Keyed by the Picture object. The first use records an element id made from this counter; later
  // uses widen the bound with `covering` and reuse that id.
  const auto [at, added] = page_picture_index_.try_emplace(image.picture.get(), page_pictures_.size());
  if (added) {
    page_pictures_.push_back({image.picture, element_id(page_key_, "pic", counter), bound});
  } else {
    PagePicture& picture = page_pictures_[at->second];
    picture.bound = render::covering(picture.bound, bound);
  }
  return page_pictures_[at->second].id;
}

Result<void> SvgBackend::draw_image(double x, double y, double width, double height,
                                    const render::CachedImage& image,
                                    const std::optional<Matrix>& transform, double opacity) {
  flush_path();
  std::string* out = page_text();
  const std::uint32_t counter = next();
  if (!out || !image.picture) return {};
  // The picture is defined as a unit square: the rectangle goes into the
  // transform, inside what is given.
  Matrix placed = Matrix::make(width, 0, 0, height, x, y);
  // The given transform is applied after the placement of the unit square.
  if (transform) placed = placed.then(*transform);
  // Inside a definition the size it is drawn at is not known: whole.
  const render::PixelSize bound =
      open_definitions_.empty() ? render::needed_pixels(placed, options_) : render::PixelSize{};
  const std::string picture = shared_ ? shared_->picture_id(image, bound) : page_picture(image, bound, counter);
  if (picture.empty()) return {};
  // NaN counts as opaque; other values are clamped to [0, 1].
  opacity = std::isnan(opacity) ? 1 : std::clamp(opacity, 0.0, 1.0);
  const std::string href = "#" + picture;
  const std::string placement = transform_attr(placed);
  Drawing drawn;
  drawn.text = out;
  drawn.start = out->size();
  drawn.epoch = text_epoch_;
  drawn.picture = image.picture;
  // Only opaque drawings get a key; an empty `what` never matches in `ends_at`, so translucent
  // drawings are never merged.
  if (opacity == 1) drawn.what = href + ' ' + placement;
  // A solid picture drawn opaquely exactly where the element just written
  // drew it covers that element with the same pixels (only the soft edges
  // of a scaled picture would harden): it takes its place, so a picture
  // repeated on itself costs a page one element, not thousands.
  if (repeats(drawn, last_drawing_)) {
    // Cutting the text back to where the previous element began removes it, and the counts it
    // added are taken back.
    out->resize(last_drawing_.start);
    drawn.start = out->size();
    --stats_.images;
    --stats_.elements;
  }
  ElementWriter element(*out, "use");
  element.id(page_key_, "img", counter).attribute("xlink:href", href).attribute("transform", placement);
  opacity_attribute(element, "opacity", opacity);
  element.close();
  drawn.end = out->size();
  last_drawing_ = std::move(drawn);
  ++stats_.images;
  ++stats_.elements;
  return {};
}

bool SvgBackend::ends_at(const Drawing& drawing, const std::string* text, std::size_t at) const {
  // A drawing matches only in the same text and epoch, and only if it ends exactly at `at`, so
  // that nothing was written in between.
  return !drawing.what.empty() && drawing.text == text && drawing.epoch == text_epoch_ && drawing.end == at;
}

bool SvgBackend::repeats(const Drawing& drawing, const Drawing& last) const {
  // An equal key means the same href and the same transform text; the picture must also be solid.
  return ends_at(last, drawing.text, drawing.start) && last.what == drawing.what && drawing.picture->solid();
}

void SvgBackend::open_group(std::string& out, std::size_t start, std::size_t clip_begin, std::size_t clip_end) {
  OpenGroup group;
  group.text = &out;
  group.epoch = text_epoch_;
  group.start = start;
  group.content = out.size();
  group.clip_begin = clip_begin;
  group.clip_end = clip_end;
  // The drawing just before the group is kept, so that `end_group` can compare a one-drawing clip
  // group with it.
  if (ends_at(last_drawing_, &out, start)) group.before = last_drawing_;
  open_groups_.push_back(std::move(group));
}

Result<void> SvgBackend::fill_rect(double x, double y, double width, double height,
                                   const Color& color, const std::optional<Matrix>& transform) {
  flush_path();
  std::string* out = page_text();
  const std::uint32_t counter = next();
  if (!out) return {};
  // Writing this element moves the end of the text past `last_drawing_`, so a later picture is not
  // merged across it.
  ElementWriter element(*out, "rect");
  element.id(page_key_, "rect", counter)
      .number("x", x)
      .number("y", y)
      .number("width", width)
      .number("height", height)
      .attribute("fill", paint_attr(color));
  opacity_attribute(element, "fill-opacity", opacity_of(color));
  if (transform) element.attribute("transform", transform_attr(*transform));
  element.close();
  ++stats_.elements;
  return {};
}

Result<void> SvgBackend::stroke_rect(double x, double y, double width, double height,
                                     const Color& color, double line_width) {
  flush_path();
  std::string* out = page_text();
  const std::uint32_t counter = next();
  if (!out) return {};
  ElementWriter element(*out, "rect");
  element.id(page_key_, "rect", counter)
      .number("x", x)
      .number("y", y)
      .number("width", width)
      .number("height", height)
      .attribute("fill", "none")
      .attribute("stroke", paint_attr(color))
      .number("stroke-width", line_width);
  opacity_attribute(element, "stroke-opacity", opacity_of(color));
  element.close();
  ++stats_.elements;
  return {};
}

void SvgBackend::write_path_data(std::string& out, const render::PathGeometry& geometry) {
  // Borrows the segment methods: the path text and the open flag being built are saved here and
  // restored below, so an unfinished path is not disturbed.
  const bool open = path_open_;
  std::string saved;
  saved.swap(path_data_);
  path_open_ = true;
  for (const render::PathSegment& s : geometry.segments) {
    const auto& v = s.v;
    switch (s.kind) {
      case render::SegmentKind::Move: (void)move_to(v[0], v[1]); break;
      case render::SegmentKind::Line: (void)line_to(v[0], v[1]); break;
      case render::SegmentKind::Quad: (void)quad_to(v[0], v[1], v[2], v[3]); break;
      case render::SegmentKind::Cubic: (void)curve_to(v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case render::SegmentKind::Arc:
        (void)arc_to(v[0], v[1], v[2], static_cast<std::int32_t>(v[3]),
                     static_cast<std::int32_t>(v[4]), v[5], v[6]);
        break;
      case render::SegmentKind::Close: (void)close_path(); break;
    }
  }
  out += text::trim_white_space(path_data_);
  path_data_.swap(saved);
  path_open_ = open;
}

Result<void> SvgBackend::begin_clip_group(const Boundary& box) {
  flush_path();
  const std::uint32_t counter = next();
  std::string* out = page_text();
  if (!out) return {};
  const std::string id = element_id(page_key_, "clip", counter);
  // `start` marks the <defs>, so a redundant group can be cut off whole; `clip` and `clip_end`
  // bracket the clip shape, whose text becomes part of the drawing key.
  const std::size_t start = out->size();
  *out += "<defs>\n                <clipPath id=\"";
  *out += id;
  *out += "\">\n                    ";
  const std::size_t clip = out->size();
  ElementWriter(*out, "rect")
      .number("x", box.x)
      .number("y", box.y)
      .number("width", box.width)
      .number("height", box.height)
      .close();
  const std::size_t clip_end = out->size();
  *out += "                </clipPath>\n            </defs>\n            <g clip-path=\"url(#";
  *out += id;
  *out += ")\">";
  open_group(*out, start, clip, clip_end);
  return {};
}

Result<void> SvgBackend::begin_clip_shapes(std::span<const render::ClipShape> shapes) {
  flush_path();
  const std::uint32_t counter = next();
  std::string* out = page_text();
  if (!out) return {};
  const std::string id = element_id(page_key_, "clip", counter);
  const std::size_t start = out->size();
  *out += "<defs>\n                <clipPath id=\"";
  *out += id;
  *out += "\">\n";
  const std::size_t clip = out->size();
  std::string data;
  for (const render::ClipShape& shape : shapes) {
    data.clear();
    write_path_data(data, shape.geometry);
    *out += "                    ";
    ElementWriter(*out, "path")
        .attribute("d", data.empty() ? std::string_view("M 0 0") : std::string_view(data))
        .attribute("clip-rule", shape.rule == FillRule::EvenOdd ? "evenodd" : "nonzero")
        .close();
  }
  const std::size_t clip_end = out->size();
  *out += "                </clipPath>\n            </defs>\n            <g clip-path=\"url(#";
  *out += id;
  *out += ")\">";
  open_group(*out, start, clip, clip_end);
  return {};
}

Result<void> SvgBackend::begin_opacity_group(double opacity) {
  flush_path();
  std::string* out = page_text();
  if (!out) return {};
  const std::size_t start = out->size();
  *out += "<g opacity=\"";
  append_number(*out, std::isnan(opacity) ? 1 : std::clamp(opacity, 0.0, 1.0));
  *out += "\">\n";
  // An empty clip bracket (0, 0) keeps `end_group` from ever treating an opacity group as a
  // drawing.
  open_group(*out, start, 0, 0);
  return {};
}

Result<void> SvgBackend::end_group() {
  flush_path();
  std::string* out = page_text();
  if (!out) return {};
  std::optional<OpenGroup> group;
  if (!open_groups_.empty()) {
    group = std::move(open_groups_.back());
    open_groups_.pop_back();
  }
  // A clip group holding one drawing, and nothing else, is a drawing too.
  const bool holds_one = group && group->text == out && group->epoch == text_epoch_ &&
                         group->clip_end > group->clip_begin && ends_at(last_drawing_, out, out->size()) &&
                         last_drawing_.start == group->content;
  *out += "</g>\n";
  if (!holds_one) {
    last_drawing_ = {};
    return {};
  }
  Drawing drawn;
  drawn.text = out;
  drawn.start = group->start;
  drawn.end = out->size();
  drawn.epoch = text_epoch_;
  drawn.what = "clip ";
  drawn.what.append(*out, group->clip_begin, group->clip_end - group->clip_begin);
  drawn.what += last_drawing_.what;
  drawn.picture = std::move(last_drawing_.picture);
  // Drawn exactly where the drawing before it drew the same, it goes.
  if (repeats(drawn, group->before)) {
    out->resize(group->start);
    --stats_.images;
    --stats_.elements;
    last_drawing_ = std::move(group->before);
    return {};
  }
  last_drawing_ = std::move(drawn);
  return {};
}

Result<std::string> SvgBackend::begin_definition() {
  flush_path();
  // The epoch changes because drawing now goes into a different text.
  ++text_epoch_;
  const std::string id = element_id(page_key_, "unit", next());
  // Without a page no definition text is opened, but the id is still returned.
  if (!pages_.empty()) open_definitions_.emplace_back(id, std::string());
  return id;
}

Result<void> SvgBackend::end_definition() {
  flush_path();
  ++text_epoch_;
  if (open_definitions_.empty() || pages_.empty()) return {};
  auto [id, text] = std::move(open_definitions_.back());
  open_definitions_.pop_back();
  // Definitions do not nest in the output: one that another uses is
  // written beside it, and a use finds it by its identifier.
  std::string definition;
  definition.reserve(id.size() + text.size() + 16);
  definition += "<g id=\"";
  definition += id;
  definition += "\">\n";
  definition += text;
  definition += "</g>\n";
  // Definitions are collected in the page's list, which `end_page` writes inside one <defs>.
  pages_.back().definitions.push_back(std::move(definition));
  return {};
}

Result<void> SvgBackend::draw_use(std::string_view id, const Matrix& transform) {
  flush_path();
  std::string* out = page_text();
  if (!out) return {};
  std::string href = "#";
  href += id;
  ElementWriter element(*out, "use");
  element.attribute("xlink:href", href).attribute("transform", transform_attr(transform));
  element.close();
  ++stats_.elements;
  return {};
}

Result<std::string> SvgBackend::output() const {
  // Before `end_document` runs, `output_` is empty and the last page's text, which may still be
  // unfinished, is returned; an error comes back only when no page was begun.
  if (!output_.empty()) return output_;
  if (!pages_.empty()) return pages_.back().content;
  return std::unexpected(OfdError::render("没有渲染内容"));
}

std::string SvgBackend::take_output() {
  // Moves the text out and leaves it empty here, so a second call returns what remains.
  if (output_.empty() && !pages_.empty()) return std::move(pages_.back().content);
  return std::move(output_);
}

std::optional<std::any> SvgBackend::extension() const { return std::nullopt; }

render::RenderStats SvgBackend::stats() const { return stats_; }

}  // namespace tessaly::render::svg
