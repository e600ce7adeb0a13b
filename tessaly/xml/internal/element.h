// File: element.h
//
// The parsed XML that the field-table reader walks: a thin view of one
// element, plus the text helpers every reader shares (entity unescaping with
// the entity check, element text, the canonical text of an element kept
// whole). Internal to the XML binding.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tessaly::xml::internal {

// Element
//
// One element of a parsed part. Attribute values and text are held as they
// stand in the file (escaped); `unescape` turns them into text.
class Element {
 public:
  explicit Element(pugi::xml_node node) : node_(node) {}

  std::string_view name() const { return node_.name(); }
  // The name without any prefix ("x:Foo" -> "Foo").
  std::string_view local_name() const;
  pugi::xml_node node() const { return node_; }

  bool has_attributes() const { return static_cast<bool>(node_.first_attribute()); }
  bool has_child_elements() const;
  // True when text that is not white space stands directly inside.
  bool has_own_text() const;

 private:
  pugi::xml_node node_;
};

// local_part()
//
// A name without its prefix: everything after the last colon.
std::string_view local_part(std::string_view name);

// is_namespace_attribute()
//
// True for `xmlns` and `xmlns:…`, which match no field and are never kept.
bool is_namespace_attribute(std::string_view name);

// unescape()
//
// Replaces the five predefined entities and decimal and hexadecimal
// character references. Any other entity reference, a reference without its
// semicolon, or one naming no character fails with a message.
std::expected<std::string, std::string> unescape(std::string_view raw);
// The same text without a copy when `raw` holds no reference (a view of
// `raw`), else unescaped into `scratch` (a view of it).
std::expected<std::string_view, std::string> unescape(std::string_view raw, std::string& scratch);
// Appends the unescaped text of `raw` to `out`.
std::expected<void, std::string> unescape_into(std::string& out, std::string_view raw);

// element_text()
//
// The text content of an element: its text and CDATA pieces joined. With
// `trim`, text outside CDATA is trimmed of ASCII white space and white space
// alone is no text (nullopt). A child element fails with the message for an
// element where text is expected. The text is viewed in the parsed part
// where it stands in one piece without references, else built in
// `scratch`: the view lasts until `scratch` is used again.
std::expected<std::optional<std::string_view>, std::string> element_text(Element element,
                                                                     bool trim,
                                                                     std::string& scratch);

// canonical_xml()
//
// The element as XML text: attributes unescaped and escaped again in double
// quotes, CDATA written as escaped text, comments and processing
// instructions left out, empty elements self-closing. Reading what it gives
// and writing it again gives the same text.
std::expected<std::string, std::string> canonical_xml(Element element);

// escape_into()
//
// Appends `text` with the five XML special characters escaped, and the
// carriage return, which XML readers would otherwise turn into a line feed.
// U+0000, which no XML text can hold, is left out.
void escape_into(std::string& out, std::string_view text);

// escape_text_keeping_edges_into()
//
// As `escape_into`, with white space at either end written as character
// references: element text is trimmed on reading, and a reference is not
// trimmed, so the text reads back exactly.
void escape_text_keeping_edges_into(std::string& out, std::string_view text);

// escape_attribute_into()
//
// As `escape_into`, and tab and line feed too: XML readers turn them into
// blanks inside attribute values, so they must travel as references.
void escape_attribute_into(std::string& out, std::string_view text);

// trim_ascii_start(), trim_ascii_end()
//
// `text` without space, tab, line feed and carriage return at its start, or
// at its end.
std::string_view trim_ascii_start(std::string_view text);
std::string_view trim_ascii_end(std::string_view text);

// trim_ascii()
//
// `text` without space, tab, line feed and carriage return at either end.
std::string_view trim_ascii(std::string_view text);

}  // namespace tessaly::xml::internal
