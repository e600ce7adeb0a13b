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
#include <array>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "tessaly/types/number.h"
#include "tessaly/types/number_list.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::internal {

namespace detail {

// DebugStreamSink
//
// Where `write_debug` puts the text: a buffer of fixed size, handed on to
// the stream each time it fills and when the sink ends. Appends like a
// string; numbers and number lists are formatted straight into the
// buffer, other leaf values in one scratch string reused for all.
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
  // Inlined, so that the many appends of constant pieces copy without a
  // call.
  [[gnu::always_inline]] DebugStreamSink& operator+=(std::string_view text) {
    if (text.size() <= sizeof buffer_ - used_) {
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      append_long(text);
    }
    return *this;
  }

  // Room for `size` more bytes (at most the buffer's size), to be filled
  // and then taken with `commit`.
  char* room(std::size_t size) {
    if (sizeof buffer_ - used_ < size) flush();
    return buffer_ + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

  std::string& scratch() { return scratch_; }

 private:
  void append_long(std::string_view text) {
    flush();
    if (text.size() >= sizeof buffer_) {
      out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
      std::memcpy(buffer_, text.data(), text.size());
      used_ = text.size();
    }
  }
  void flush() {
    if (used_ > 0) out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  std::ostream& out_;
  char buffer_[16384];
  std::size_t used_ = 0;
  std::string scratch_;
};
static_assert(text::kMaxNumberLength <= 16384);

// A leaf value written by its codec.
template <class Out, class X>
void append_leaf(Out& out, const X& value) {
  if constexpr (std::is_same_v<Out, std::string>) {
    Codec<X>::write(out, value);
  } else if constexpr (std::is_same_v<X, double>) {
    out.commit(text::write_number(out.room(text::kMaxNumberLength), value));
  } else if constexpr (std::is_same_v<X, DeltaArray>) {
    // As `text::append_numbers` writes it: each run's value formatted once,
    // its text repeated for the run's further values.
    std::array<char, text::kMaxNumberLength + 1> number;
    for (std::size_t i = 0; i < value.run_count(); ++i) {
      const DeltaArray::Run run = value.run(i);
      number[0] = ' ';
      const std::string_view spaced(
          number.data(), static_cast<std::size_t>(text::write_number(number.data() + 1, run.value) -
                                                  number.data()));
      out += i == 0 ? spaced.substr(1) : spaced;
      for (std::size_t k = 1; k < run.count; ++k) out += spaced;
    }
  } else {
    std::string& text = out.scratch();
    text.clear();
    Codec<X>::write(text, value);
    out += std::string_view(text);
  }
}

// The text of `parts` joined, made at compile time: the constant pieces of
// a record's debug text go out in one append each.
template <std::string_view const&... Parts>
struct Joined {
  static constexpr auto chars = [] {
    std::array<char, (Parts.size() + ... + 0)> all{};
    std::size_t at = 0;
    ((std::copy(Parts.begin(), Parts.end(), all.begin() + at), at += Parts.size()), ...);
    return all;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

inline constexpr std::string_view kOpen = " {";
inline constexpr std::string_view kFirst = " ";
inline constexpr std::string_view kNext = ", ";
inline constexpr std::string_view kColon = ": ";

// Whether a row shows in the debug text: flattened records do, rows only
// read do not, nor rows kept among the extras (as the extras do not).
template <class D>
constexpr bool shows_row(const D& row) {
  if constexpr (table::kIsFlatten<D>) {
    return true;
  } else {
    return !row.options.read_only && !row.options.among_extras;
  }
}

// Whether row I of T's table is the first that shows.
template <class T, std::size_t I>
constexpr bool first_shown() {
  return [&]<std::size_t... J>(std::index_sequence<J...>) {
    return !(shows_row(std::get<J>(Binding<T>::fields)) || ...);
  }(std::make_index_sequence<I>{});
}

template <class T>
constexpr bool shows_any() {
  return !first_shown<T, kFieldCount<T>>();
}

// "Name {", and the separator with the XML name of row I and ": ".
template <class T>
struct RecordLabel {
  static constexpr std::string_view name = Binding<T>::name;
  static constexpr std::string_view open = Joined<name, kOpen>::text;
};
template <class T, std::size_t I>
struct RowLabel {
  static constexpr std::string_view name = std::get<I>(Binding<T>::fields).name;
  static constexpr std::string_view text =
      first_shown<T, I>() ? Joined<kFirst, name, kColon>::text : Joined<kNext, name, kColon>::text;
};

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
  out += detail::RecordLabel<T>::open;
  table::each<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (table::kIsFlatten<decltype(f)>) {
      out += detail::first_shown<T, index>() ? detail::kFirst : detail::kNext;
      append_debug(out, value.*(f.member));
    } else if constexpr (!f.options.read_only && !f.options.among_extras) {
      // Rows kept among the extras are left out, as the extras are.
      out += detail::RowLabel<T, index>::text;
      using F = std::remove_cvref_t<decltype(f)>;
      if (const auto* member = F::find(value)) {
        detail::append_debug_value(out, *member);
      } else {
        out += std::string_view("None");
      }
    }
  });
  out += std::string_view(detail::shows_any<T>() ? " }" : "}");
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
