#include "tessaly/render/internal/svg_format.h"

#include <algorithm>
#include <cmath>

#include "tessaly/types/number.h"
#include "tessaly/xml/internal/element.h"

namespace tessaly::render::svg::internal {

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;  // no "-0"
  text::append_number(out, value);
}

void reserve_more(std::string& out, std::size_t extra) {
  const std::size_t needed = out.size() + extra;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

std::string transform_attr(const Matrix& m) {
  if (m.is_identity()) return {};
  std::string out = "matrix(";
  const double values[] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out += ' ';
    append_number(out, values[i]);
  }
  out += ')';
  return out;
}

std::string paint_attr(const std::optional<Color>& color) {
  if (!color) return "none";
  Color opaque = color->to_rgb();
  opaque.alpha = 1;
  for (double& c : opaque.components) {
    if (!std::isfinite(c)) c = 0;
  }
  return opaque.to_css();
}

double opacity_of(const Color& color) {
  if (std::isnan(color.alpha)) return 1;
  return std::clamp(color.alpha, 0.0, 1.0);
}

ElementWriter::ElementWriter(std::string& out, std::string_view name) : out_(out), name_(name) {
  out_ += '<';
  out_ += name_;
}

ElementWriter& ElementWriter::attribute(std::string_view name, std::string_view value) {
  if (value.empty()) return *this;
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  xml::internal::escape_attribute_into(out_, value);
  out_ += '"';
  return *this;
}

ElementWriter& ElementWriter::verbatim_attribute(std::string_view name, std::string_view value) {
  if (value.empty()) return *this;
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  out_ += value;
  out_ += '"';
  return *this;
}

ElementWriter& ElementWriter::number(std::string_view name, double value) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  append_number(out_, value);
  out_ += '"';
  return *this;
}

ElementWriter& ElementWriter::id(std::string_view page_key, std::string_view word, std::uint32_t counter) {
  out_ += " id=\"";
  out_ += element_id(page_key, word, counter);
  out_ += '"';
  return *this;
}

void ElementWriter::close() { out_ += "/>\n"; }

void ElementWriter::open() { out_ += ">\n"; }

void ElementWriter::close_with_text(std::string_view escaped_text) {
  out_ += '>';
  out_ += escaped_text;
  out_ += "</";
  out_ += name_;
  out_ += ">\n";
}

std::string element_id(std::string_view page_key, std::string_view word, std::uint32_t counter) {
  std::string out(page_key);
  out += '-';
  out += word;
  out += std::to_string(counter);
  return out;
}

void append_picture_definition(std::string& out, std::string_view id, std::string_view data_uri) {
  reserve_more(out, data_uri.size() + id.size() + 96);
  ElementWriter(out, "image")
      .attribute("id", id)
      .number("width", 1)
      .number("height", 1)
      .attribute("preserveAspectRatio", "none")
      .verbatim_attribute("xlink:href", data_uri)
      .close();
}

}  // namespace tessaly::render::svg::internal
