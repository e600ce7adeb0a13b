// File: messages.h
//
// The reader's messages, in one place: every binding failure that names a
// field, a variant or a value is one of these texts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tessaly::xml::message {

// "missing field `name`"
std::string missing_field(std::string_view name);
// "duplicate field `name`"
std::string duplicate_field(std::string_view name);
// "unknown variant `found`, expected `a`" / "… `a` or `b`" / "… one of `a`, `b`, `c`"
std::string unknown_variant(std::string_view found, std::span<const std::string_view> expected);
// "Invalid boolean value 'text'"
std::string invalid_boolean(std::string_view text);
// "invalid type: found, expected what"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid length n, expected what"
std::string invalid_length(std::size_t length, std::string_view expected);
// A child element stands where only text may.
std::string unexpected_element(std::string_view name);
// Text stands among the elements of a list of records.
std::string unexpected_text();
// Element or object nesting deeper than the reader allows.
std::string nesting_too_deep(std::size_t limit);
// A part holds more elements, content objects or numbers than the reader
// allows.
std::string too_many_elements(std::size_t limit);
std::string too_many_objects(std::size_t limit);
std::string too_many_numbers(std::size_t limit);

}  // namespace tessaly::xml::message
