#include "tessaly/error.h"

namespace tessaly {

std::string OfdError::display() const {
  switch (kind_) {
    case Kind::kIo:
      return "I/O error: " + text_;
    case Kind::kZip:
      return "ZIP archive error: " + text_;
    case Kind::kUnsupportedVersion:
      return "Unsupported OFD version: " + text_;
    case Kind::kInvalidStructure:
      return "Invalid OFD structure: " + text_;
    case Kind::kUnsupportedBackend:
      return "Unsupported backend: " + text_ + " - " + detail_;
    case Kind::kRenderError:
      return "RenderError:" + text_;
    case Kind::kFeatureNotEnabled:
      return "FeatureNotEnabled backend: " + text_ + " - " + detail_;
    case Kind::kConversion:
      return "Conversion:" + text_;
    case Kind::kResourceNotFound:
      return "Resource not found: " + text_;
  }
  return text_;
}

std::ostream& operator<<(std::ostream& out, const OfdError& error) { return out << error.display(); }

std::string_view display(EditError error) {
  switch (error) {
    case EditError::kPageNotFound:
      return "Page not found";
    case EditError::kNoState:
      return "No state";
    case EditError::kInvalidOperation:
      return "Invalid operation";
  }
  return "Invalid operation";
}

std::ostream& operator<<(std::ostream& out, EditError error) { return out << display(error); }

}  // namespace tessaly
