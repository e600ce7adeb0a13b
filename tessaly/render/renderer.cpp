#include "tessaly/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "tessaly/document/page_box.h"
#include "tessaly/document/resource_files.h"
#include "tessaly/render/diagnostics.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/path_data.h"
#include "tessaly/render/picture.h"
#include "tessaly/render/visibility.h"
#include "tessaly/types/number.h"
#include "tessaly/types/uuid.h"
#include "tessaly/xml/shading_binding.h"

namespace tessaly::render {

using internal::classify_image;
using internal::interpret_path_data;

namespace {

// Miter limit of a path that names none.
constexpr double kDefaultMiterLimit = 3.528;


Matrix translation(double x, double y) {
  Matrix m;
  m.e = x;
  m.f = y;
  return m;
}

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// The object's own CTM (an optional matrix), then its box origin, then the
// enclosing transform.
template <class Ctm>
Matrix object_space(const Ctm& ctm, const Boundary& box, const Matrix& enclosing) {
  const Matrix placed = translation(box.x, box.y).then(enclosing);
  return ctm ? ctm->then(placed) : placed;
}

// How much the matrix scales lengths, on average over directions.
double length_scale(const Matrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

std::optional<std::string_view> extra_attribute(const xml::Extras& extras, std::string_view name) {
  for (const auto& [key, value] : extras.attributes()) {
    if (key == name) return std::string_view(value);
  }
  return std::nullopt;
}

// Whether a kept attribute (a pointer or holder, maybe empty) says exactly
// `word`: the words as producers write them, not every spelling a boolean
// may take.
template <class Kept>
bool says(const Kept& kept, std::string_view word) {
  return kept && kept->text == word;
}

// What a text object's look gives for `part`, or null.
const xml::KeptText* look_of(const TextObject& text, std::optional<xml::KeptText> TextLook::*part) {
  if (!text.look) return nullptr;
  const auto& value = (*text.look).*part;
  return value ? &*value : nullptr;
}

// The TransFlag of a clip list or of one area (xs:boolean: "true" or "1").
bool has_trans_flag(const xml::Extras& extras) {
  return extra_attribute(extras, "TransFlag").has_value();
}
bool trans_flag(const xml::Extras& extras) {
  const auto value = extra_attribute(extras, "TransFlag");
  return value == "true" || value == "1";
}

// An opacity of 0–255 as a fraction (absent or NaN: opaque).
double unit_alpha(std::optional<double> alpha) {
  if (!alpha || std::isnan(*alpha)) return 1;
  return std::clamp(*alpha / 255, 0.0, 1.0);
}

// The colour of a colour element at the object's opacity: the element's own
// Alpha (0–255) times the object's.
Color paint(const ColorValue& value, double object_alpha) {
  Color color = value.to_color();
  color.alpha = unit_alpha(value.alpha) * object_alpha;
  return color;
}

// One character of UTF-8 text: its code point and its bytes. Bytes that are
// no UTF-8 give U+FFFD and one byte.
struct Utf8Char {
  char32_t code = 0;
  std::string_view bytes;
  bool valid = false;
};

Utf8Char next_char(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  }
  bool valid = length > 0 && i + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) valid = false;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (valid) {
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = code >= kMinimum[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  }
  if (!valid) {
    ++i;
    return {0xFFFD, "\xEF\xBF\xBD", false};
  }
  Utf8Char c{code, text.substr(i, length), true};
  i += length;
  return c;
}

// Characters a page document cannot hold (XML forbids them) or that draw
// nothing anyway.
bool drawable(char32_t c) {
  if (c == U' ' || c < 0x20 || c == 0x7F) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

// A line break in a run is what pretty-printed XML left between its
// characters, not one of them: it draws nothing and takes no place, so the
// characters after it keep the places the run's advances give them as if
// it were not there (and so do the glyph mappings' code positions).
bool line_break(char32_t c) { return c == U'\n' || c == U'\r'; }

// The advances of a run, one character after another; past the last one
// the last goes on (none: no advance).
class Advances {
 public:
  explicit Advances(const DeltaArray* deltas) {
    if (deltas && !deltas->empty()) {
      at_ = deltas->begin();
      end_ = deltas->end();
      last_ = deltas->back();
      some_ = true;
    }
  }
  bool none() const { return !some_; }
  double next() {
    if (!some_) return 0;
    if (at_ == end_) return last_;
    return *at_++;
  }

 private:
  DeltaArray::Iterator at_;
  DeltaArray::Iterator end_;
  double last_ = 0;
  bool some_ = false;
};

// One text element to write.
struct Placed {
  double x = 0;
  double y = 0;
  std::string text;
  Matrix transform;
};

// Where a text object stands: its font size, its box, its object space
// (text to page) and its horizontal scale.
struct TextPlace {
  double size = 0;
  Boundary box;
  Matrix space;
  double hscale = 1;
};

// The numbers a text is placed by are read before anything is laid out, so
// that one that does not read fails the object with its own message.
Result<TextPlace> text_place(const TextObject& text, const Matrix& enclosing) {
  TextPlace place;
  auto size = text::parse_number(text.font.size);
  if (!size || !std::isfinite(*size) || *size <= 0) {
    return std::unexpected(OfdError::render(std::string(kBadFontSize) + text.font.size));
  }
  place.size = *size;
  auto box = text.parse_boundary();
  if (!box) return std::unexpected(OfdError::render(box.error()));
  place.box = *box;
  place.space = object_space(text.ctm, *box, enclosing);
  if (!finite(place.space)) {
    return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  }
  // A scale that does not read, or that would flatten the glyphs, is none.
  if (text.look && text.look->hscale) {
    if (auto h = text::parse_number(*text.look->hscale); h && std::isfinite(*h) && *h != 0) {
      place.hscale = *h;
    }
  }
  return place;
}

// Which characters of a text its face can draw. The text's glyph mappings
// name glyphs of its font; a web page can draw only characters, so a
// mapped character is out of reach when it names no character of its own
// (private use, the replacement character) and the embedded font's
// character map does not place it either.
class GlyphReach {
 public:
  // `embedded`: the character map of the font when it is embedded, else null.
  GlyphReach(const TextObject& text, const RFont& font, const CharMap* embedded)
      : embedded_(embedded) {
    check_ = !text.cg_transforms.empty() && font.data && !font.data->empty();
    if (!check_) return;
    for (const CGTransform& t : text.cg_transforms) {
      const std::uint64_t end = std::uint64_t{t.code_position} + t.code_count.value_or(1);
      if (end > limits::kMaxNumberListLength) continue;
      if (mapped_.size() < end) mapped_.resize(end, false);
      std::fill(mapped_.begin() + t.code_position, mapped_.begin() + end, true);
    }
  }

  // Whether character `c`, the `position`-th of the text, cannot be drawn.
  bool out_of_reach(std::size_t position, char32_t c) const {
    if (!check_ || position >= mapped_.size() || !mapped_[position]) return false;
    if (embedded_ && embedded_->maps(c)) return false;
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000 || c == 0xFFFD;
  }

 private:
  const CharMap* embedded_;
  bool check_ = false;
  std::vector<bool> mapped_;  // characters the text maps to glyphs of its own
};

// The elements a text's codes lay out, and whether glyphs out of reach
// were left out.
struct TextElements {
  std::vector<Placed> placed;
  bool dropped_glyphs = false;
};

// A character the font cannot place is still the document's text: a
// browser draws it in a substitute face at its place. So each character
// stands at the code's X and Y moved by the advances before it; characters
// past the advances go on with the last one. A run without any advances is
// one element that the font's own advances lay out, and is left out whole
// when any of its characters is out of reach.
TextElements lay_out(const TextObject& text, const GlyphReach& reach) {
  TextElements elements;
  double last_x = 0;
  double last_y = 0;
  std::size_t position = 0;
  for (const TextCode& code : text.text_codes) {
    const double x0 = code.x.value_or(last_x);
    const double y0 = code.y.value_or(last_y);
    last_x = x0;
    last_y = y0;
    if (code.text.empty()) continue;
    Advances dx(code.delta_x.has_value() ? &*code.delta_x : nullptr);
    Advances dy(code.delta_y.has_value() ? &*code.delta_y : nullptr);
    if (dx.none() && dy.none()) {
      std::string run;
      bool whole = true;
      std::size_t i = 0;
      while (i < code.text.size()) {
        const Utf8Char c = next_char(code.text, i);
        if (line_break(c.code)) continue;
        if (reach.out_of_reach(position, c.code)) {
          whole = false;
          elements.dropped_glyphs = true;
        }
        ++position;
        if (c.code < 0x20 || c.code == 0x7F || c.code == 0xFFFE || c.code == 0xFFFF) continue;
        run += c.bytes;
      }
      if (whole && !run.empty()) elements.placed.push_back(Placed{x0, y0, std::move(run), Matrix{}});
      continue;
    }
    double x = x0;
    double y = y0;
    std::size_t i = 0;
    while (i < code.text.size()) {
      const Utf8Char c = next_char(code.text, i);
      if (line_break(c.code)) continue;
      if (reach.out_of_reach(position, c.code)) {
        elements.dropped_glyphs = true;
      } else if (drawable(c.code)) {
        elements.placed.push_back(Placed{x, y, std::string(c.bytes), Matrix{}});
      }
      ++position;
      x += dx.next();
      y += dy.next();
    }
  }
  return elements;
}

// The element transforms: the horizontal scale about each element's own
// x, then the object's space; a bare translation is folded into x and y,
// so that the common unrotated text is written without transforms. False
// when an element lands on no finite place.
bool transform_elements(std::vector<Placed>& placed, const Matrix& space, double hscale) {
  for (Placed& p : placed) {
    Matrix t = space;
    if (hscale != 1) {
      Matrix h;
      h.a = hscale;
      h.e = p.x * (1 - hscale);
      t = h.then(space);
    }
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) {
      p.x += t.e;
      p.y += t.f;
      p.transform = Matrix{};
    } else {
      p.transform = t;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !finite(p.transform)) return false;
  }
  return true;
}

// The page extent of a box placed by `box_to_page`: what a text's shading
// spans, whatever its elements cover.
Extent box_extent(const Boundary& box, const Matrix& box_to_page) {
  Extent painted{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{box.width, 0.0},
                               std::pair{0.0, box.height}, std::pair{box.width, box.height}}) {
    const double px = box_to_page.map_x(cx, cy);
    const double py = box_to_page.map_y(cx, cy);
    painted = Extent{std::min(painted.min_x, px), std::min(painted.min_y, py),
                     std::max(painted.max_x, px), std::max(painted.max_y, py)};
  }
  return painted;
}

// The outline width of a stroked text: its own LineWidth when it has one
// (one that does not read, or is negative, gives the default rather than
// the drawing parameter's), else its drawing parameters'. Text outlines
// are not scaled with the object: they are drawn in the element's space.
double text_line_width(const TextObject& text, const ObjectStyle& style) {
  double width = kDefaultLineWidth;
  if (const xml::KeptText* w = look_of(text, &TextLook::line_width)) {
    if (auto v = text::parse_number(w->text); v && std::isfinite(*v) && *v >= 0) width = *v;
  } else if (style.line_width && std::isfinite(*style.line_width)) {
    width = *style.line_width;
  }
  return width;
}

// The weight and slant of a text's face: its own Weight (one that does
// not read gives none, not the font's), else bold when its font resource
// says so; slanted when the text or its font says so.
void set_face_style(FontStyle& style, const TextObject& text, const RFont& font) {
  if (const xml::KeptText* weight = look_of(text, &TextLook::weight)) {
    if (auto w = text::parse_unsigned<std::uint32_t>(weight->text)) style.weight = *w;
  } else if (says(font.bold, "true")) {
    style.weight = 700;
  }
  if (says(look_of(text, &TextLook::italic), "true") || says(font.italic, "true")) {
    style.italic = true;
  }
}

// The font each element names: the object's, at its size as a number, in
// the family the page knows the resource by. An embedded font goes into
// the state with its data, its own name the fallback; a font that is not
// embedded is named by its font name, else its family name, for the
// browser to find.
Font text_element_font(const TextObject& text, const RFont& font, bool embedded, double size,
                       GraphicsState& state) {
  Font element_font = text.font;
  element_font.size = text::format_number(size);
  FontStyle& element_style =
      element_font.style ? *element_font.style : element_font.style.emplace();
  if (embedded) {
    element_style.font_name = embedded_family(font.id);
    state.font_data = font.data;
    state.font_mime_type = font_mime_type(*font.data, font.font_file);
    state.font_fallback = font.font_name;
  } else {
    element_style.font_name = font.font_name.empty() ? font.family_name.value_or("")
                                                     : font.font_name;
  }
  state.font_name = element_style.font_name.value_or("");
  state.font_size = element_font.size;
  set_face_style(element_style, text, font);
  return element_font;
}

// Whether a state paints anything: a text neither filled nor outlined (or
// whose paints a page cannot show) is not written at all.
bool paints(const GraphicsState& state) {
  return state.fill_color || state.stroke_color || state.fill_gradient || state.stroke_gradient;
}

// The elements in the state of their object. A backend that cannot take
// the state draws none of them; one element it cannot draw loses only
// itself.
Result<void> draw_elements(RenderBackend& backend, std::span<const Placed> placed,
                           const Font& font, const GraphicsState& state) {
  if (auto r = backend.set_state(state); !r) return r;
  for (const Placed& p : placed) (void)backend.draw_text(p.x, p.y, p.text, font, p.transform);
  return {};
}

// The longest key a page ID is written whole in; a longer one keeps its
// first `kKeptIdBytes` bytes. Either way a key, with what identifiers add
// to it, stays below a hundred characters.
constexpr std::size_t kLongestIdKey = 64;
constexpr std::size_t kKeptIdBytes = 16;

// Letters and digits stand for themselves; any other byte is written "_"
// and two hexadecimal digits, so two IDs never give one text.
void append_escaped(std::string& key, std::string_view id) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : id) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      key += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      key += '_';
      key += kHex[byte >> 4];
      key += kHex[byte & 15];
    }
  }
}

}  // namespace

