/*
 * Helpers over a parsed pugixml tree for reading and writing parts. Reading: `element_text`
 * gathers an element's text pieces and decodes their references through `unescape_into`, which
 * turns numeric references into UTF-8 with `append_utf8`. Writing: `escape` and its three wrappers
 * escape text or attribute values, and `escape_text_keeping_edges_into` turns edge blanks into
 * references so that a trimming reader keeps them. `canonical_xml` writes an element's subtree
 * again, decoding each value and escaping it anew.
 */
#include "tessaly/xml/internal/element.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessaly::xml::internal {
namespace {

// Encodes one code point as one to four UTF-8 bytes, chosen by its range: U+4E2D is below 0x10000,
// so it becomes E4 B8 AD. Its only caller passes values that `character_reference` has already
// checked.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads the digits of a numeric reference, decimal by default or hexadecimal after x or X. For
// example, "x41" gives 0x41 and "65" gives 65.
std::expected<char32_t, std::string> character_reference(std::string_view body) {
  // body is what stands between "&#" and ";".
  const bool hex = !body.empty() && (body.front() == 'x' || body.front() == 'X');
  if (hex) body.remove_prefix(1);
  // Eight digits at most keeps the 32-bit sum from overflowing: eight hex digits reach at most
  // 0xFFFFFFFF. An empty body such as the one in "&#x;" fails here.
  if (body.empty() || body.size() > 8) {
    return std::unexpected("invalid character reference `&#" + std::string(body) + ";`");
  }
  std::uint32_t value = 0;
  for (char c : body) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::unexpected("invalid character reference `&#" + std::string(body) + ";`");
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  // Zero, values past U+10FFFF and surrogate halves are refused, so only code points that UTF-8
  // can encode reach `append_utf8`.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::unexpected("character reference to an invalid code point");
  }
  return static_cast<char32_t>(value);
}

}  // namespace

// Whatever stands up to the last colon is dropped, so "ofd:Page" and "Page" give the same local
// name.
std::string_view Element::local_name() const { return local_part(name()); }

bool Element::has_child_elements() const {
  for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) return true;
  }
  return false;
}

// A CDATA section counts as text even when it is blank. Plain text counts only when it holds
// something besides ASCII white space.
bool Element::has_own_text() const {
  for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_cdata) return true;
    if (child.type() == pugi::node_pcdata && !trim_ascii(child.value()).empty()) return true;
  }
  return false;
}

std::string_view local_part(std::string_view name) {
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_namespace_attribute(std::string_view name) {
  return name == "xmlns" || name.starts_with("xmlns:");
}

// Appends `raw` with its references decoded. Only the five predefined entities and numeric
// references are known; any other name fails. Decoded text is never longer than its source, so
// reserving `raw.size()` is enough.
std::expected<void, std::string> unescape_into(std::string& out, std::string_view raw) {
  out.reserve(out.size() + raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const auto amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    const auto semi = raw.find(';', amp);
    // A reference must close within 16 characters of its '&'. For example, "a & b" with no ';'
    // fails instead of letting the '&' pass through.
    if (semi == std::string_view::npos || semi - amp > 16) {
      return std::unexpected(std::string("unterminated entity reference"));
    }
    const std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (!name.empty() && name.front() == '#') {
      auto cp = character_reference(name.substr(1));
      if (!cp) return std::unexpected(cp.error());
      append_utf8(out, *cp);
    } else {
      return std::unexpected("unknown entity reference `&" + std::string(name) + ";`");
    }
    i = semi + 1;
  }
  return {};
}

std::expected<std::string, std::string> unescape(std::string_view raw) {
  std::string out;
  if (auto done = unescape_into(out, raw); !done) return std::unexpected(std::move(done.error()));
  return out;
}

// When there is no '&', the view of `raw` itself is returned without a copy. Otherwise the view
// points into `scratch` and holds only until `scratch` next changes.
std::expected<std::string_view, std::string> unescape(std::string_view raw, std::string& scratch) {
  if (raw.find('&') == std::string_view::npos) return raw;
  scratch.clear();
  if (auto done = unescape_into(scratch, raw); !done) return std::unexpected(std::move(done.error()));
  return std::string_view(scratch);
}

std::string_view trim_ascii_start(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r");
  // Text that is all blank gives an empty view at its end.
  return first == std::string_view::npos ? text.substr(text.size()) : text.substr(first);
}

std::string_view trim_ascii_end(std::string_view text) {
  const auto last = text.find_last_not_of(" \t\n\r");
  return last == std::string_view::npos ? text.substr(0, 0) : text.substr(0, last + 1);
}

std::string_view trim_ascii(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return text.substr(0, 0);
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// Gives none when the element has no text or CDATA child, and an error when it has a child
// element.
std::expected<std::optional<std::string_view>, std::string> element_text(Element element,
                                                                     bool trim,
                                                                     std::string& scratch) {
  // The text stands in one piece nearly always: it is viewed where it
  // stands, unescaped only when it holds a reference.
  pugi::xml_node first;
  pugi::xml_node last;
  std::size_t pieces = 0;
  for (pugi::xml_node child = element.node().first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (!first) first = child;
        last = child;
        ++pieces;
        break;
      case pugi::node_element:
        return std::unexpected(
            std::string("unexpected start tag `<") + child.name() + ">` where text is expected");
      default:
        break;
    }
  }
  if (pieces == 0) return std::optional<std::string_view>{};
  // Only literal white space at the ends is layout; a character reference
  // to a blank is content, which is how the writer keeps edge blanks.
  const auto raw_of = [&](pugi::xml_node piece) {
    std::string_view raw = piece.value();
    if (trim && piece.type() == pugi::node_pcdata) {
      // Only the first piece loses its leading blanks and only the last piece loses its trailing
      // ones, and neither happens to CDATA. For example, "  a&#32;\n" trims to "a&#32;" and then
      // decodes to "a ".
      if (piece == first) raw = raw.substr(raw.size() - trim_ascii_start(raw).size());
      if (piece == last) raw = trim_ascii_end(raw);
    }
    return raw;
  };
  bool any_cdata = false;
  std::string_view text;
  // With one piece and no reference in it, the result views the tree's own text and nothing is
  // copied.
  if (pieces == 1) {
    any_cdata = first.type() == pugi::node_cdata;
    if (any_cdata) {
      text = first.value();
    } else {
      auto unescaped = unescape(raw_of(first), scratch);
      if (!unescaped) return std::unexpected(std::move(unescaped.error()));
      text = *unescaped;
    }
  } else {
    // When several pieces are split by CDATA or comments, they are joined in `scratch`; the
    // comments and other nodes between them are skipped.
    scratch.clear();
    for (pugi::xml_node child = first;; child = child.next_sibling()) {
      if (child.type() == pugi::node_cdata) {
        scratch += child.value();
        any_cdata = true;
      } else if (child.type() == pugi::node_pcdata) {
        if (auto done = unescape_into(scratch, raw_of(child)); !done) {
          return std::unexpected(std::move(done.error()));
        }
      }
      if (child == last) break;
    }
    text = scratch;
  }
  // Trimmed text that comes out empty counts as no text unless CDATA stood there. So "<a>  </a>"
  // reads as none, while "<a><![CDATA[]]></a>" reads as an empty string.
  if (trim && text.empty() && !any_cdata) return std::optional<std::string_view>{};
  return std::optional<std::string_view>(text);
}

namespace {

// Markup characters and quotes always become entities, and carriage returns always become
// references. Tab and newline become references only in attribute values, where an XML reader
// would otherwise turn them into spaces.
void escape(std::string& out, std::string_view text, bool attribute) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '\0':
        // No XML text can hold U+0000, not even as a reference (a value read
        // from JSON may): it is left out, so the part always reads back.
        break;
      case '\r':
        entity = "&#13;";
        break;
      case '\t':
        if (!attribute) continue;
        entity = "&#9;";
        break;
      case '\n':
        if (!attribute) continue;
        entity = "&#10;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      default:
        continue;
    }
    out.append(text.substr(start, i - start));
    out += entity;
    start = i + 1;
  }
  out.append(text.substr(start));
}

}  // namespace

