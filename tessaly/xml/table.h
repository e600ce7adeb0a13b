// File: table.h
//
// Compile-time walks over a record's field table, shared by the XML reader,
// the XML writer and the JSON reader. Internal to the XML binding.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tessaly/xml/binding.h"

namespace tessaly::xml::table {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

template <class D>
struct IsFlatten : std::false_type {};
template <auto M>
struct IsFlatten<Flatten<M>> : std::true_type {};
template <class D>
inline constexpr bool kIsFlatten = IsFlatten<std::remove_cvref_t<D>>::value;

template <class T>
using Fields = std::remove_cvref_t<decltype(Binding<T>::fields)>;

template <class T, std::size_t I>
using FieldAt = std::tuple_element_t<I, Fields<T>>;

// row<T, I>: the I-th row of T's table, usable in `if constexpr`.
template <class T, std::size_t I>
inline constexpr const auto& row = std::get<I>(Binding<T>::fields);

// The row type at a compile-time index passed as std::integral_constant.
#define TESSALY_ROW(T, index) ::tessaly::xml::table::row<T, decltype(index)::value>

// any(f): calls f(index) for each row in order until one returns true; the
// index is a std::integral_constant, so `TESSALY_ROW(T, index)` is constant.
template <class T, class F>
constexpr bool any(F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (f(std::integral_constant<std::size_t, I>{}) || ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
}

// each(f): calls f(index) for every row in order.
template <class T, class F>
constexpr void each(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
}

template <class D>
constexpr bool is_content_row(const D& row) {
  if constexpr (IsFlatten<D>::value) {
    return false;
  } else {
    return row.is_content();
  }
}

// The index of the "$value" row, or npos.
template <class T>
constexpr std::size_t content_index() {
  std::size_t found = npos;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((is_content_row(std::get<I>(Binding<T>::fields)) ? (found = I, 0) : 0), ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
  return found;
}

template <class T>
inline constexpr std::size_t kContentIndex = content_index<T>();

template <class D>
constexpr bool is_among_extras(const D& row) {
  if constexpr (IsFlatten<D>::value) {
    return false;
  } else {
    return row.options.among_extras;
  }
}

// How many rows of T are written among its extras.
template <class T>
constexpr std::size_t among_extras_count() {
  std::size_t count = 0;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((count += is_among_extras(std::get<I>(Binding<T>::fields)) ? 1 : 0), ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
  return count;
}

template <class T>
inline constexpr std::size_t kAmongExtrasCount = among_extras_count<T>();

// The place of child element `name` in T's `child_order`, or npos (also
// for a record without one).
template <class T>
constexpr std::size_t child_rank(std::string_view name) {
  if constexpr (HasChildOrder<T>) {
    for (std::size_t i = 0; i < Binding<T>::child_order.size(); ++i) {
      if (Binding<T>::child_order[i] == name) return i;
    }
  }
  return npos;
}

template <class V>
struct IsVariantList : std::false_type {};
template <class X, class A>
struct IsVariantList<std::vector<X, A>> : std::bool_constant<HasVariantBinding<X>> {};

// What the "$value" row of T holds: nothing, text, or a list of variants.
enum class ContentKind { None, Text, Variants };

template <class T>
constexpr ContentKind content_kind() {
  if constexpr (kContentIndex<T> == npos) {
    return ContentKind::None;
  } else {
    using Value = Unwrapped<typename FieldAt<T, kContentIndex<T>>::Value>;
    return IsVariantList<Value>::value ? ContentKind::Variants : ContentKind::Text;
  }
}

template <class T>
inline constexpr ContentKind kContentKind = content_kind<T>();

// Stores a read value into a member that may be optional.
template <class Member, class Value>
void assign(Member& member, Value&& value) {
  member = std::forward<Value>(value);
}

// The list inside a member that may be optional (created when absent).
template <class Member>
auto& ensure(Member& member) {
  if constexpr (IsOptional<Member>::value) {
    if (!member) member.emplace();
    return *member;
  } else {
    return member;
  }
}

}  // namespace tessaly::xml::table