std::string page_key(const document::LoadedDocument& doc, std::size_t index) {
  const auto& refs = doc.document_root().page_refs.pages;
  const std::string id = index < refs.size() ? refs[index].id : std::string();
  std::string key = "p";
  append_escaped(key, id);
  if (key.size() > kLongestIdKey) {
    // Every identifier of the page carries its key, so a long ID stands
    // for itself by its first bytes and its name-based UUID: "_z" follows
    // no "_" of an escaped ID, so no ID written whole gives this key.
    key = "p";
    append_escaped(key, std::string_view(id).substr(0, kKeptIdBytes));
    key += "_z";
    for (const char c : name_uuid_v5(id)) {
      if (c != '-') key += c;
    }
  }
  const auto end = refs.begin() + static_cast<std::ptrdiff_t>(std::min(index, refs.size()));
  const auto earlier = std::count_if(refs.begin(), end, [&id](const PageRef& ref) { return ref.id == id; });
  if (earlier > 0) key += "." + std::to_string(earlier);
  return key;
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, RenderOptions options)
    : backend_(std::move(backend)),
      options_(std::move(options)),
      image_cache_(options_.image_cache_size) {}

Renderer Renderer::make(std::unique_ptr<RenderBackend> backend, RenderOptions options) {
  return Renderer(std::move(backend), std::move(options));
}

