// File: error.h
//
// The document library's two error types and its result alias.
//
//   tessaly::Result<Page> page = tessaly::xml::from_xml<Page>(text);
//   if (!page) std::cerr << page.error().display() << '\n';
//
// `OfdError` is the error of every library operation outside the editor;
// `EditError` is the error of the editor's undoable commands. Both are plain
// values that carry their own display text; callers only ever show it.
#pragma once

#include <cstdint>
#include <expected>
#include <ostream>
#include <string>
#include <string_view>

namespace tessaly {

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

  friend bool operator==(const OfdError&, const OfdError&) = default;

 private:
  OfdError(Kind kind, std::string text, std::string detail = {})
      : kind_(kind), text_(std::move(text)), detail_(std::move(detail)) {}

  Kind kind_;
  std::string text_;
  std::string detail_;
};

std::ostream& operator<<(std::ostream& out, const OfdError& error);

// EditError
//
// The editor's error; each value has a fixed display text.
enum class EditError : std::uint8_t {
  PageNotFound,      // "Page not found"
  NoState,           // "No state"
  InvalidOperation,  // "Invalid operation"
};

std::string_view display(EditError error);
std::ostream& operator<<(std::ostream& out, EditError error);

// Result<T>
//
// The value of a library operation, or the `OfdError` that stopped it.
template <class T>
using Result = std::expected<T, OfdError>;

}  // namespace tessaly