void escape_into(std::string& out, std::string_view text) { escape(out, text, false); }

void escape_text_keeping_edges_into(std::string& out, std::string_view text) {
  // `start` counts the leading blanks. `end` is the length without the trailing blanks, or `start`
  // when the text is all blank, so that those blanks are written once as leading references. For
  // example, " a\n" gives start 1 and end 2, and is written as "&#32;a&#10;".
  const std::size_t start = text.size() - trim_ascii_start(text).size();
  const std::size_t end = start == text.size() ? start : trim_ascii_end(text).size();
  auto reference = [&out](char c) {
    out += c == ' ' ? "&#32;" : c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
  };
  for (std::size_t i = 0; i < start; ++i) reference(text[i]);
  escape(out, text.substr(start, end - start), false);
  for (std::size_t i = std::max(start, end); i < text.size(); ++i) reference(text[i]);
}

void escape_attribute_into(std::string& out, std::string_view text) { escape(out, text, true); }

namespace {

// Writes names as they stand in the tree, decodes each attribute and text value and escapes it
// again, writes CDATA as escaped text, and drops comments and processing instructions.
std::expected<void, std::string> append_canonical(std::string& out, pugi::xml_node node) {
  out += '<';
  out += node.name();
  for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    auto value = unescape(attr.value());
    if (!value) return std::unexpected(value.error());
    out += ' ';
    out += attr.name();
    out += "=\"";
    escape_attribute_into(out, *value);
    out += '"';
  }
  const std::size_t open = out.size();
  out += '>';
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_element:
        if (auto nested = append_canonical(out, child); !nested) return nested;
        break;
      case pugi::node_pcdata: {
        auto text = unescape(child.value());
        if (!text) return std::unexpected(text.error());
        escape_into(out, *text);
        break;
      }
      case pugi::node_cdata:
        escape_into(out, child.value());
        break;
      default:
        break;
    }
  }
  // When nothing followed '>', the element had no content left, so it closes as "<X/>"; an element
  // holding only a comment ends up this way.
  if (out.size() == open + 1) {
    out.resize(open);
    out += "/>";
  } else {
    out += "</";
    out += node.name();
    out += '>';
  }
  return {};
}

}  // namespace

// Fails with the message from `unescape` when any attribute or text in the subtree holds a
// reference that does not decode.
std::expected<std::string, std::string> canonical_xml(Element element) {
  std::string out;
  if (auto status = append_canonical(out, element.node()); !status) {
    return std::unexpected(status.error());
  }
  return out;
}

}  // namespace tessaly::xml::internal
