// File: document.h
//
// Reading and writing whole OFD XML parts: the one entry into the XML
// binding. One instance of each per root record (OFDDocument, DocumentRoot,
// Res, Page, PageAnnotRefs, PageAnnotation), instantiated beside its binding.
//
//   tessaly::Result<tessaly::Page> page = tessaly::xml::from_xml<tessaly::Page>(text);
//   tessaly::Result<std::string> xml = tessaly::xml::to_xml(*page);
//
// Reading removes the `ofd:` prefix, parses, and fills the root record from
// the first element whatever its name; writing adds the XML declaration, the
// `ofd:` prefix on every element whose name starts with an ASCII capital
// letter followed by a letter or digit, and the namespace on the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/error.h"

namespace tessaly::xml {

// The namespace of GB/T 33190, bound to the prefix `ofd` on every part written.
inline constexpr std::string_view kNamespace = "http://www.ofdspec.org/2016";
// The declaration that opens every part written.
inline constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// from_xml<T>()
//
// Reads one whole part (UTF-8 text, a leading byte-order mark allowed) into
// its root record. Fails with `OfdError::conversion` whose text is
// "from_str XML解析错误: " and the reader's message.
template <class T>
Result<T> from_xml(std::string_view text);

// UnreadElement
//
// A list item a part set aside because it did not read: its element name,
// its ID attribute (empty when it has none) and the reader's message.
struct UnreadElement {
  std::string element;
  std::string id;
  std::string reason;
  friend bool operator==(const UnreadElement&, const UnreadElement&) = default;
};

// from_xml<T>() noting what it set aside
//
// As above; the list items the root record's bindings set aside instead of
// failing (the entries of a resource file, the annotations of a page, the
// objects of a page's content) are appended to `unread`. Instantiated for
// Res, PageAnnotRefs, PageAnnotation and Page.
template <class T>
Result<T> from_xml(std::string_view text, std::vector<UnreadElement>& unread);

// to_xml<T>()
//
// The complete text of the part for `record`, the `ofd` prefix bound to
// `name_space` (a part written again keeps the namespace its producer gave
// it: `root_namespace`). Fails only with `OfdError::conversion`
// ("序列化失败: " and the writer's message), which the bindings of this
// library never produce.
template <class T>
Result<std::string> to_xml(const T& record, std::string_view name_space = kNamespace);

// root_name()
//
// The local name (without its prefix) of the root element of the part
// `text`, as its first start tag gives it, past the declaration, comments
// and a doctype; nothing when there is none. A part serves the role its
// root names: a Res element's part is a resource file, whatever refers to
// it.
//
//   root_name(R"(<?xml version="1.0"?><ofd:Document xmlns:ofd="…">)");  // "Document"
std::optional<std::string> root_name(std::string_view text);

// root_namespace()
//
// The namespace the root element of the part `text` is in: the one its
// prefix is bound to on its start tag, or the default namespace declared
// there when it has no prefix (the text of the declaration as written).
// Nothing when the start tag declares none, or there is no root element.
//
//   root_namespace(R"(<?xml version="1.0"?><ofd:OFD xmlns:ofd="http://www.ofdspec.org">)");
//   // "http://www.ofdspec.org"
std::optional<std::string> root_namespace(std::string_view text);

}  // namespace tessaly::xml
