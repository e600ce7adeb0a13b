#include "tessaly/xml/internal/document_impl.h"

#include "tessaly/limits.h"
#include "tessaly/xml/messages.h"

namespace tessaly::xml::internal {
namespace {

constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_ws_pcdata_single |
                                   pugi::parse_eol;

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The offset in `text`, a whole part, of what stands at `offset` in the
// text `strip_ofd_prefix` made of it (after its byte-order mark).
std::size_t part_offset(std::string_view text, std::size_t offset) {
  const std::size_t mark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view body = text.substr(mark);
  // `i` walks the part, `j` the stripped text, in step between prefixes.
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    const auto lt = body.find('<', i);
    const std::size_t run = (lt == std::string_view::npos ? body.size() : lt) - i;
    if (lt == std::string_view::npos || offset <= j + run) return mark + i + (offset - j);
    i = lt + 1;
    j += run + 1;
    if (body.substr(i).starts_with("ofd:")) {
      i += 4;
    } else if (body.substr(i).starts_with("/ofd:")) {
      if (offset == j) return mark + i;
      i += 5;
      j += 1;
    }
  }
}

// The offset of an element's "<" in the part: pugixml gives where its name
// starts in the stripped text.
std::optional<std::size_t> element_offset(std::string_view text, pugi::xml_node node) {
  const std::ptrdiff_t name = node.offset_debug();
  if (name < 1) return std::nullopt;
  return part_offset(text, static_cast<std::size_t>(name) - 1);
}

// One step of an element path: the element's name as the part writes it
// (prefix included), and its position among same-named siblings when it
// has any.
std::string path_step(std::string_view text, pugi::xml_node node) {
  std::string step;
  if (const auto at = element_offset(text, node); at && *at + 1 < text.size()) {
    const std::string_view written = text.substr(*at + 1);
    step = written.substr(0, written.find_first_of(" \t\r\n/>"));
  } else {
    step = node.name();
  }
  std::size_t position = 1;
  bool namesakes = false;
  for (pugi::xml_node s = node.previous_sibling(node.name()); s; s = s.previous_sibling(node.name())) {
    ++position;
    namesakes = true;
  }
  namesakes = namesakes || node.next_sibling(node.name());
  if (namesakes) step += "[" + std::to_string(position) + "]";
  return step;
}

// The path from the root element down to `node`.
std::string element_path(std::string_view text, pugi::xml_node node) {
  std::vector<pugi::xml_node> chain;
  for (; node && node.type() == pugi::node_element; node = node.parent()) chain.push_back(node);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + path_step(text, *it);
  return path;
}

// The first element nested deeper than `limit` below `root` (counting the
// root as 1), walked without recursion; empty when there is none.
pugi::xml_node too_deep(pugi::xml_node root, std::size_t limit) {
  std::size_t depth = 1;
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element && depth > limit) return node;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  return {};
}

// Start tags in `text`, counted without parsing: every "<" that opens no
// end tag, comment, declaration or processing instruction. Markup inside
// comments and CDATA counts too, which only errs on the safe side.
std::size_t count_start_tags(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] != '/' && text[at + 1] != '!' && text[at + 1] != '?') {
      ++count;
    }
  }
  return count;
}

}  // namespace

std::string strip_ofd_prefix(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, lt - i + 1));
    i = lt + 1;
    if (text.substr(i).starts_with("ofd:")) {
      i += 4;
    } else if (text.substr(i).starts_with("/ofd:")) {
      out += '/';
      i += 5;
    }
  }
  return out;
}

