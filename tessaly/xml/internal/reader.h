// File: reader.h
//
// The generic XML reader: fills a record from an element by walking the
// record's field table. Internal to the XML binding; `xml::from_xml`
// (document.h) is the entry point.
//
// Rules, in short: attributes are matched by "@" and their local name,
// child elements by their local name; a field met twice fails ("duplicate
// field"), as does a list resumed after another element; a required field
// not met fails at the end tag ("missing field"); whatever the table does not
// name is kept in the record's extras (or skipped when it has none).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/limits.h"
#include "tessaly/types/number.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/internal/element.h"
#include "tessaly/xml/messages.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::internal {

using Status = Result<void, std::string>;

// ReadContext
//
// State of one part's reading that spans records.
struct ReadContext {
  // Content objects (composites, page blocks) open around the current one.
  std::size_t object_depth = 0;
  // Content objects read so far, at any depth.
  std::size_t objects = 0;
  // Numbers of number lists and tokens of path data read so far.
  std::size_t numbers = 0;
  // The items set aside so far, in document order.
  std::vector<UnreadElement> unread;
  // Where the failure being returned arose: the innermost element being read
  // (and the attribute, when one failed). Empty while nothing failed.
  pugi::xml_node failed_element;
  pugi::xml_attribute failed_attribute;
  // Where a value that needs unescaping is built before it is read: one
  // string for the whole part instead of one per value.
  std::string scratch;

  // Notes where a failure arose, unless a reader inside it already did.
  void note_failure(pugi::xml_node element, pugi::xml_attribute attribute = {}) {
    if (failed_element) return;
    failed_element = element;
    failed_attribute = attribute;
  }
};

template <class T>
Status read_record(Element element, T& out, ReadContext& ctx);

namespace detail {

// Whether the part has gone past the objects or numbers it may hold.
inline bool past_caps(const ReadContext& ctx) {
  return ctx.objects > limits::kMaxPartObjects || ctx.numbers > limits::kMaxPartNumbers;
}

// Adds `count` numbers to the part's; fails once they are past the cap.
inline Status add_numbers(ReadContext& ctx, std::size_t count) {
  ctx.numbers += count;
  if (ctx.numbers > limits::kMaxPartNumbers) {
    return std::unexpected(message::too_many_numbers(limits::kMaxPartNumbers));
  }
  return {};
}

// Counts the numbers a value read with a codec holds: the items of a
// number list (its groups expanded) and the tokens of path data, which the
// renderer holds one by one. Path data is counted before it is read.
template <class X>
Status count_text_numbers(std::string_view text, const FieldOptions& options, ReadContext& ctx) {
  if constexpr (std::is_same_v<X, std::string>) {
    if (options.path_data) return add_numbers(ctx, text::count_white_space_tokens(text));
  }
  return {};
}
template <class X>
Status count_value_numbers(const X& value, ReadContext& ctx) {
  if constexpr (requires { Codec<X>::numbers(value); }) {
    return add_numbers(ctx, Codec<X>::numbers(value));
  }
  return {};
}

template <class X>
std::expected<X, std::string> read_leaf(std::string_view text, const FieldOptions& options,
                                        ReadContext& ctx) {
  if (auto counted = count_text_numbers<X>(text, options, ctx); !counted) {
    return std::unexpected(std::move(counted.error()));
  }
  auto value = Codec<X>::read(text);
  if (!value) return value;
  if (auto counted = count_value_numbers(*value, ctx); !counted) {
    return std::unexpected(std::move(counted.error()));
  }
  return value;
}

template <class X>
std::expected<X, std::string> read_value(Element element, const FieldOptions& options,
                                         ReadContext& ctx) {
  if constexpr (HasBinding<X>) {
    X value{};
    if (auto status = read_record(element, value, ctx); !status) {
      return std::unexpected(std::move(status.error()));
    }
    return value;
  } else {
    static_assert(HasCodec<X>, "a field's value needs a Binding or a Codec");
    auto text = element_text(element, options.trim, ctx.scratch);
    if (!text) {
      ctx.note_failure(element.node());
      return std::unexpected(std::move(text.error()));
    }
    auto value = read_leaf<X>(text->value_or(std::string_view{}), options, ctx);
    if (!value) ctx.note_failure(element.node());
    return value;
  }
}

// Reads the alternative `index` of variant record V from `element` into a
// new last item of `list`, in place; the item is taken off again when the
// reading fails. The new item already holds its first alternative, which
// is read into as it stands rather than made a second time.
template <class V>
Status read_variant_into(std::vector<V>& list, std::size_t index, Element element,
                         ReadContext& ctx) {
  using Variant = decltype(V::value);
  V& item = list.emplace_back();
  Status status = std::unexpected(std::string());
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((I == index ? (status = read_record(element,
                                               item.value.index() == I
                                                   ? std::get<I>(item.value)
                                                   : item.value.template emplace<I>(),
                                               ctx),
                          true)
                       : false) ||
           ...);
  }(std::make_index_sequence<std::variant_size_v<Variant>>{});
  if (!status) list.pop_back();
  return status;
}

