// File: writer.h
//
// The generic XML writer: writes a record as an element by walking its
// field table. Attributes go into the start tag in table order, then the
// record's kept extra attributes, with the rows placed among them
// (`kAmongExtras`) where they stood; child elements and text follow in
// table order (a list's set-aside items among its items, where they stood),
// then the kept extra elements. An element without content is
// self-closing. No white space is written between elements. Internal to the
// XML binding; `xml::to_xml` (document.h) is the entry point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/internal/element.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::internal {

template <class T>
void write_record(std::string& out, std::string_view name, const T& value);

namespace detail {

// How a text value travels: as an attribute, as element text that reading
// trims, or as element text read exactly.
enum class TextForm { Attribute, Trimmed, Exact };

template <class X>
void write_text(std::string& out, const X& value, TextForm form = TextForm::Trimmed) {
  auto escape = form == TextForm::Attribute ? escape_attribute_into
                : form == TextForm::Trimmed ? escape_text_keeping_edges_into
                                            : escape_into;
  if constexpr (std::is_same_v<X, std::string>) {
    escape(out, value);
  } else {
    std::string text;
    Codec<X>::write(text, value);
    escape(out, text);
  }
}

template <class X>
void write_attribute(std::string& out, std::string_view name, const X& value) {
  out += ' ';
  out += name;
  out += "=\"";
  write_text(out, value, TextForm::Attribute);
  out += '"';
}

template <class R>
void write_attributes(std::string& out, const R& record) {
  table::each<R>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(R, index);
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (table::kIsFlatten<F>) {
      static_assert(table::kAmongExtrasCount<typename F::Value> == 0,
                    "the attributes among the extras are the record's own rows");
      write_attributes(out, record.*(F::member));
    } else if constexpr (f.is_attribute() && !f.options.read_only && !f.options.among_extras) {
      if constexpr (IsOptional<typename F::Value>::value) {
        const auto* member = F::find(record);
        if (member && *member) {
          write_attribute(out, f.xml_name(), **member);
        } else if (f.options.when_absent == WhenAbsent::WriteEmpty) {
          write_attribute(out, f.xml_name(), std::string());
        }
      } else {
        static_assert(!F::kHeld, "a row reached through a holder is optional");
        const auto& member = record.*(F::member);
        if (f.options.omit_empty && member == typename F::Value{}) return;
        write_attribute(out, f.xml_name(), member);
      }
    }
  });
}

// The record's kept extra attributes, and its rows placed among them each
// at its place (those without one after them, in table order): where a
// row's place comes up, the row is written, else the next extra.
template <class R>
void write_kept_attributes(std::string& out, const R& record) {
  const auto& extras = (record.*Binding<R>::extras).attributes();
  constexpr std::size_t kPlaced = table::kAmongExtrasCount<R>;
  if constexpr (kPlaced == 0) {
    for (const auto& [attr, text] : extras) write_attribute(out, attr, text);
  } else {
    struct Placed {
      std::uint32_t place = 0;
      std::string_view name;
      const std::string* text = nullptr;
    };
    std::array<Placed, kPlaced> placed;
    std::size_t count = 0;
    table::each<R>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(R, index);
      using F = std::remove_cvref_t<decltype(f)>;
      if constexpr (table::is_among_extras(f)) {
        static_assert(f.is_attribute(), "only an attribute stands among the extras");
        static_assert(std::is_same_v<Unwrapped<typename F::Value>, KeptText>,
                      "an attribute among the extras keeps its text and place");
        const auto* member = F::find(record);
        if (member && *member) placed[count++] = {(*member)->place, f.xml_name(), &(*member)->text};
      }
    });
    // Into place order, a few rows by insertion; the unplaced keep table
    // order.
    for (std::size_t i = 1; i < count; ++i) {
      for (std::size_t j = i; j > 0 && placed[j].place < placed[j - 1].place; --j) {
        std::swap(placed[j], placed[j - 1]);
      }
    }
    std::size_t next_placed = 0;
    std::size_t next_extra = 0;
    for (std::uint32_t at = 0; next_placed < count || next_extra < extras.size(); ++at) {
      if (next_placed < count && (placed[next_placed].place <= at || next_extra == extras.size())) {
        write_attribute(out, placed[next_placed].name, *placed[next_placed].text);
        ++next_placed;
      } else {
        write_attribute(out, extras[next_extra].first, extras[next_extra].second);
        ++next_extra;
      }
    }
  }
}

template <class V>
void write_variant(std::string& out, const V& value) {
  std::visit(
      [&](const auto& alternative) {
        write_record(out, VariantBinding<V>::names[value.value.index()], alternative);
      },
      value.value);
}

template <class X>
void write_element(std::string& out, std::string_view name, const X& value,
                   TextForm form = TextForm::Trimmed) {
  if constexpr (HasBinding<X>) {
    write_record(out, name, value);
  } else {
    out += '<';
    out += name;
    const std::size_t open = out.size();
    out += '>';
    write_text(out, value, form);
    if (out.size() == open + 1) {
      out.back() = '/';
      out += '>';
    } else {
      out += "</";
      out += name;
      out += '>';
    }
  }
}