void Renderer::save_state() { ctm_stack_.push_back(ctm_); }

void Renderer::restore_state() {
  if (ctm_stack_.empty()) return;
  ctm_ = ctm_stack_.back();
  ctm_stack_.pop_back();
}

void Renderer::concat_ctm(const Matrix& m) { ctm_ = m.then(ctm_); }

Result<void> Renderer::render_pages(const document::LoadedDocument& doc, std::size_t start,
                                    std::size_t end) {
  if (auto r = backend_->begin_document(options_); !r) return r;
  const std::size_t count = doc.page_count();
  if (start >= count) {
    return std::unexpected(OfdError::render("page_start (" + std::to_string(start) +
                                            ") 超出文档总页数 (" + std::to_string(count) + ")"));
  }
  for (std::size_t i = start; i < std::min(end, count); ++i) {
    if (auto r = render_page(doc, i); !r) return r;
  }
  return backend_->end_document();
}

Result<void> Renderer::render_page(const document::LoadedDocument& doc, std::size_t index) {
  const Page* page = doc.page_at(index);
  if (!page) {
    return std::unexpected(
        OfdError::invalid_structure("页面 " + std::to_string(index) + " 不存在"));
  }
  if (const OfdError* failure = doc.page_failure(index)) {
    const std::string& part = failure->site().part;
    return std::unexpected(OfdError::render(std::string(kPageUnread) + part +
                                            std::string(kCouldNotBeRead) + failure->display())
                               .in_part(part));
  }
  auto box = document::page_box(*page, doc.document_root().common_data);
  if (!box) return std::unexpected(box.error());
  sink_ = doc.diagnostics();
  page_index_ = index;
  draws_left_ = limits::kMaxObjectsPerPage;
  budget_spent_ = false;
  unit_ids_.clear();
  page_images_.clear();
  if (auto r = backend_->begin_page(page_key(doc, index), *box, options_); !r) return r;
  save_state();
  ctm_ = Matrix{};
  if (options_.draw_background) {
    if (auto r = backend_->fill_rect(box->x, box->y, box->width, box->height,
                                     options_.background_color, ctm_);
        !r) {
      return r;
    }
  }
  draw_template_layers(*page, false, doc);
  if (page->content) {
    for (const Layer& layer : page->content->layers) {
      if (page_layer_drawn(layer, options_)) draw_layer(layer, doc);
    }
  }
  draw_template_layers(*page, true, doc);
  render_annotations(index, doc);
  // A stamp's picture lives inside its signature's signed value.
  const auto& refs = doc.document_root().page_refs.pages;
  if (index < refs.size()) {
    for (const document::SignatureStamp& stamp : doc.signature_stamps()) {
      if (stamp.stamp.page_ref == refs[index].id) not_drawn(stamp.stamp.id, kStampNotDrawn);
    }
  }
  restore_state();
  return backend_->end_page();
}