// The element siblings from `node` on, itself included: room to reserve
// for a list whose items follow one another.
inline std::size_t elements_from(pugi::xml_node node) {
  std::size_t count = 0;
  for (; node; node = node.next_sibling()) count += node.type() == pugi::node_element;
  return count;
}

template <class V>
std::size_t variant_index(std::string_view name) {
  const auto& names = VariantBinding<V>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return table::npos;
}

template <class T>
class RecordReader {
 public:
  RecordReader(T& out, ReadContext& ctx) : out_(out), ctx_(ctx) {}

  Status run(Element element) {
    for (pugi::xml_attribute attr = element.node().first_attribute(); attr;
         attr = attr.next_attribute()) {
      if (auto status = on_attribute(element, attr); !status) {
        ctx_.note_failure(element.node(), attr);
        return status;
      }
    }
    if constexpr (table::kContentKind<T> == table::ContentKind::Text) {
      if (auto status = read_text_content(element); !status) return status;
    } else {
      for (pugi::xml_node child = element.node().first_child(); child;
           child = child.next_sibling()) {
        Status status;
        if (child.type() == pugi::node_element) {
          status = on_element(Element(child));
          if (!status) ctx_.note_failure(child);
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
          status = on_text(child);
        }
        if (!status) return status;
      }
    }
    if (auto status = close_run(); !status) return status;
    if (auto status = check_required(); !status) return status;
    if constexpr (HasFinish<T>) return Binding<T>::finish(out_);
    return {};
  }

 private:
  static constexpr std::size_t kOwn = kFieldCount<T>;

