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

std::string parse_failure(const pugi::xml_parse_result& result) {
  return std::string(result.description()) + " at offset " + std::to_string(result.offset);
}

// Deepest element nesting below `node`, walked without recursion.
std::size_t depth_of(pugi::xml_node root) {
  std::size_t deepest = 0;
  std::size_t depth = 1;
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element && depth > deepest) deepest = depth;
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
  return deepest;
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

std::expected<ParsedPart, std::string> ParsedPart::parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  ParsedPart part;
  // The tree is never built for a part past the cap: it would cost far more
  // than the text.
  if (count_start_tags(text) > limits::kMaxXmlElements) {
    return std::unexpected(message::too_many_elements(limits::kMaxXmlElements));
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
  if (!result) return std::unexpected(parse_failure(result));
  pugi::xml_node root = part.document_->document_element();
  if (!root) return std::unexpected(std::string("no root element"));
  if (depth_of(root) > limits::kMaxXmlDepth) {
    return std::unexpected(message::nesting_too_deep(limits::kMaxXmlDepth));
  }
  return part;
}

std::string finish_part(std::string_view body) {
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
        out += kNamespace;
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