std::expected<ParsedPart, ParseFailure> ParsedPart::parse(std::string_view part_text) {
  std::string_view text = part_text;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  ParsedPart part;
  // The tree is never built for a part past the cap: it would cost far more
  // than the text.
  if (count_start_tags(text) > limits::kMaxXmlElements) {
    return std::unexpected(ParseFailure{message::too_many_elements(limits::kMaxXmlElements), {}, {}});
  }
  part.buffer_ = std::make_unique<std::string>(strip_ofd_prefix(text));
  part.document_ = std::make_unique<pugi::xml_document>();
  std::string& buffer = *part.buffer_;
  pugi::xml_parse_result result = part.document_->load_buffer_inplace(
      buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
  if (!result && result.status != pugi::status_no_document_element &&
      result.offset > 0 && static_cast<std::size_t>(result.offset) <= buffer.size()) {
    // Whatever follows the root element is not read: when the text up to the
    // failure already holds a complete root element, that is the part.
    // The first parse wrote into its buffer, so cut the prefix from the text,
    // before the tag the failure stands in.
    std::string stripped = strip_ofd_prefix(text);
    const auto cut = stripped.rfind('<', static_cast<std::size_t>(result.offset));
    auto prefix = std::make_unique<std::string>(
        stripped.substr(0, cut == std::string::npos ? 0 : cut));
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result retry = document->load_buffer_inplace(
        prefix->data(), prefix->size(), kParseOptions, pugi::encoding_utf8);
    if (retry && document->document_element()) {
      part.buffer_ = std::move(prefix);
      part.document_ = std::move(document);
      result = retry;
    }
  }
  if (!result) {
    std::optional<std::size_t> offset;
    if (result.offset >= 0) offset = part_offset(part_text, static_cast<std::size_t>(result.offset));
    return std::unexpected(ParseFailure{
        std::string(result.description()) + " at offset " + std::to_string(result.offset), {},
        offset});
  }
  pugi::xml_node root = part.document_->document_element();
  if (!root) return std::unexpected(ParseFailure{"no root element", {}, {}});
  if (pugi::xml_node deep = too_deep(root, limits::kMaxXmlDepth)) {
    return std::unexpected(ParseFailure{message::nesting_too_deep(limits::kMaxXmlDepth),
                                        element_path(part_text, deep),
                                        element_offset(part_text, deep)});
  }
  return part;
}

OfdError ParsedPart::place(OfdError error, std::string_view text, pugi::xml_node element,
                           pugi::xml_attribute attribute) const {
  if (!element) return error;
  std::string path = element_path(text, element);
  std::optional<std::size_t> offset = element_offset(text, element);
  if (attribute) {
    path += "/@";
    path += attribute.name();
    const char* begin = buffer_->data();
    const char* name = attribute.name();
    if (name >= begin && name < begin + buffer_->size()) {
      offset = part_offset(text, static_cast<std::size_t>(name - begin));
    }
  }
  return std::move(error).at(std::move(path), offset);
}

std::string finish_part(std::string_view body, std::string_view name_space) {
  std::string out;
  out.reserve(kDeclaration.size() + body.size() + body.size() / 4 + 64);
  out += kDeclaration;
  bool declared = false;
  std::size_t i = 0;
  while (i < body.size()) {
    const auto lt = body.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(body.substr(i));
      break;
    }
    out.append(body.substr(i, lt - i + 1));
    i = lt + 1;
    std::size_t name = i;
    if (name < body.size() && body[name] == '/') ++name;
    if (name + 1 < body.size() && is_ascii_upper(body[name]) && is_ascii_alnum(body[name + 1])) {
      out.append(body.substr(i, name - i));
      out += "ofd:";
      std::size_t end = name + 1;
      while (end < body.size() && is_ascii_alnum(body[end])) ++end;
      out.append(body.substr(name, end - name));
      if (!declared && name == i) {
        out += " xmlns:ofd=\"";
        out += name_space;
        out += '"';
        declared = true;
      }
      i = end;
    } else if (body.substr(name).starts_with("ofd:")) {
      // A kept element whose name still starts with the prefix (read from
      // "ofd:ofd:…") gets it once more: reading takes one off.
      out.append(body.substr(i, name - i));
      out += "ofd:";
      i = name;
    }
  }
  return out;
}

}  // namespace tessaly::xml::internal

namespace tessaly::xml {
namespace {

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text from `at` up to the next character that ends a name.
std::string_view name_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_xml_space(text[end]) && text[end] != '=' && text[end] != '/' &&
         text[end] != '>') {
    ++end;
  }
  return text.substr(at, end - at);
}

// Where the first start tag of `text` begins, past the declaration,
// comments and a doctype; nothing when there is none.
std::optional<std::size_t> first_start_tag(std::string_view text) {
  std::size_t at = 0;
  while (true) {
    at = text.find('<', at);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(at);
    std::string_view close;
    if (rest.starts_with("<?")) {
      close = "?>";
    } else if (rest.starts_with("<!--")) {
      close = "-->";
    } else if (rest.starts_with("<!")) {
      close = ">";
    } else {
      return at;
    }
    at = text.find(close, at + 2);
    if (at == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> root_name(std::string_view text) {
  const std::optional<std::size_t> tag = first_start_tag(text);
  if (!tag) return std::nullopt;
  const std::string_view element = name_at(text, *tag + 1);
  if (element.empty()) return std::nullopt;
  const auto colon = element.find(':');
  return std::string(colon == std::string_view::npos ? element : element.substr(colon + 1));
}

std::optional<std::string> root_namespace(std::string_view text) {
  const std::optional<std::size_t> tag = first_start_tag(text);
  if (!tag) return std::nullopt;
  std::size_t at = *tag;
  const std::string_view element = name_at(text, at + 1);
  const auto colon = element.find(':');
  const std::string declaration =
      colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(element.substr(0, colon));
  at += 1 + element.size();
  // Each attribute: a name, "=", and a value in either kind of quotes.
  while (true) {
    while (at < text.size() && is_xml_space(text[at])) ++at;
    if (at >= text.size() || text[at] == '>' || text[at] == '/') return std::nullopt;
    const std::string_view name = name_at(text, at);
    at += name.size();
    while (at < text.size() && is_xml_space(text[at])) ++at;
    if (at >= text.size() || text[at] != '=') return std::nullopt;
    ++at;
    while (at < text.size() && is_xml_space(text[at])) ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    const auto end = text.find(text[at], at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    if (name == declaration) return std::string(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
}

}  // namespace tessaly::xml
