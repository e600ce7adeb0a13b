#include "tessaly/xml/messages.h"

namespace tessaly::xml::message {

namespace {
std::string quoted(std::string_view name) {
  std::string out = "`";
  out += name;
  out += '`';
  return out;
}
}  // namespace

std::string missing_field(std::string_view name) { return "missing field " + quoted(name); }

std::string duplicate_field(std::string_view name) { return "duplicate field " + quoted(name); }

std::string unknown_variant(std::string_view found, std::span<const std::string_view> expected) {
  std::string out = "unknown variant " + quoted(found) + ", expected ";
  if (expected.empty()) return out + "nothing";
  if (expected.size() == 1) return out + quoted(expected[0]);
  if (expected.size() == 2) return out + quoted(expected[0]) + " or " + quoted(expected[1]);
  out += "one of ";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(expected[i]);
  }
  return out;
}

std::string invalid_boolean(std::string_view text) {
  return "Invalid boolean value '" + std::string(text) + "'";
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string unexpected_element(std::string_view name) {
  return "unexpected start tag `<" + std::string(name) + ">` where text is expected";
}

std::string unexpected_text() { return "expected a start tag, found text"; }

std::string nesting_too_deep(std::size_t limit) {
  return "nesting deeper than " + std::to_string(limit) + " levels";
}

std::string too_many_elements(std::size_t limit) {
  return "more than " + std::to_string(limit) + " elements in one part";
}

std::string too_many_objects(std::size_t limit) {
  return "more than " + std::to_string(limit) + " content objects in one part";
}

std::string too_many_numbers(std::size_t limit) {
  return "more than " + std::to_string(limit) + " numbers in one part";
}

}  // namespace tessaly::xml::message
