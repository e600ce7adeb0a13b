// File: error.h
//
// The document library's two error types and its result type.
//
//   tessaly::Result<Page> page = tessaly::xml::from_xml<Page>(text);
//   if (!page) std::cerr << page.error().display() << '\n';
//   // page.error().site(): {"", "/ofd:Page/ofd:Area", 57} -- the loader adds the part
//
// `OfdError` is the error of every library operation outside the editor;
// `EditError` is the error of the editor's undoable commands. Both are plain
// values that carry their own display text; callers only ever show it. An
// `OfdError` also says where in the package it arose, when that is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tessaly {

// ErrorSite
//
// Where in a package an error arose. Each piece is empty when not known;
// none of them is part of the error's display text.
struct ErrorSite {
  // The part's package path, as the loader looked it up
  // ("Doc_0/Pages/Page_0/Content.xml").
  std::string part;
  // The element within the part, each step its name as written and, when it
  // has siblings of that name, its position among them from 1; a last step
  // "@Name" names an attribute ("/ofd:Page/ofd:Content/ofd:Layer[2]/@ID").
  std::string element;
  // Bytes from the start of the part (a byte-order mark counted) to the
  // element's "<", the attribute's name, or where the XML stopped parsing.
  std::optional<std::size_t> offset;

  friend bool operator==(const ErrorSite&, const ErrorSite&) = default;
};

class OfdError {
 public:
  // OfdError::Kind
  //
  // One value per way a library operation can fail; the display text of each
  // starts with the kind's fixed prefix.
  enum class Kind : std::uint8_t {
    Io,                 // "I/O error: " + message
    Zip,                // "ZIP archive error: " + message
    UnsupportedVersion, // "Unsupported OFD version: " + version text
    InvalidStructure,   // "Invalid OFD structure: " + detail
    UnsupportedBackend, // "Unsupported backend: " + name + " - " + message
    RenderError,        // "RenderError:" + message (no blank)
    FeatureNotEnabled,  // "FeatureNotEnabled backend: " + feature + " - " + message
    Conversion,         // "Conversion:" + detail (no blank)
    ResourceNotFound,   // "Resource not found: " + name
  };

  static OfdError io(std::string message) { return {Kind::Io, std::move(message)}; }
  static OfdError zip(std::string message) { return {Kind::Zip, std::move(message)}; }
  static OfdError unsupported_version(std::string version) {
    return {Kind::UnsupportedVersion, std::move(version)};
  }
  static OfdError invalid_structure(std::string detail) {
    return {Kind::InvalidStructure, std::move(detail)};
  }
  static OfdError unsupported_backend(std::string name, std::string message) {
    return {Kind::UnsupportedBackend, std::move(name), std::move(message)};
  }
  static OfdError render(std::string message) { return {Kind::RenderError, std::move(message)}; }
  static OfdError feature_not_enabled(std::string feature, std::string message) {
    return {Kind::FeatureNotEnabled, std::move(feature), std::move(message)};
  }
  static OfdError conversion(std::string detail) { return {Kind::Conversion, std::move(detail)}; }
  static OfdError resource_not_found(std::string name) {
    return {Kind::ResourceNotFound, std::move(name)};
  }

  Kind kind() const { return kind_; }
  // The payload text (for the two-text kinds, the first one).
  const std::string& text() const { return text_; }
  // The second text of `UnsupportedBackend` and `FeatureNotEnabled`; empty otherwise.
  const std::string& detail() const { return detail_; }

  // OfdError::display()
  //
  // The text shown to users: the kind's prefix directly followed by the payload.
  std::string display() const;

  // OfdError::site()
  //
  // Where the error arose; all empty for an error not tied to a part.
  const ErrorSite& site() const { return site_; }

  // OfdError::in_part()
  //
  // The error with `part` as its site's part, unless it already names one:
  // the innermost reader that knows the part says it first.
  [[nodiscard]] OfdError in_part(std::string_view part) &&;
  // OfdError::at()
  //
  // The error with its site's element path and offset set.
  [[nodiscard]] OfdError at(std::string element, std::optional<std::size_t> offset) &&;

  friend bool operator==(const OfdError&, const OfdError&) = default;

 private:
  OfdError(Kind kind, std::string text, std::string detail = {})
      : kind_(kind), text_(std::move(text)), detail_(std::move(detail)) {}

  Kind kind_;
  std::string text_;
  std::string detail_;
  ErrorSite site_;
};

std::ostream& operator<<(std::ostream& out, const OfdError& error);

// EditError
//
// The editor's error; each value has a fixed display text.
enum class EditError : std::uint8_t {
  PageNotFound,      // "Page not found"
  NoState,           // "No state"
  InvalidOperation,  // "Invalid operation"
  // "Part could not be read": the edit would write anew a part of the
  // package that could not be read (the document says which and why).
  PartUnreadable,
  // "Page ID shared with another page": what the edit changes on the page
  // would change on another page too, as both carry one ID.
  PageIdShared,
  // "No unit ID left": the edit needs new unit IDs, and an ID of the
  // package is already the largest an ID may be.
  NoUnitIdLeft,
  // "Page listed twice in the annotation index": removing the page's
  // entry would give the page the annotations of its other entry.
  PageListedTwice,
};

// refused_unchanged()
//
// True for the errors of an edit refused before it changed anything:
// `PartUnreadable`, `PageIdShared`, `NoUnitIdLeft` and `PageListedTwice`.
bool refused_unchanged(EditError error);

std::string_view display(EditError error);
std::ostream& operator<<(std::ostream& out, EditError error);

// Result<T, E>
//
// The value of a library operation, or the error that stopped it (an
// `OfdError` unless said otherwise). A `std::expected` in every respect, but
// one a caller cannot drop unread: the compiler warns on a discarded result.
// Reading `value()` of a failed result throws `std::bad_expected_access`;
// `*` and `->` on one are undefined.
template <class T, class E = OfdError>
class [[nodiscard]] Result : public std::expected<T, E> {
 public:
  using std::expected<T, E>::expected;
  Result() = default;
  // A plain `std::expected` (what `and_then` and `transform` give) becomes a
  // result again.
  Result(std::expected<T, E> plain) : std::expected<T, E>(std::move(plain)) {}  // NOLINT
};

}  // namespace tessaly
