// File: binding.h
//
// Field tables: how a record of the model is laid out in OFD XML. One table
// per record serves XML reading, XML writing and JSON reading.
//
//   template <>
//   struct tessaly::xml::Binding<Signature> {
//     static constexpr std::string_view name = "Signature";
//     static constexpr auto fields = std::tuple{
//         field<&Signature::id>("@ID"),
//         field<&Signature::base_loc>("@BaseLoc", kOptional),
//     };
//     static constexpr auto extras = &Signature::extras;  // optional
//   };
//
// An XML name beginning with "@" is an attribute, "$value" is the element's
// content (its text, or its child elements when the field is a variant list),
// any other name is a child element. A row may reach its member through an
// out-of-line holder of rarely written attributes
// (`field<&TextObject::look, &TextLook::hscale>("@HScale", kOptional)`).
// The value form follows from the member's type:
//   - a type with a `Codec` (text, numbers, booleans, enumerations with
//     `EnumNames`, matrices, number lists): a text value;
//   - a type with a `Binding`: a record, read from and written as an element;
//   - a type with a `VariantBinding`: a choice of records named by element;
//   - std::vector<X>: one element per item (a variant list under "$value");
//   - std::array<X, N>: exactly N consecutive elements;
//   - std::optional<X>: X, absent when not in the XML.
// The field order is the order of attributes and of child elements on write,
// except for attributes placed among the extras (`kAmongExtras`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tessaly/xml/extras.h"

namespace tessaly::xml {

// Presence
//
// What reading does when a field's attribute or element is not there.
enum class Presence : std::uint8_t {
  Required,   // the part fails with "missing field `name`"
  Optional,   // the value stays absent (std::optional) or untouched
  Defaulted,  // the value keeps its default (an empty list, usually)
};

// WhenAbsent
//
// What writing does for an absent optional value.
enum class WhenAbsent : std::uint8_t {
  Omit,        // nothing is written
  WriteEmpty,  // an empty attribute or a self-closing element
};

// Shape
//
// Which elements a child-element field accepts, so that two fields can share
// an element name and tell the element's forms apart.
enum class Shape : std::uint8_t {
  Any,       // every element of the field's name
  TextOnly,  // only an element without attributes and child elements
};

struct FieldOptions {
  Presence presence = Presence::Required;
  WhenAbsent when_absent = WhenAbsent::Omit;
  Shape shape = Shape::Any;
  // Element text is trimmed of ASCII white space and white space alone is no
  // text; false keeps the text exactly (text runs, where spaces are content).
  bool trim = true;
  // A second element of a record field is merged into the first with
  // `merge_into(first, second)` instead of failing as a duplicate. For a
  // list: items standing apart, with other elements between them, still
  // form one list in document order.
  bool merge = false;
  // Read but never written (a second, older form of another field).
  bool read_only = false;
  // Not written while the value equals its type's default (an empty text, a
  // zero), so a value that real files leave out stays out.
  bool omit_empty = false;
  // For a list: its items may also stand in one container element of the
  // field's name, each item an element of this name. The container form is
  // what gets written. An element is taken as the container when it has no
  // attributes and no text of its own.
  std::string_view container_item = {};
  // Path data: its tokens count against the numbers one part may hold.
  bool path_data = false;
  // An attribute that records once kept among their extras, and that is
  // still handled as one of them: written among the record's extra
  // attributes where it stood when read (one set in memory after them),
  // its text exactly as read, and passed over by JSON reading and the
  // debug text. So naming it changes neither what a save writes nor the
  // diagnostic lines. The value is a `KeptText` (extras.h), which holds
  // the place.
  bool among_extras = false;
  // For a list of records or variants: an item that does not read (in a
  // variant list, also an element that names no variant) is set aside
  // instead of failing the part. Its element is kept in the record's extras
  // with its place among the items (`Extras::set_aside`), so a save writes
  // it back where it stood, and the reading notes it (`ReadContext::unread`).
  // A part past its caps still fails whole. At most one row of a record.
  bool set_aside_unreadable = false;
};

inline constexpr FieldOptions kRequired{};
inline constexpr FieldOptions kOptional{.presence = Presence::Optional};
inline constexpr FieldOptions kWrittenEmpty{.presence = Presence::Optional,
                                            .when_absent = WhenAbsent::WriteEmpty};
inline constexpr FieldOptions kDefaulted{.presence = Presence::Defaulted};
// Required by the standard but left out by some producers: read when there,
// written only when not empty.
inline constexpr FieldOptions kLenient{.presence = Presence::Defaulted, .omit_empty = true};
inline constexpr FieldOptions kPathData{.path_data = true};
inline constexpr FieldOptions kAmongExtras{.presence = Presence::Optional, .among_extras = true};

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};

