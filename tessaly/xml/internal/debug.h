// File: debug.h
//
// The debug text of a record with a field table, for diagnostic lines:
// the record's name, then each row's XML name and value.
//
//   std::cout << "OFD.xml: " << tessaly::xml::debug_text(ofd) << '\n';
//   // OFD { @Version: "1.0", @DocType: "OFD", DocBody: DocBody { ... } }
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::internal {

template <class T>
void append_debug(std::string& out, const T& value);

namespace detail {

template <class X>
void append_debug_value(std::string& out, const X& value) {
  if constexpr (IsOptional<X>::value) {
    if (value) {
      append_debug_value(out, *value);
    } else {
      out += "None";
    }
  } else if constexpr (IsVector<X>::value || IsArray<X>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ", ";
      first = false;
      append_debug_value(out, item);
    }
    out += ']';
  } else if constexpr (HasVariantBinding<X>) {
    std::visit([&](const auto& alternative) { append_debug(out, alternative); }, value.value);
  } else if constexpr (HasBinding<X>) {
    append_debug(out, value);
  } else if constexpr (std::is_same_v<X, std::string>) {
    // Escaped, so that a diagnostic line stays one line.
    out += '"';
    for (char c : value) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
      }
    }
    out += '"';
  } else {
    Codec<X>::write(out, value);
  }
}

}  // namespace detail

template <class T>
void append_debug(std::string& out, const T& value) {
  out += Binding<T>::name;
  out += " {";
  bool first = true;
  table::each<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (table::kIsFlatten<decltype(f)>) {
      out += first ? " " : ", ";
      first = false;
      append_debug(out, value.*(f.member));
    } else if constexpr (!f.options.read_only) {
      out += first ? " " : ", ";
      first = false;
      out += f.name;
      out += ": ";
      detail::append_debug_value(out, value.*(f.member));
    }
  });
  out += first ? "}" : " }";
}

// debug_text()
//
// The debug text of `value` as one line.
template <class T>
std::string debug_text(const T& value) {
  std::string out;
  append_debug(out, value);
  return out;
}

}  // namespace tessaly::xml::internal
