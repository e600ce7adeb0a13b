// File: codecs.h
//
// Codecs of the plain value forms: text, kept attribute text, 64-bit
// floats, unsigned integers, booleans and named enumerations. Value types
// with a grammar of their own (matrices, number lists) have their codecs
// beside their bindings.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "tessaly/types/number.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/extras.h"
#include "tessaly/xml/messages.h"

namespace tessaly::xml {

template <>
struct Codec<std::string> {
  static std::expected<std::string, std::string> read(std::string_view text) {
    return std::string(text);
  }
  static void write(std::string& out, const std::string& value) { out += value; }
};

// An attribute kept among the extras reads as its text; the reader gives
// it its place.
template <>
struct Codec<KeptText> {
  static std::expected<KeptText, std::string> read(std::string_view text) {
    return KeptText{std::string(text)};
  }
  static void write(std::string& out, const KeptText& value) { out += value.text; }
};

template <>
struct Codec<double> {
  static std::expected<double, std::string> read(std::string_view text) {
    return text::parse_number(text);
  }
  static void write(std::string& out, double value) { text::append_number(out, value); }
};

template <>
struct Codec<std::uint32_t> {
  static std::expected<std::uint32_t, std::string> read(std::string_view text) {
    return text::parse_unsigned<std::uint32_t>(text);
  }
  static void write(std::string& out, std::uint32_t value) { out += std::to_string(value); }
};

template <>
struct Codec<std::uint64_t> {
  static std::expected<std::uint64_t, std::string> read(std::string_view text) {
    return text::parse_unsigned<std::uint64_t>(text);
  }
  static void write(std::string& out, std::uint64_t value) { out += std::to_string(value); }
};

// Booleans: the word forms producers use; anything else (the empty text
// included) fails with "Invalid boolean value '…'".
template <>
struct Codec<bool> {
  static std::expected<bool, std::string> read(std::string_view text) {
    for (std::string_view yes : {"true", "True", "TRUE", "yes", "Yes", "YES", "1", "t", "y"}) {
      if (text == yes) return true;
    }
    for (std::string_view no : {"false", "False", "FALSE", "no", "No", "NO", "0", "f", "n"}) {
      if (text == no) return false;
    }
    return std::unexpected(message::invalid_boolean(text));
  }
  static void write(std::string& out, bool value) { out += value ? "true" : "false"; }
};

// Enumerations with `EnumNames`: the exact name of the value.
template <NamedEnum E>
struct Codec<E> {
  static std::expected<E, std::string> read(std::string_view text) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) return static_cast<E>(i);
    }
    return std::unexpected(message::unknown_variant(text, names));
  }
  static void write(std::string& out, E value) {
    const auto& names = EnumNames<E>::names;
    const auto index = static_cast<std::size_t>(value);
    if (index < names.size()) out += names[index];
  }
};

// name_of()
//
// The name of an enumeration value, as written.
template <NamedEnum E>
std::string_view name_of(E value) {
  const auto& names = EnumNames<E>::names;
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::string_view{};
}

}  // namespace tessaly::xml
