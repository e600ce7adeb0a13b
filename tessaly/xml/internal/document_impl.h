// File: document_impl.h
//
// The templates behind `xml::from_xml` and `xml::to_xml`. Included only by the
// files that instantiate them for a root record:
//
//   template Result<Page> from_xml<Page>(std::string_view);
//   template Result<std::string> to_xml<Page>(const Page&, std::string_view);
#pragma once

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "tessaly/xml/document.h"
#include "tessaly/xml/internal/reader.h"
#include "tessaly/xml/internal/writer.h"

namespace tessaly::xml {

// The reading failure prefix and the writing failure prefix.
inline constexpr std::string_view kReadFailure = "from_str XML解析错误: ";
inline constexpr std::string_view kWriteFailure = "序列化失败: ";

namespace internal {

// ParseFailure
//
// Why a part did not parse, and where: the element path and the offset in
// the part, each empty when not known.
struct ParseFailure {
  std::string message;
  std::string element;
  std::optional<std::size_t> offset;
};

// ParsedPart
//
// One part parsed into a DOM, with the buffer the DOM points into.
class ParsedPart {
 public:
  // parse()
  //
  // Removes the `ofd:` prefix, parses, and checks the nesting depth. Text
  // after the root element's end is ignored.
  static std::expected<ParsedPart, ParseFailure> parse(std::string_view text);

  Element root() const { return Element(document_->document_element()); }

  // ParsedPart::place()
  //
  // `error` with the path and offset in `text` (the part this was parsed
  // from) of `element`, or of `attribute` on it when that is not empty.
  OfdError place(OfdError error, std::string_view text, pugi::xml_node element,
                 pugi::xml_attribute attribute) const;

 private:
  std::unique_ptr<std::string> buffer_;
  std::unique_ptr<pugi::xml_document> document_;
};

// strip_ofd_prefix()
//
// Every "<ofd:" becomes "<" and every "</ofd:" becomes "</", anywhere.
std::string strip_ofd_prefix(std::string_view text);

// finish_part()
//
// The declaration, then `body` with the `ofd:` prefix on capitalised element
// names and the namespace `name_space` declared on the root element.
std::string finish_part(std::string_view body, std::string_view name_space);

}  // namespace internal

template <class T>
Result<T> from_xml(std::string_view text, std::vector<UnreadElement>& unread) {
  auto parsed = internal::ParsedPart::parse(text);
  if (!parsed) {
    internal::ParseFailure& failure = parsed.error();
    return std::unexpected(
        OfdError::conversion(std::string(kReadFailure) + failure.message)
            .at(std::move(failure.element), failure.offset));
  }
  T record{};
  internal::ReadContext ctx;
  if (auto status = internal::read_record(parsed->root(), record, ctx); !status) {
    return std::unexpected(
        parsed->place(OfdError::conversion(std::string(kReadFailure) + status.error()), text,
                      ctx.failed_element, ctx.failed_attribute));
  }
  unread.insert(unread.end(), std::make_move_iterator(ctx.unread.begin()),
                std::make_move_iterator(ctx.unread.end()));
  return record;
}

template <class T>
Result<T> from_xml(std::string_view text) {
  std::vector<UnreadElement> unread;
  return from_xml<T>(text, unread);
}

template <class T>
Result<std::string> to_xml(const T& record, std::string_view name_space) {
  std::string body;
  internal::write_record(body, Binding<T>::root, record);
  return internal::finish_part(body, name_space);
}

}  // namespace tessaly::xml
