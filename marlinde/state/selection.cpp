#include "marlinde/state/selection.h"

#include <array>
#include <cstdio>

#include "tessaly/editor/debug_text.h"
#include "tessaly/types/number.h"

namespace marlinde::state {
namespace {

constexpr std::array<std::string_view, 18> kItemTypeNames{
    "Text",     "Image",     "Path",   "Annotation", "Layer",     "Page",
    "Stamp",    "Freehand",  "Rectangle", "Circle",  "Line",      "Arrow",
    "Highlight", "Underline", "Strikeout", "TextBox", "Composite", "Unknown",
};

constexpr std::array<std::string_view, 11> kHandleNames{
    "Top Left",    "Top Center",    "Top Right",    "Middle Left", "Middle Right", "Bottom Left",
    "Bottom Center", "Bottom Right", "Rotate",      "Drag",        "None",
};

// A float as debug text: shortest form, ".0" added to an integral value.
void append_float(std::string& out, double value) {
  const std::size_t start = out.size();
  tessaly::text::append_number(out, value);
  const std::string_view written(out.data() + start, out.size() - start);
  if (written.find_first_not_of("-0123456789") == std::string_view::npos) out += ".0";
}

// A text between double quotes, with quotes, backslashes and control
// characters escaped so that the line stays one line.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_matrix(std::string& out, const tessaly::Matrix& m) {
  out += "Matrix { a: ";
  append_float(out, m.a);
  out += ", b: ";
  append_float(out, m.b);
  out += ", c: ";
  append_float(out, m.c);
  out += ", d: ";
  append_float(out, m.d);
  out += ", e: ";
  append_float(out, m.e);
  out += ", f: ";
  append_float(out, m.f);
  out += ", ctm_str: ";
  if (m.ctm_str) {
    out += "Some(";
    append_quoted(out, *m.ctm_str);
    out += ')';
  } else {
    out += "None";
  }
  out += " }";
}

}  // namespace

std::string_view debug_text(SelectionItemType type) {
  const auto code = static_cast<std::size_t>(type);
  return code < kItemTypeNames.size() ? kItemTypeNames[code] : kItemTypeNames.back();
}

std::string debug_text(const SelectionItem& item) {
  std::string out = "SelectionItem { id: ";
  append_quoted(out, item.id);
  out += ", type_: ";
  out += debug_text(item.type_);
  out += ", boundary: ";
  out += tessaly::editor::boundary_text(
      tessaly::Boundary{item.boundary.x, item.boundary.y, item.boundary.width, item.boundary.height});
  out += ", rotation: ";
  append_float(out, item.rotation);
  out += ", page_index: ";
  out += std::to_string(item.page_index);
  out += ", transform: ";
  if (item.transform) {
    out += "Some(";
    append_matrix(out, *item.transform);
    out += ')';
  } else {
    out += "None";
  }
  out += " }";
  return out;
}

std::string debug_text(const std::vector<SelectionItem>& items) {
  std::string out = "[";
  for (const SelectionItem& item : items) {
    if (out.size() > 1) out += ", ";
    out += debug_text(item);
  }
  out += ']';
  return out;
}

std::string float_debug_text(double value) {
  std::string out;
  append_float(out, value);
  return out;
}

std::string quoted_debug_text(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

std::optional<HandleKind> HandleKind::from_code(std::uint8_t code) {
  if (code > None) return std::nullopt;
  return HandleKind(static_cast<Value>(code));
}

std::string HandleKind::name() const {
  // A value made by a cast from a larger code names no handle.
  return std::string(value_ < kHandleNames.size() ? kHandleNames[value_] : kHandleNames[None]);
}

}  // namespace marlinde::state