// The items of a list, and the items set aside from it each before the
// item that stood after it (those past the end after the last).
template <class List, class WriteItem>
void write_items(std::string& out, const List& items, const std::vector<SetAside>& set_aside,
                 WriteItem write_item) {
  std::size_t next = 0;
  std::size_t position = 0;
  for (const auto& item : items) {
    for (; next < set_aside.size() && set_aside[next].place <= position; ++next) {
      out += set_aside[next].element;
    }
    write_item(item);
    ++position;
  }
  for (; next < set_aside.size(); ++next) out += set_aside[next].element;
}

template <class F, class U>
void write_present(std::string& out, const F& f, const U& value,
                   const std::vector<SetAside>& set_aside = {}) {
  const TextForm form = f.options.trim ? TextForm::Trimmed : TextForm::Exact;
  if constexpr (IsVector<U>::value) {
    using X = typename IsVector<U>::Item;
    if constexpr (HasVariantBinding<X>) {
      write_items(out, value, set_aside, [&](const X& item) { write_variant(out, item); });
    } else if (!f.options.container_item.empty()) {
      // An empty container stays, so that it reads back as an empty list.
      if (value.empty()) {
        out += '<';
        out += f.xml_name();
        out += "/>";
        return;
      }
      out += '<';
      out += f.xml_name();
      out += '>';
      for (const auto& item : value) write_element(out, f.options.container_item, item, form);
      out += "</";
      out += f.xml_name();
      out += '>';
    } else {
      write_items(out, value, set_aside,
                  [&](const X& item) { write_element(out, f.xml_name(), item, form); });
    }
  } else if constexpr (IsArray<U>::value) {
    for (const auto& item : value) write_element(out, f.xml_name(), item, form);
  } else {
    write_element(out, f.xml_name(), value, form);
  }
}

// The items set aside from the row `f` of `record`.
template <class R, class F>
const std::vector<SetAside>& set_aside_of(const R& record, const F& f) {
  static const std::vector<SetAside> none;
  if constexpr (HasExtras<R>) {
    if (f.options.set_aside_unreadable) return (record.*Binding<R>::extras).set_aside();
  }
  return none;
}

template <class R>
void write_content(std::string& out, const R& record) {
  table::each<R>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(R, index);
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (!table::kIsFlatten<F>) {
      if constexpr (!f.is_attribute() && !f.options.read_only) {
        static_assert(!F::kHeld, "a row reached through a holder is an attribute");
        const auto& member = record.*(F::member);
        using U = Unwrapped<typename F::Value>;
        constexpr bool kIsOptional = IsOptional<typename F::Value>::value;
        if constexpr (IsVector<U>::value) {
          static_assert(!f.options.set_aside_unreadable || f.options.container_item.empty(),
                        "items stand in a container or are set aside, not both");
          // What was set aside goes back even when no item read.
          const auto& set_aside = set_aside_of(record, f);
          if (!set_aside.empty()) {
            if constexpr (kIsOptional) {
              if (member) {
                write_present(out, f, *member, set_aside);
              } else {
                write_present(out, f, U{}, set_aside);
              }
            } else {
              write_present(out, f, member, set_aside);
            }
            return;
          }
        }
        if constexpr (f.is_content()) {
          if constexpr (IsVector<U>::value) {
            if constexpr (kIsOptional) {
              if (member) write_present(out, f, *member);
            } else {
              write_present(out, f, member);
            }
          } else if constexpr (kIsOptional) {
            if (member) write_text(out, *member, f.options.trim ? TextForm::Trimmed : TextForm::Exact);
          } else {
            write_text(out, member, f.options.trim ? TextForm::Trimmed : TextForm::Exact);
          }
        } else if constexpr (kIsOptional) {
          if (member) {
            write_present(out, f, *member);
          } else if (f.options.when_absent == WhenAbsent::WriteEmpty) {
            out += '<';
            out += f.xml_name();
            out += "/>";
          }
        } else {
          if (f.options.omit_empty && member == typename F::Value{}) return;
          write_present(out, f, member);
        }
      }
    }
  });
}

}  // namespace detail

// write_record()
//
// Appends `value` as an element named `name` to `out`.
template <class T>
void write_record(std::string& out, std::string_view name, const T& value) {
  out += '<';
  out += name;
  detail::write_attributes(out, value);
  if constexpr (HasExtras<T>) detail::write_kept_attributes(out, value);
  const std::size_t open = out.size();
  out += '>';
  detail::write_content(out, value);
  if constexpr (HasExtras<T>) {
    for (const auto& element : (value.*Binding<T>::extras).elements()) out += element;
  }
  if (out.size() == open + 1) {
    out.back() = '/';
    out += '>';
  } else {
    out += "</";
    out += name;
    out += '>';
  }
}

}  // namespace tessaly::xml::internal
