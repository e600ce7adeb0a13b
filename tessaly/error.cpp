#include "tessaly/error.h"

namespace tessaly {

std::string OfdError::display() const {
  switch (kind_) {
    case Kind::Io:
      return "I/O error: " + text_;
    case Kind::Zip:
      return "ZIP archive error: " + text_;
    case Kind::UnsupportedVersion:
      return "Unsupported OFD version: " + text_;
    case Kind::InvalidStructure:
      return "Invalid OFD structure: " + text_;
    case Kind::UnsupportedBackend:
      return "Unsupported backend: " + text_ + " - " + detail_;
    case Kind::RenderError:
      return "RenderError:" + text_;
    case Kind::FeatureNotEnabled:
      return "FeatureNotEnabled backend: " + text_ + " - " + detail_;
    case Kind::Conversion:
      return "Conversion:" + text_;
    case Kind::ResourceNotFound:
      return "Resource not found: " + text_;
  }
  return text_;
}

OfdError OfdError::in_part(std::string_view part) && {
  if (site_.part.empty()) site_.part = part;
  return std::move(*this);
}

OfdError OfdError::at(std::string element, std::optional<std::size_t> offset) && {
  site_.element = std::move(element);
  site_.offset = offset;
  return std::move(*this);
}

std::ostream& operator<<(std::ostream& out, const OfdError& error) { return out << error.display(); }

std::string_view display(EditError error) {
  switch (error) {
    case EditError::PageNotFound:
      return "Page not found";
    case EditError::NoState:
      return "No state";
    case EditError::InvalidOperation:
      return "Invalid operation";
    case EditError::PartUnreadable:
      return "Part could not be read";
    case EditError::PageIdShared:
      return "Page ID shared with another page";
    case EditError::NoUnitIdLeft:
      return "No unit ID left";
    case EditError::PageListedTwice:
      return "Page listed twice in the annotation index";
  }
  return "Invalid operation";
}

bool refused_unchanged(EditError error) {
  return error == EditError::PartUnreadable || error == EditError::PageIdShared ||
         error == EditError::NoUnitIdLeft || error == EditError::PageListedTwice;
}

std::ostream& operator<<(std::ostream& out, EditError error) { return out << display(error); }

}  // namespace tessaly
