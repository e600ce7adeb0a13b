// File: debug.h
//
// The debug text of a record with a field table, for diagnostic lines:
// the record's name, then each row's XML name and value. It is built as a
// string, or written straight into a stream: a page's text can run to
// megabytes, which a line on the standard output need not hold at once.
//
//   std::cout << "OFD.xml: " << tessaly::xml::debug_text(ofd) << '\n';
//   // OFD { @Version: "1.0", @DocType: "OFD", DocBody: DocBody { ... } }
//   std::cout << "Page: ";
//   tessaly::xml::write_debug(std::cout, page);  // the same text, no string
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::internal {

namespace detail {

// DebugStreamSink
//
// Where `write_debug` puts the text: a buffer of fixed size, handed on to
// the stream each time it fills and when the sink ends. Appends like a
// string; leaf values are formatted in one scratch string reused for all.
class DebugStreamSink {
 public:
  explicit DebugStreamSink(std::ostream& out) : out_(out) {}
  ~DebugStreamSink() { flush(); }
  DebugStreamSink(const DebugStreamSink&) = delete;
  DebugStreamSink& operator=(const DebugStreamSink&) = delete;

  DebugStreamSink& operator+=(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
    return *this;
  }
  DebugStreamSink& operator+=(std::string_view text) {
    while (!text.empty()) {
      if (used_ == sizeof buffer_) flush();
      const std::size_t n = std::min(text.size(), sizeof buffer_ - used_);
      text.copy(buffer_ + used_, n);
      used_ += n;
      text.remove_prefix(n);
    }
    return *this;
  }

  std::string& scratch() { return scratch_; }

 private:
  void flush() {
    if (used_ > 0) out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  std::ostream& out_;
  char buffer_[8192];
  std::size_t used_ = 0;
  std::string scratch_;
};

// A leaf value written by its codec.
template <class Out, class X>
void append_leaf(Out& out, const X& value) {
  if constexpr (std::is_same_v<Out, std::string>) {
    Codec<X>::write(out, value);
  } else {
    std::string& text = out.scratch();
    text.clear();
    Codec<X>::write(text, value);
    out += std::string_view(text);
  }
}

}  // namespace detail

template <class T, class Out>
void append_debug(Out& out, const T& value);

namespace detail {

template <class Out, class X>
void append_debug_value(Out& out, const X& value) {
  if constexpr (IsOptional<X>::value) {
    if (value) {
      append_debug_value(out, *value);
    } else {
      out += std::string_view("None");
    }
  } else if constexpr (IsVector<X>::value || IsArray<X>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += std::string_view(", ");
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
    std::size_t plain = 0;
    const std::string_view text = value;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::string_view escape;
      switch (text[i]) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        default: continue;
      }
      out += text.substr(plain, i - plain);
      out += escape;
      plain = i + 1;
    }
    out += text.substr(plain);
    out += '"';
  } else {
    append_leaf(out, value);
  }
}

}  // namespace detail

// append_debug()
//
// Appends the debug text of `value` to `out`: a std::string, or anything
// that appends chars and string views like one.
template <class T, class Out>
void append_debug(Out& out, const T& value) {
  out += Binding<T>::name;
  out += std::string_view(" {");
  bool first = true;
  table::each<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (table::kIsFlatten<decltype(f)>) {
      out += std::string_view(first ? " " : ", ");
      first = false;
      append_debug(out, value.*(f.member));
    } else if constexpr (!f.options.read_only && !f.options.among_extras) {
      // Rows kept among the extras are left out, as the extras are.
      out += std::string_view(first ? " " : ", ");
      first = false;
      out += f.name;
      out += std::string_view(": ");
      using F = std::remove_cvref_t<decltype(f)>;
      if (const auto* member = F::find(value)) {
        detail::append_debug_value(out, *member);
      } else {
        out += std::string_view("None");
      }
    }
  });
  out += std::string_view(first ? "}" : " }");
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

// write_debug()
//
// Writes the debug text of `value` into `out`, exactly as `debug_text`
// gives it, without holding it whole.
template <class T>
void write_debug(std::ostream& out, const T& value) {
  detail::DebugStreamSink sink(out);
  append_debug(sink, value);
}

}  // namespace tessaly::xml::internal
