#include "tessaly/content/annotation.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tessaly/content/parse_boundary.h"

namespace tessaly {

std::string_view annotation_type_name(AnnotationType type) {
  const auto code = static_cast<std::size_t>(type);
  return code < kAnnotationTypeNames.size() ? kAnnotationTypeNames[code] : std::string_view{};
}

std::optional<AnnotationType> annotation_type_from_name(std::string_view name) {
  const auto found = std::find(kAnnotationTypeNames.begin(), kAnnotationTypeNames.end(), name);
  if (found == kAnnotationTypeNames.end()) return std::nullopt;
  return static_cast<AnnotationType>(found - kAnnotationTypeNames.begin());
}

std::optional<AnnotationType> annotation_type_from_code(std::uint32_t code) {
  if (code >= kAnnotationTypeNames.size()) return std::nullopt;
  return static_cast<AnnotationType>(code);
}

bool is_standard_annotation_type(std::string_view type) {
  return std::find(kStandardAnnotationTypes.begin(), kStandardAnnotationTypes.end(), type) !=
         kStandardAnnotationTypes.end();
}

std::string_view standard_annotation_type(AnnotationType kind) {
  switch (kind) {
    case AnnotationType::Watermark:
    case AnnotationType::Highlight:
    case AnnotationType::Link:
    case AnnotationType::Stamp:
    case AnnotationType::Path:
      return annotation_type_name(kind);
    case AnnotationType::Polygon:
    case AnnotationType::Ellipse:
    case AnnotationType::FreeDraw:
    case AnnotationType::Rectangle:
    case AnnotationType::Circle:
    case AnnotationType::Line:
    case AnnotationType::Arrow:
      return "Path";
    case AnnotationType::Signature:
      return "Stamp";
    default:
      return "Highlight";
  }
}

std::string_view annotation_kind(const Annotation& annotation) {
  const std::optional<AnnotationType> kind = annotation_type_from_name(annotation.subtype);
  if (kind && !is_standard_annotation_type(annotation.subtype) &&
      standard_annotation_type(*kind) == annotation.annot_type) {
    return annotation.subtype;
  }
  return annotation.annot_type;
}

std::expected<Boundary, std::string> Appearance::parse_boundary() const {
  return content::parse_boundary(boundary);
}

std::expected<Boundary, std::string> Annotation::boundary() const {
  if (!appearance) return Boundary{};
  return appearance->parse_boundary();
}

void PageAnnotation::push_annotation(Annotation annotation) {
  annotations.push_back(std::move(annotation));
}

std::optional<Annotation> PageAnnotation::remove_annotation_by_id(std::string_view id) {
  const auto found = std::find_if(annotations.begin(), annotations.end(),
                                  [&](const Annotation& annotation) { return annotation.id == id; });
  if (found == annotations.end()) return std::nullopt;
  Annotation removed = std::move(*found);
  annotations.erase(found);
  return removed;
}

}  // namespace tessaly