Result<void> Renderer::render_page_object(const document::LoadedDocument& doc, std::size_t index,
                                          const Layer& layer, const ContentObject& object,
                                          const DiagnosticSink& sink) {
  sink_ = sink;
  page_index_ = index;
  draws_left_ = limits::kMaxObjectsPerPage;
  budget_spent_ = false;
  unit_ids_.clear();
  const Matrix saved = ctm_;
  const std::size_t stack = ctm_stack_.size();
  ctm_ = Matrix{};
  layer_draw_param_ = &layer.draw_param_id;
  // An object larger than a page's whole budget is not drawn, as on its page.
  Result<void> drawn;
  if (object_cost(object, doc, 0) <= draws_left_) drawn = render_object(object, doc);
  layer_draw_param_ = nullptr;
  ctm_ = saved;
  ctm_stack_.resize(std::min(ctm_stack_.size(), stack));
  return drawn;
}

void Renderer::draw_template_layers(const Page& page, bool foreground,
                                    const document::LoadedDocument& doc) {
  for (const Template& templ : page.templates) {
    if ((templ.template_type == TemplateType::Foreground) != foreground || !templ.content) continue;
    for (const Layer& layer : templ.content->layers) draw_layer(layer, doc);
  }
}

void Renderer::draw_layer(const Layer& layer, const document::LoadedDocument& doc) {
  if (!layer_shown(layer)) return;
  save_state();
  layer_draw_param_ = &layer.draw_param_id;
  for (const ContentObject& object : layer.objects) draw_guarded(object, doc);
  layer_draw_param_ = nullptr;
  restore_state();
}

void Renderer::draw_guarded(const ContentObject& object, const document::LoadedDocument& doc) {
  // Objects inside a definition were paid for where the definition is used.
  if (defining_ == 0) {
    if (budget_spent_) return;
    const std::uint64_t cost = object_cost(object, doc, 0);
    if (cost > draws_left_) {
      budget_spent_ = true;
      report_page_budget(sink_.err(), page_index_, limits::kMaxObjectsPerPage);
      ++not_drawn_;
      return;
    }
    draws_left_ -= cost;
  }
  const Matrix saved = ctm_;
  const std::size_t stack = ctm_stack_.size();
  if (auto r = render_object(object, doc); !r) {
    report_skipped(sink_.err(), object.id(), page_index_, r.error().display());
    ++skipped_;
  }
  // A failing object may leave its state half pushed.
  ctm_ = saved;
  ctm_stack_.resize(std::min(ctm_stack_.size(), stack));
}

Renderer::ObjectPaint Renderer::paint_of(const ColorValue& value, double object_alpha,
                                         const Matrix& space, const Extent& painted,
                                         std::string_view object_id) {
  // A shading wins over the Value beside it, which producers write for
  // readers that cannot draw shadings.
  const xml::ColorShading shading = xml::find_shading(value);
  if (!shading.any()) return {paint(value, object_alpha), std::nullopt};
  if (!shading.other.empty()) {
    not_drawn(object_id, kShadingNotDrawn);
    return {};
  }
  if (!shading.error.empty()) {
    not_drawn(object_id, std::string(kShadingUnusable) + shading.error);
    return {};
  }
  const double alpha = unit_alpha(value.alpha) * object_alpha;
  auto gradient = shading.axial ? make_gradient(*shading.axial, space, alpha, painted)
                                : make_gradient(*shading.radial, space, alpha, painted);
  if (!gradient) {
    not_drawn(object_id, std::string(kShadingUnusable) + gradient.error());
    return {};
  }
  return {std::nullopt, std::move(*gradient)};
}

template <class Object>
ObjectStyle Renderer::object_style(const Object& object, const document::LoadedDocument& doc) {
  const auto find = [&doc](std::string_view id) { return doc.find_draw_param(id); };
  ObjectStyle style = ObjectStyle::of(object);
  style.inherit(draw_param_chain(object.draw_param, find));
  if (layer_draw_param_) style.inherit(draw_param_chain(*layer_draw_param_, find));
  return style;
}

void Renderer::not_drawn(std::string_view object_id, std::string_view reason) {
  report_not_drawn(sink_.err(), object_id, page_index_, reason);
  ++not_drawn_;
}