  Status on_attribute(Element element, pugi::xml_attribute attr) {
    const std::string_view full = attr.name();
    // pugixml accepts a repeated attribute; XML does not.
    for (pugi::xml_attribute prev = element.node().first_attribute(); prev != attr;
         prev = prev.next_attribute()) {
      if (std::strcmp(prev.name(), attr.name()) == 0) {
        return std::unexpected("duplicate attribute `" + std::string(full) + "`");
      }
    }
    if (is_namespace_attribute(full)) return {};
    auto value = unescape(attr.value(), ctx_.scratch);
    if (!value) return std::unexpected(std::move(value.error()));
    const std::string_view local = local_part(full);

    Status status;
    bool matched = table::any<T>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(T, index);
      if constexpr (table::kIsFlatten<decltype(f)>) {
        return false;
      } else if constexpr (!f.is_attribute()) {
        return false;
      } else {
        if (f.xml_name() != local) return false;
        status = set_attribute(f, index, out_, *value);
        return true;
      }
    });
    if (!matched) {
      table::each<T>([&](auto outer) {
        constexpr auto& f = TESSALY_ROW(T, outer);
        if constexpr (table::kIsFlatten<decltype(f)>) {
          using Inner = typename std::remove_cvref_t<decltype(f)>::Value;
          auto& inner = out_.*(f.member);
          matched = matched || table::any<Inner>([&](auto index) {
            constexpr auto& g = TESSALY_ROW(Inner, index);
            if constexpr (table::kIsFlatten<decltype(g)>) {
              return false;
            } else if constexpr (!g.is_attribute()) {
              return false;
            } else {
              if (g.xml_name() != local) return false;
              status = set_attribute(g, kOwn + index, inner, *value);
              return true;
            }
          });
        }
      });
    }
    if (!matched) {
      if constexpr (HasExtras<T>) {
        (out_.*Binding<T>::extras).attributes().emplace_back(std::string(full), std::string(*value));
        ++kept_;
      }
    }
    return status;
  }

  template <class F, class R>
  Status set_attribute(const F& f, std::size_t index, R& record, std::string_view value) {
    if (seen_[index]) return std::unexpected(message::duplicate_field(f.name));
    seen_[index] = true;
    using U = Unwrapped<typename F::Value>;
    static_assert(HasCodec<U>, "an attribute's value needs a Codec");
    auto read = read_leaf<U>(value, f.options, ctx_);
    if (!read) return std::unexpected(std::move(read.error()));
    auto& member = F::make(record);
    table::assign(member, std::move(*read));
    if constexpr (std::is_same_v<U, KeptText>) {
      static_assert(HasExtras<T>, "an attribute among the extras needs a record with extras");
      table::ensure(member).place = kept_++;
    }
    return {};
  }

  Status read_text_content(Element element) {
    bool text_before = false;
    for (pugi::xml_node child = element.node().first_child(); child;
         child = child.next_sibling()) {
      if (child.type() == pugi::node_cdata ||
          (child.type() == pugi::node_pcdata && !trim_ascii(child.value()).empty())) {
        text_before = true;
      } else if (child.type() == pugi::node_element) {
        constexpr auto& f = std::get<table::kContentIndex<T>>(Binding<T>::fields);
        return std::unexpected(text_before ? message::duplicate_field(f.name)
                                           : message::unexpected_element(child.name()));
      }
    }
    constexpr auto& f = std::get<table::kContentIndex<T>>(Binding<T>::fields);
    auto text = element_text(element, f.options.trim, ctx_.scratch);
    if (!text) return std::unexpected(std::move(text.error()));
    if (!text->has_value()) return {};
    using U = Unwrapped<typename std::remove_cvref_t<decltype(f)>::Value>;
    auto value = read_leaf<U>(**text, f.options, ctx_);
    if (!value) return std::unexpected(std::move(value.error()));
    seen_[table::kContentIndex<T>] = true;
    table::assign(out_.*(f.member), std::move(*value));
    return {};
  }

  Status on_text(pugi::xml_node node) {
    if constexpr (table::kContentKind<T> == table::ContentKind::Variants) {
      if (node.type() == pugi::node_cdata || !trim_ascii(node.value()).empty()) {
        return variant_text_error();
      }
    }
    return {};
  }

  Status variant_text_error() {
    if constexpr (table::kContentKind<T> == table::ContentKind::Variants) {
      using List = Unwrapped<typename table::FieldAt<T, table::kContentIndex<T>>::Value>;
      using Item = typename IsVector<List>::Item;
      return std::unexpected(message::unknown_variant("$text", VariantBinding<Item>::names));
    }
    return {};
  }

  Status on_element(Element child) {
    const std::string_view local = child.local_name();
    Status status;
    const bool handled = table::any<T>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(T, index);
      if constexpr (table::kIsFlatten<decltype(f)>) {
        return false;
      } else if constexpr (!f.is_element()) {
        return false;
      } else {
        if (f.xml_name() != local) return false;
        if (f.options.shape == Shape::TextOnly &&
            (child.has_attributes() || child.has_child_elements())) {
          return false;
        }
        status = on_field_element(f, index, child);
        return true;
      }
    });
    if (handled) return status;

    if constexpr (table::kContentKind<T> == table::ContentKind::Variants) {
      constexpr std::size_t index = table::kContentIndex<T>;
      constexpr auto& f = std::get<index>(Binding<T>::fields);
      using List = Unwrapped<typename std::remove_cvref_t<decltype(f)>::Value>;
      using Item = typename IsVector<List>::Item;
      const std::size_t alternative = variant_index<Item>(local);
      if (alternative == table::npos) {
        std::string unknown = message::unknown_variant(local, VariantBinding<Item>::names);
        if (f.options.set_aside_unreadable) return set_aside(child, std::move(unknown), index);
        return std::unexpected(std::move(unknown));
      }
      if (open_ != index) {
        if (seen_[index]) return std::unexpected(message::duplicate_field(f.name));
        if (auto closed = close_run(); !closed) return closed;
        seen_[index] = true;
        open_ = index;
        auto& list = table::ensure(out_.*(f.member));
        list.reserve(list.size() + elements_from(child.node()));
      }
      if (ctx_.object_depth >= limits::kMaxObjectNesting) {
        std::string too_deep = message::nesting_too_deep(limits::kMaxObjectNesting);
        if (f.options.set_aside_unreadable) return set_aside(child, std::move(too_deep), index);
        return std::unexpected(std::move(too_deep));
      }
      if (++ctx_.objects > limits::kMaxPartObjects) {
        return std::unexpected(message::too_many_objects(limits::kMaxPartObjects));
      }
      ++ctx_.object_depth;
      Status read = read_variant_into(table::ensure(out_.*(f.member)), alternative, child, ctx_);
      --ctx_.object_depth;
      // A part past its caps fails whole: setting objects aside would only
      // go on paying for them.
      if (!read && f.options.set_aside_unreadable && !past_caps(ctx_)) {
        return set_aside(child, std::move(read.error()), index);
      }
      return read;
    } else {
      if (auto closed = close_run(); !closed) return closed;
      if constexpr (HasExtras<T>) {
        auto xml = canonical_xml(child);
        if (!xml) return std::unexpected(std::move(xml.error()));
        (out_.*Binding<T>::extras).elements().push_back(std::move(*xml));
      }
      return {};
    }
  }

  template <class F>
  Status on_field_element(const F& f, std::size_t index, Element child) {
    static_assert(!F::kHeld, "a row reached through a holder is an attribute");
    using U = Unwrapped<typename F::Value>;
    auto& member = out_.*(F::member);
    if constexpr (IsVector<U>::value) {
      using X = typename IsVector<U>::Item;
      if (!f.options.container_item.empty() && !child.has_attributes() && !child.has_own_text()) {
        if (seen_[index]) return std::unexpected(message::duplicate_field(f.name));
        if (auto closed = close_run(); !closed) return closed;
        seen_[index] = true;
        auto& list = table::ensure(member);
        for (pugi::xml_node item = child.node().first_child(); item; item = item.next_sibling()) {
          if (item.type() != pugi::node_element ||
              local_part(item.name()) != f.options.container_item) {
            continue;
          }
          auto value = read_value<X>(Element(item), f.options, ctx_);
          if (!value) return std::unexpected(std::move(value.error()));
          list.push_back(std::move(*value));
        }
        return {};
      }
      if (open_ != index) {
        if (seen_[index] && !f.options.merge) {
          // An item already set aside is written back after the list, so a
          // part we wrote ourselves must still read: one that does not read
          // here is set aside again wherever it stands.
          if constexpr (HasBinding<X> && HasExtras<T>) {
            if (f.options.set_aside_unreadable && !past_caps(ctx_)) {
              auto value = read_value<X>(child, f.options, ctx_);
              if (!value && !past_caps(ctx_)) {
                return set_aside(child, std::move(value.error()), index);
              }
            }
          }
          return std::unexpected(message::duplicate_field(f.name));
        }
        if (auto closed = close_run(); !closed) return closed;
        seen_[index] = true;
        open_ = index;
      }
      auto& list = table::ensure(member);
      if constexpr (HasBinding<X>) {
        // Read in place: an item of a record type is never moved whole.
        Status read = read_record(child, list.emplace_back(), ctx_);
        if (read) return {};
        list.pop_back();
        if constexpr (HasExtras<T>) {
          // A part past its caps fails whole: setting items aside would
          // only go on paying for them.
          if (f.options.set_aside_unreadable && !past_caps(ctx_)) {
            return set_aside(child, std::move(read.error()), index);
          }
        }
        return read;
      } else {
        auto value = read_value<X>(child, f.options, ctx_);
        if (!value) return std::unexpected(std::move(value.error()));
        list.push_back(std::move(*value));
        return {};
      }
    } else if constexpr (IsArray<U>::value) {
      using X = typename IsArray<U>::Item;
      if (open_ != index) {
        if (seen_[index]) return std::unexpected(message::duplicate_field(f.name));
        if (auto closed = close_run(); !closed) return closed;
        seen_[index] = true;
        open_ = index;
        open_count_ = 0;
      }
      if (open_count_ == IsArray<U>::size) return std::unexpected(message::duplicate_field(f.name));
      auto value = read_value<X>(child, f.options, ctx_);
      if (!value) return std::unexpected(std::move(value.error()));
      table::ensure(member)[open_count_++] = std::move(*value);
      return {};
    } else {
      if (auto closed = close_run(); !closed) return closed;
      if (seen_[index]) {
        if constexpr (HasBinding<U> && requires(U& a, U&& b) { merge_into(a, std::move(b)); }) {
          if (f.options.merge) {
            auto value = read_value<U>(child, f.options, ctx_);
            if (!value) return std::unexpected(std::move(value.error()));
            merge_into(table::ensure(member), std::move(*value));
            return {};
          }
        }
        return std::unexpected(message::duplicate_field(f.name));
      }
      seen_[index] = true;
      auto value = read_value<U>(child, f.options, ctx_);
      if (!value) return std::unexpected(std::move(value.error()));
      table::assign(member, std::move(*value));
      return {};
    }
  }

  // The items row `index` has read so far.
  std::size_t items_read(std::size_t index) const {
    std::size_t count = 0;
    table::each<T>([&](auto row) {
      constexpr auto& f = TESSALY_ROW(T, row);
      if constexpr (!table::kIsFlatten<decltype(f)>) {
        using V = typename std::remove_cvref_t<decltype(f)>::Value;
        if constexpr (IsVector<Unwrapped<V>>::value && !std::remove_cvref_t<decltype(f)>::kHeld) {
          if (row == index) {
            const auto& member = out_.*(f.member);
            if constexpr (IsOptional<V>::value) {
              count = member ? member->size() : 0;
            } else {
              count = member.size();
            }
          }
        }
      }
    });
    return count;
  }

  // Keeps an item of row `index` that did not read in the extras, at its
  // place among the row's items, and notes it.
  Status set_aside(Element child, std::string reason, std::size_t index) {
    // The item's failure stops nothing.
    ctx_.failed_element = pugi::xml_node();
    ctx_.failed_attribute = pugi::xml_attribute();
    if constexpr (HasExtras<T>) {
      auto xml = canonical_xml(child);
      if (!xml) return std::unexpected(std::move(xml.error()));
      (out_.*Binding<T>::extras)
          .set_aside()
          .push_back(SetAside{std::move(*xml), static_cast<std::uint32_t>(items_read(index))});
    }
    const pugi::xml_attribute id = child.node().attribute("ID");
    ctx_.unread.push_back(UnreadElement{std::string(child.local_name()),
                                        id ? std::string(id.value()) : std::string(),
                                        std::move(reason)});
    return {};
  }

  // Ends the open run of list items; a fixed-length list must be complete.
  Status close_run() {
    if (open_ == table::npos) return {};
    Status status;
    table::each<T>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(T, index);
      if constexpr (!table::kIsFlatten<decltype(f)>) {
        using U = Unwrapped<typename std::remove_cvref_t<decltype(f)>::Value>;
        if constexpr (IsArray<U>::value) {
          if (index == open_ && open_count_ != IsArray<U>::size) {
            status = std::unexpected(message::invalid_length(
                open_count_, "an array of length " + std::to_string(IsArray<U>::size)));
          }
        }
      }
    });
    open_ = table::npos;
    open_count_ = 0;
    return status;
  }

  Status check_required() {
    std::string missing;
    table::any<T>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(T, index);
      if constexpr (!table::kIsFlatten<decltype(f)>) {
        if (f.options.presence == Presence::Required && !seen_[index]) {
          missing = message::missing_field(f.name);
          return true;
        }
      }
      return false;
    });
    if (missing.empty()) {
      table::each<T>([&](auto outer) {
        constexpr auto& f = TESSALY_ROW(T, outer);
        if constexpr (table::kIsFlatten<decltype(f)>) {
          using Inner = typename std::remove_cvref_t<decltype(f)>::Value;
          table::any<Inner>([&](auto index) {
            constexpr auto& g = TESSALY_ROW(Inner, index);
            if constexpr (!table::kIsFlatten<decltype(g)>) {
              if (missing.empty() && g.options.presence == Presence::Required &&
                  !seen_[kOwn + index]) {
                missing = message::missing_field(g.name);
                return true;
              }
            }
            return false;
          });
        }
      });
    }
    if (!missing.empty()) return std::unexpected(std::move(missing));
    return {};
  }

  T& out_;
  ReadContext& ctx_;
  // Attributes so far kept in the extras or in rows placed among them.
  std::uint32_t kept_ = 0;
  std::bitset<64> seen_;
  std::size_t open_ = table::npos;
  std::size_t open_count_ = 0;
};

}  // namespace detail

// read_record()
//
// Fills `out` from `element` by the rules above; `out` should start as a
// default-constructed record. On failure the message says why.
template <class T>
Status read_record(Element element, T& out, ReadContext& ctx) {
  static_assert(kFieldCount<T> <= 32, "field tables hold at most 32 rows");
  Status status = detail::RecordReader<T>(out, ctx).run(element);
  if (!status) ctx.note_failure(element.node());
  return status;
}

}  // namespace tessaly::xml::internal