template <auto Member, auto Inner>
struct RowValue {
  using type = typename MemberTraits<decltype(Inner)>::Value;
};
template <auto Member>
struct RowValue<Member, nullptr> {
  using type = typename MemberTraits<decltype(Member)>::Value;
};

// Field<Member, Inner>
//
// One row of a field table: the member it fills, its XML name and its
// options. With `Inner`, the row's member is `Inner` of the record that
// `Member` holds out of line (an `OutOfLine`): the holder is made when the
// row's value is read, and an absent holder holds an absent value, so rows
// of attributes few elements carry can share one pointer of the record.
// Such a row is an attribute and its value optional.
template <auto Member, auto Inner = nullptr>
struct Field {
  using Record = typename MemberTraits<decltype(Member)>::Class;
  using Value = typename RowValue<Member, Inner>::type;
  static constexpr auto member = Member;
  static constexpr bool kHeld = !std::is_same_v<decltype(Inner), std::nullptr_t>;

  std::string_view name;
  FieldOptions options;

  constexpr bool is_attribute() const { return !name.empty() && name.front() == '@'; }
  constexpr bool is_content() const { return name == "$value"; }
  constexpr bool is_element() const { return !is_attribute() && !is_content(); }
  // The attribute or element name as it stands in XML.
  constexpr std::string_view xml_name() const { return is_attribute() ? name.substr(1) : name; }

  // The row's value in `record`; null while its holder is absent.
  static const Value* find(const Record& record) {
    if constexpr (kHeld) {
      const auto& holder = record.*Member;
      return holder ? &((*holder).*Inner) : nullptr;
    } else {
      return &(record.*Member);
    }
  }
  static Value* find(Record& record) {
    return const_cast<Value*>(find(static_cast<const Record&>(record)));
  }
  // The row's value in `record`, its holder made first when absent.
  static Value& make(Record& record) {
    if constexpr (kHeld) {
      auto& holder = record.*Member;
      if (!holder) holder.emplace();
      return (*holder).*Inner;
    } else {
      return record.*Member;
    }
  }
};

template <auto Member, auto Inner = nullptr>
constexpr Field<Member, Inner> field(std::string_view name, FieldOptions options = {}) {
  return {name, options};
}

// Flatten<Member>
//
// A record whose attribute fields stand on the enclosing element (the font
// of a text object). Its fields are matched after the enclosing record's own
// and its required fields are checked after them.
template <auto Member>
struct Flatten {
  using Record = typename MemberTraits<decltype(Member)>::Class;
  using Value = typename MemberTraits<decltype(Member)>::Value;
  static constexpr auto member = Member;
};

template <auto Member>
constexpr Flatten<Member> flatten() {
  return {};
}

// Binding<T>: the field table of record T (specialised per record).
template <class T>
struct Binding;

// Codec<T>: reading and writing a value that is text in XML. Specialisations
// give `static std::expected<T, std::string> read(std::string_view)` and
// `static void write(std::string& out, const T&)` (unescaped text).
template <class T>
struct Codec;

// EnumNames<E>: the names of an enumeration's values, in value order
// (`static constexpr std::array<std::string_view, N> names`). Enumerations
// with names have a Codec that compares names exactly.
template <class E>
struct EnumNames;

// VariantBinding<V>: a choice of records named by element name. Gives
// `names` (one per alternative, in the order of `V::value`'s std::variant).
template <class V>
struct VariantBinding;

template <class T>
concept HasBinding = requires { Binding<T>::fields; };
template <class T>
concept HasCodec = requires(std::string_view text, std::string& out, const T& value) {
  { Codec<T>::read(text) } -> std::same_as<std::expected<T, std::string>>;
  Codec<T>::write(out, value);
};
template <class T>
concept HasVariantBinding = requires { VariantBinding<T>::names; };
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// A holder that reads and writes like std::optional (a copy-on-write value).
template <class T>
concept OptionalLike = requires { typename T::optional_value_type; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};
template <OptionalLike T>
struct IsOptional<T> : std::true_type {
  using Inner = typename T::optional_value_type;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {
  using Item = T;
  static constexpr std::size_t size = N;
};

// The value a field holds once std::optional is taken off.
template <class T>
struct UnwrapOptional {
  using type = T;
};
template <class T>
struct UnwrapOptional<std::optional<T>> {
  using type = T;
};
template <OptionalLike T>
struct UnwrapOptional<T> {
  using type = typename T::optional_value_type;
};
template <class T>
using Unwrapped = typename UnwrapOptional<T>::type;

template <class T>
concept HasExtras = requires { Binding<T>::extras; };
template <class T>
concept HasFinish = requires(T& value) {
  { Binding<T>::finish(value) } -> std::same_as<std::expected<void, std::string>>;
};

// The number of fields in record T's table (flattened records count once).
template <class T>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(Binding<T>::fields)>;

}  // namespace tessaly::xml