Result<void> Renderer::render_object(const ContentObject& object,
                                     const document::LoadedDocument& doc) {
  if (depth_ >= limits::kMaxObjectNesting) {
    return std::unexpected(OfdError::render(std::string(kTooDeep)));
  }
  if (!object_shown(object)) return {};
  return std::visit(
      [&](const auto& value) -> Result<void> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, TextObject>) {
          return render_text(value, doc);
        } else if constexpr (std::is_same_v<T, PathObject>) {
          return render_path(value, doc);
        } else if constexpr (std::is_same_v<T, ImageObject>) {
          return render_image(value, doc);
        } else if constexpr (std::is_same_v<T, CompositeObject>) {
          return render_composite(value, doc);
        } else {
          ++depth_;
          for (const ContentObject& member : value.objects) draw_guarded(member, doc);
          --depth_;
          return {};
        }
      },
      object.value);
}

Result<int> Renderer::begin_clips(const Clips* clips, const Matrix& box_space,
                                  const Matrix* object_ctm, std::string_view object_id) {
  if (!clips) return 0;
  // With TransFlag the areas lie in the object's own space, under its CTM;
  // without, in its box space (the CTM does not reach them).
  const bool clips_transformed = trans_flag(clips->extras);
  // Each clip is the union of its areas; the object is drawn in the
  // intersection of its clips, one nested group per clip.
  std::vector<std::vector<ClipShape>> groups;
  bool text_area = false;
  bool without_extent = false;
  for (const Clip& clip : clips->clips) {
    std::vector<ClipShape> shapes;
    for (const ClipArea& area : clip.areas) {
      if (!area.path) {
        if (area.text) text_area = true;
        continue;
      }
      const ClipPath& path = *area.path;
      // A path without Boundary stands where its data puts it in the
      // area's space: its own extent is its box.
      Boundary box;
      if (path.boundary) {
        auto read = Boundary::from_str(*path.boundary);
        if (!read) return std::unexpected(OfdError::render(read.error()));
        box = *read;
      }
      const bool transformed =
          has_trans_flag(area.extras) ? trans_flag(area.extras) : clips_transformed;
      const Matrix space = transformed && object_ctm ? object_ctm->then(box_space) : box_space;
      const Matrix area_space = area.ctm ? area.ctm->then(space) : space;
      const Matrix m = object_space(path.ctm, box, area_space);
      auto geometry = interpret_path_data(path.abbreviated_data, m, sink_);
      if (!geometry) return std::unexpected(geometry.error());
      if (!finite(m) || !geometry->all_finite()) {
        return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
      }
      // Without a box of its own, a path that encloses nothing says
      // nothing about where to clip, rather than to hide everything.
      if (!path.boundary) {
        const Extent extent = page_extent(*geometry);
        if (!(extent.max_x > extent.min_x && extent.max_y > extent.min_y)) {
          without_extent = true;
          continue;
        }
      }
      shapes.push_back(ClipShape{std::move(*geometry), path.rule.value_or(FillRule::NonZero)});
    }
    if (!shapes.empty()) groups.push_back(std::move(shapes));
  }
  if (text_area) not_drawn(object_id, kClipTextNotDrawn);
  if (without_extent) not_drawn(object_id, kClipWithoutExtent);
  int opened = 0;
  for (const auto& shapes : groups) {
    if (auto r = backend_->begin_clip_shapes(shapes); !r) {
      end_groups(opened);
      return std::unexpected(r.error());
    }
    ++opened;
  }
  return opened;
}

void Renderer::end_groups(int count) {
  for (int i = 0; i < count; ++i) (void)backend_->end_group();
}

