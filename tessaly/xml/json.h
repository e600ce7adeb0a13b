// File: json.h
//
// JSON text as a tree that keeps every key in order, duplicates included, so
// that the field-table reader (json_reader.h) can report a repeated key the
// way the XML reader reports a repeated element.
//
//   auto value = tessaly::xml::json::parse(R"({"@Name": "width", "$value": "2"})");
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::xml::json {

struct Member;

struct Value {
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsigned_integer = 0;
  double floating = 0;
  std::string string;
  std::vector<Value> array;
  std::vector<Member> object;  // in text order, duplicates included

  bool is_number() const {
    return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float;
  }
  // The value as a double; only meaningful for numbers.
  double as_double() const;
  // How the value is named in an "invalid type" message ("a string", "an integer", …).
  std::string describe() const;
};

// One key of an object and its value. A record rather than a pair: a pair
// of an incomplete type inside its own type fails to compile with clang.
struct Member {
  std::string key;
  Value value;
};

// parse()
//
// Reads exactly one JSON value (RFC 8259), optionally surrounded by white
// space. Fails with "EOF while parsing a value" for a blank text, "trailing
// characters" for anything after the value, or the parser's own message.
// Nesting deeper than a fixed bound fails with "recursion limit exceeded".
std::expected<Value, std::string> parse(std::string_view text);

}  // namespace tessaly::xml::json
