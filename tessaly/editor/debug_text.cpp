#include "tessaly/editor/debug_text.h"

#include <cmath>

#include "tessaly/types/number.h"

namespace tessaly::editor {
namespace {

void append_field(std::string& out, std::string_view name, double value) {
  out += name;
  out += ": ";
  std::string number = text::format_number(value);
  out += number;
  if (std::isfinite(value) && number.find('.') == std::string::npos) out += ".0";
}

}  // namespace

std::string id_list_text(std::span<const std::string> ids) {
  std::string out = "[";
  bool first = true;
  for (const std::string& id : ids) {
    if (!first) out += ", ";
    first = false;
    out += '"';
    out += id;
    out += '"';
  }
  out += ']';
  return out;
}

std::string boundary_text(const Boundary& box) {
  std::string out = "Boundary { ";
  append_field(out, "x", box.x);
  out += ", ";
  append_field(out, "y", box.y);
  out += ", ";
  append_field(out, "width", box.width);
  out += ", ";
  append_field(out, "height", box.height);
  out += " }";
  return out;
}

}  // namespace tessaly::editor