Result<void> Renderer::render_path(const PathObject& path, const document::LoadedDocument& doc) {
  auto box = path.parse_boundary();
  if (!box) return std::unexpected(OfdError::render(box.error()));
  const Matrix m = object_space(path.ctm, *box, ctm_);
  auto geometry = interpret_path_data(path.abbreviated_data, m, sink_);
  if (!geometry) return std::unexpected(geometry.error());
  if (!finite(m) || !geometry->all_finite()) {
    return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  }

  const ObjectStyle style = object_style(path, doc);
  const double alpha = unit_alpha(path.alpha);
  bool fill = path.fill.value_or(false);
  bool stroke = path.stroke.value_or(true);
  GraphicsState state;
  state.fill_rule = path.fill_rule.value_or(FillRule::NonZero);
  state.fill_color.reset();
  const Extent covered = page_extent(*geometry);
  if (fill && style.fill_color) {
    ObjectPaint p = paint_of(*style.fill_color, alpha, m, covered, path.id);
    state.fill_color = p.color;
    state.fill_gradient = std::move(p.gradient);
  }
  if (stroke) {
    if (style.stroke_color) {
      ObjectPaint p = paint_of(*style.stroke_color, alpha, m, covered, path.id);
      state.stroke_color = p.color;
      state.stroke_gradient = std::move(p.gradient);
    } else {
      state.stroke_color = Color::rgb(0, 0, 0, alpha);
    }
  }
  fill = state.fill_color || state.fill_gradient;
  stroke = state.stroke_color || state.stroke_gradient;
  if ((!fill && !stroke) || geometry->empty()) return {};

  const double scale = length_scale(m);
  double width = style.line_width.value_or(kDefaultLineWidth);
  if (!(width >= 0) || !std::isfinite(width)) width = kDefaultLineWidth;
  state.line_width = width * scale;
  state.line_cap = style.cap.value_or(LineCap::Butt);
  state.line_join = style.join.value_or(LineJoin::Miter);
  const double miter = style.miter_limit.value_or(kDefaultMiterLimit);
  state.miter_limit = std::isfinite(miter) ? miter : kDefaultMiterLimit;
  if (style.dash_pattern && !style.dash_pattern->empty()) {
    bool usable = false;
    for (double dash : *style.dash_pattern) {
      if (!(dash >= 0) || !std::isfinite(dash)) {
        usable = false;
        break;
      }
      usable = usable || dash > 0;
      state.dash_pattern.push_back(dash * scale);
    }
    if (!usable) state.dash_pattern.clear();
    const double offset = style.dash_offset.value_or(0) * scale;
    state.dash_offset = std::isfinite(offset) ? offset : 0;
  }
  if (!std::isfinite(state.line_width)) {
    return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  }

  auto clips = begin_clips(path.clips.get(), translation(box->x, box->y).then(ctm_),
                           path.ctm.get(), path.id);
  if (!clips) return std::unexpected(clips.error());
  if (auto r = backend_->set_state(state); !r) return r;
  if (auto r = backend_->begin_path(); !r) return r;
  for (const PathSegment& s : geometry->segments) {
    const auto& v = s.v;
    Result<void> r;
    switch (s.kind) {
      case SegmentKind::Move: r = backend_->move_to(v[0], v[1]); break;
      case SegmentKind::Line: r = backend_->line_to(v[0], v[1]); break;
      case SegmentKind::Quad: r = backend_->quad_to(v[0], v[1], v[2], v[3]); break;
      case SegmentKind::Cubic: r = backend_->curve_to(v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case SegmentKind::Arc:
        r = backend_->arc_to(v[0], v[1], v[2], static_cast<std::int32_t>(v[3]),
                             static_cast<std::int32_t>(v[4]), v[5], v[6]);
        break;
      case SegmentKind::Close: r = backend_->close_path(); break;
    }
    if (!r) return r;
  }
  const bool even_odd = state.fill_rule == FillRule::EvenOdd;
  Result<void> painted = fill && stroke ? backend_->fill_stroke_path(even_odd)
                         : fill         ? backend_->fill_path(even_odd)
                                        : backend_->stroke_path();
  end_groups(*clips);
  return painted;
}

const CharMap& Renderer::char_map(const RFont& font) {
  auto it = char_maps_.find(&font);
  if (it == char_maps_.end()) {
    std::span<const std::uint8_t> bytes;
    if (font.data) bytes = *font.data;
    it = char_maps_.emplace(&font, CharMap(bytes)).first;
  }
  return it->second;
}

// A text is drawn in steps: where it stands, which face its characters
// can use, where each element goes, how it is painted, which font each
// element names, and then the elements inside the object's clips. The
// glyphs out of reach are reported before a bad transform fails the
// object, the paints before the clips, as each step meets them.
Result<void> Renderer::render_text(const TextObject& text, const document::LoadedDocument& doc) {
  const RFont* font = doc.find_font(text.font.font_id);
  if (!font) return std::unexpected(OfdError::resource_not_found(text.font.font_id));
  auto place = text_place(text, ctm_);
  if (!place) return std::unexpected(place.error());
  const CharMap* embedded = embedded_char_map(*font);
  TextElements elements = lay_out(text, GlyphReach(text, *font, embedded));
  if (elements.dropped_glyphs) not_drawn(text.id, kGlyphsNotDrawn);
  if (!transform_elements(elements.placed, place->space, place->hscale)) {
    return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  }
  if (elements.placed.empty()) return {};
  GraphicsState state = text_paint(text, place->box, place->space, place->hscale, doc);
  if (!paints(state)) return {};
  const Font element_font = text_element_font(text, *font, embedded != nullptr, place->size, state);
  auto clips = begin_clips(text.clips.get(), translation(place->box.x, place->box.y).then(ctm_),
                           text.ctm.get(), text.id);
  if (!clips) return std::unexpected(clips.error());
  auto drawn = draw_elements(*backend_, elements.placed, element_font, state);
  end_groups(*clips);
  return drawn;
}

const CharMap* Renderer::embedded_char_map(const RFont& font) {
  // A font is embedded only when a browser can use it: a font file with a
  // Unicode character map (subset fonts without one are glyph lists only).
  if (!font.data || font.data->empty() || !is_web_font(*font.data)) return nullptr;
  const CharMap& map = char_map(font);
  return map.usable() ? &map : nullptr;
}

GraphicsState Renderer::text_paint(const TextObject& text, const Boundary& box,
                                   const Matrix& space, double hscale,
                                   const document::LoadedDocument& doc) {
  const ObjectStyle style = object_style(text, doc);
  const double alpha = unit_alpha(text.alpha);
  GraphicsState state;
  state.fill_color.reset();
  // A shading spans the text's box; the text elements are placed in page
  // space when the object only moves, else in the object's space.
  const Extent painted = box_extent(box, translation(box.x, box.y).then(ctm_));
  const bool elements_in_page_space =
      hscale == 1 && space.a == 1 && space.b == 0 && space.c == 0 && space.d == 1;
  const auto paint_with = [&](const ColorValue& value) {
    ObjectPaint p = paint_of(value, alpha, space, painted, text.id);
    if (p.gradient && !elements_in_page_space) p.gradient->relative_to(space);
    return p;
  };
  if (text.fill.value_or(true)) {
    if (style.fill_color) {
      ObjectPaint p = paint_with(*style.fill_color);
      state.fill_color = p.color;
      state.fill_gradient = std::move(p.gradient);
    } else {
      state.fill_color = Color::rgb(0, 0, 0, alpha);
    }
  }
  if (says(look_of(text, &TextLook::stroke), "true")) {
    if (style.stroke_color) {
      ObjectPaint p = paint_with(*style.stroke_color);
      state.stroke_color = p.color;
      state.stroke_gradient = std::move(p.gradient);
    } else {
      state.stroke_color = Color::rgb(0, 0, 0, alpha);
    }
    state.line_width = text_line_width(text, style);
  }
  return state;
}

Result<const CachedImage*> Renderer::cached_image(const ImageObject& image,
                                                  const document::LoadedDocument& doc, PixelSize bound) {
  const bool first_on_page = page_images_.insert(image.resource_id).second;
  if (const CachedImage* hit = image_cache_.find(image.resource_id)) {
    // A page drawn by a renderer that has decoded the picture before shows
    // the lines of its decoding all the same, as a renderer of its own would.
    if (first_on_page) {
      if (const auto lines = image_lines_.find(image.resource_id); lines != image_lines_.end()) {
        sink_.out() << lines->second;
      }
    }
    return hit;
  }
  const MultiMedia* media = doc.find_multimedia(image.resource_id);
  if (!media) return std::unexpected(OfdError::resource_not_found(image.resource_id));
  std::string& lines = image_lines_[image.resource_id];
  lines = "media format:-------";
  const std::optional<std::string>& drawing_format = media->drawing_format();
  lines += drawing_format ? *drawing_format : std::string("none");
  lines += '\n';
  sink_.out() << lines;
  CachedImage cached;
  // A resource that names no file, or whose file is missing, draws nothing:
  // a stand-in would cover what lies below the picture.
  if (!media->data || document::is_placeholder(media->data)) {
    cached.stand_in = true;
    image_cache_.insert(image.resource_id, std::move(cached));
    return image_cache_.find(image.resource_id);
  }
  // A picture that cannot be decoded says so where it is first drawn, and
  // is drawn as nothing: no browser shows what no decoder reads, and its
  // bytes, however many, stay out of the page.
  std::optional<std::string> undecodable;
  if (document::is_unreadable_picture(media->data)) {
    undecodable = std::string(kNoPictureHeader);
  } else if (media->data->empty()) {
    return std::unexpected(OfdError::render(std::string(kImageDataMissing)));
  } else {
    cached.data = media->data;
    const std::optional<std::string_view> format =
        drawing_format ? std::optional<std::string_view>(*drawing_format) : std::nullopt;
    if (auto kind = classify_image(*media->data, format)) {
      cached.format = *kind;
      FilePicture& file = file_pictures_[{media->data.get(), *kind}];
      cached.picture = file.picture.lock();
      if (file.failure) {
        undecodable = file.failure;
      } else {
        if (!cached.picture) {
          cached.picture = Picture::make(media->data, *kind);
          file = {media->data, cached.picture, std::nullopt};
        }
        // Decoded now, at the size this first use needs.
        if (auto uri = cached.picture->data_uri(bound, sink_); !uri) file.failure = undecodable = std::move(uri.error());
      }
    }
  }
  if (undecodable) {
    const std::size_t start = lines.size();
    lines += "Failed to convert image to base64: ";
    lines += *undecodable;
    lines += '\n';
    sink_.out() << std::string_view(lines).substr(start);
    cached.undecodable = true;
    cached.picture.reset();
  }
  image_cache_.insert(image.resource_id, std::move(cached));
  return image_cache_.find(image.resource_id);
}

Result<void> Renderer::render_image(const ImageObject& image, const document::LoadedDocument& doc) {
  auto box = image.parse_boundary();
  if (!box) return std::unexpected(OfdError::render(box.error()));
  // The picture fills the unit square its CTM maps; without a CTM it fills
  // its box.
  const Matrix own =
      image.ctm ? *image.ctm : Matrix::make(box->width, 0, 0, box->height, 0, 0);
  const Matrix m = object_space(&own, *box, ctm_);
  if (!finite(m)) return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  // Inside a definition the size it is drawn at is not known: whole.
  auto cached = cached_image(image, doc, defining_ > 0 ? PixelSize{} : needed_pixels(m, options_));
  if (!cached) return std::unexpected(cached.error());
  if ((*cached)->stand_in) {
    not_drawn(image.id, kPictureMissing);
    return {};
  }
  if (!(*cached)->picture) {
    not_drawn(image.id, (*cached)->undecodable ? kPictureUndecodable : kPictureNotDrawn);
    return {};
  }
  auto clips =
      begin_clips(image.clips.get(), translation(box->x, box->y).then(ctm_), &own, image.id);
  if (!clips) return std::unexpected(clips.error());
  auto drawn = backend_->draw_image(0, 0, 1, 1, **cached, m, unit_alpha(image.alpha));
  end_groups(*clips);
  return drawn;
}

Result<void> Renderer::render_composite(const CompositeObject& composite,
                                        const document::LoadedDocument& doc) {
  if (!composite.resource_id) {
    // The older member form: members in the composite's transform.
    save_state();
    if (composite.ctm) concat_ctm(*composite.ctm);
    ++depth_;
    for (const ContentObject& member : composite.objects) draw_guarded(member, doc);
    --depth_;
    restore_state();
    return {};
  }
  const CompositeGraphicUnit* unit = doc.find_composite_unit(*composite.resource_id);
  if (!unit) return std::unexpected(OfdError::resource_not_found(*composite.resource_id));
  if (std::find(active_units_.begin(), active_units_.end(), unit) != active_units_.end()) {
    return std::unexpected(OfdError::render(std::string(kUnitCycle) + unit->id));
  }
  auto box = composite.parse_boundary();
  if (!box) return std::unexpected(OfdError::render(box.error()));
  const Matrix m = object_space(composite.ctm, *box, ctm_);
  if (!finite(m)) return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));

  auto clips = begin_clips(composite.clips.get(), translation(box->x, box->y).then(ctm_),
                           composite.ctm.get(), composite.id);
  if (!clips) return std::unexpected(clips.error());
  int groups = *clips;
  const double alpha = unit_alpha(composite.alpha);
  if (alpha < 1) {
    if (auto r = backend_->begin_opacity_group(alpha); r) ++groups;
  }
  // The unit's content lives in a box of its width and height.
  if (unit->width > 0 && unit->height > 0 && std::isfinite(unit->width) &&
      std::isfinite(unit->height)) {
    ClipShape shape;
    const auto corner = [&](SegmentKind kind, double x, double y) {
      shape.geometry.segments.push_back(PathSegment{kind, {m.map_x(x, y), m.map_y(x, y)}});
    };
    corner(SegmentKind::Move, 0, 0);
    corner(SegmentKind::Line, unit->width, 0);
    corner(SegmentKind::Line, unit->width, unit->height);
    corner(SegmentKind::Line, 0, unit->height);
    shape.geometry.segments.push_back(PathSegment{SegmentKind::Close, {}});
    if (auto r = backend_->begin_clip_shapes(std::span(&shape, 1)); r) ++groups;
  }
  // The unit is drawn once per page in its own space and used wherever a
  // composite places it: the page grows with the package, not with the
  // number of ways through its units.
  auto id = unit_definition(*unit, doc);
  if (!id) {
    end_groups(groups);
    return std::unexpected(id.error());
  }
  auto used = backend_->draw_use(*id, m);
  end_groups(groups);
  return used;
}

Result<std::string> Renderer::unit_definition(const CompositeGraphicUnit& unit,
                                              const document::LoadedDocument& doc) {
  const std::optional<std::string>* layer_param = layer_draw_param_;
  std::pair<const CompositeGraphicUnit*, std::string> key{
      &unit, layer_param && *layer_param ? **layer_param : std::string()};
  if (const auto found = unit_ids_.find(key); found != unit_ids_.end()) return found->second;
  auto id = backend_->begin_definition();
  if (!id) return id;
  save_state();
  ctm_ = Matrix{};
  active_units_.push_back(&unit);
  ++depth_;
  ++defining_;
  for (const ContentObject& member : unit.content.objects) draw_guarded(member, doc);
  layer_draw_param_ = layer_param;
  --defining_;
  --depth_;
  active_units_.pop_back();
  restore_state();
  if (auto ended = backend_->end_definition(); !ended) return std::unexpected(ended.error());
  unit_ids_.emplace(std::move(key), *id);
  return id;
}

namespace {

// a + b, held at `limit` (one past the page budget is all a cost needs).
std::uint64_t add_capped(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t limit = limits::kMaxObjectsPerPage + 1;
  return a >= limit || b >= limit - a ? limit : a + b;
}

}  // namespace

std::uint64_t Renderer::object_cost(const ContentObject& object,
                                    const document::LoadedDocument& doc, std::size_t depth) {
  const auto* composite = std::get_if<CompositeObject>(&object.value);
  if (!composite || !composite->resource_id) return 1;
  const CompositeGraphicUnit* unit = doc.find_composite_unit(*composite->resource_id);
  return unit ? add_capped(1, unit_size(*unit, doc, depth)) : 1;
}

std::uint64_t Renderer::unit_size(const CompositeGraphicUnit& unit,
                                  const document::LoadedDocument& doc, std::size_t depth) {
  if (const auto known = unit_sizes_.find(&unit); known != unit_sizes_.end()) return known->second;
  // Deeper than drawing goes (it fails there), and a unit that draws
  // itself (drawn once, then refused), count no further.
  if (depth >= limits::kMaxObjectNesting) return 1;
  unit_sizes_[&unit] = 1;
  std::uint64_t total = 0;
  // Every member with what it holds: members of page blocks and of the
  // older composites are each drawn and so each counted.
  const auto count = [&](const auto& self, const ContentObject& member,
                         std::size_t level) -> std::uint64_t {
    if (level >= limits::kMaxObjectNesting) return 1;
    return std::visit(
        [&](const auto& value) -> std::uint64_t {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, PageBlock>) {
            std::uint64_t sum = 1;
            for (const ContentObject& child : value.objects) {
              sum = add_capped(sum, self(self, child, level + 1));
            }
            return sum;
          } else if constexpr (std::is_same_v<T, CompositeObject>) {
            if (value.resource_id) return object_cost(member, doc, level + 1);
            std::uint64_t sum = 1;
            for (const ContentObject& child : value.objects) {
              sum = add_capped(sum, self(self, child, level + 1));
            }
            return sum;
          } else {
            return 1;
          }
        },
        member.value);
  };
  for (const ContentObject& member : unit.content.objects) {
    total = add_capped(total, count(count, member, depth + 1));
  }
  unit_sizes_[&unit] = total;
  return total;
}

void Renderer::render_annotations(std::size_t index, const document::LoadedDocument& doc) {
  const PageAnnotation* annotations = doc.page_annotation_at(index);
  if (!annotations) return;
  const std::optional<std::string>* layer_param = layer_draw_param_;
  layer_draw_param_ = nullptr;
  for (const Annotation& annotation : annotations->annotations) {
    if (!annotation.appearance || !says_visible(annotation.extras)) continue;
    const Appearance& appearance = *annotation.appearance;
    auto box = appearance.parse_boundary();
    if (!box) {
      report_skipped(sink_.err(), annotation.id, index, box.error());
      ++skipped_;
      continue;
    }
    save_state();
    if (backend_->begin_clip_group(*box)) {
      concat_ctm(translation(box->x, box->y));
      for (const ContentObject& object : appearance.objects) draw_guarded(object, doc);
      (void)backend_->end_group();
    }
    restore_state();
  }
  layer_draw_param_ = layer_param;
}

}  // namespace tessaly::render
