#include "tessaly/document/round_trip.h"

#include <sstream>

namespace tessaly::document {

std::string round_trip_difference(const LoadedDocument& original, const LoadedDocument& reopened) {
  std::vector<std::string> differences;
  if (original.page_count() != reopened.page_count()) {
    differences.push_back("pages " + std::to_string(original.page_count()) + " then " +
                          std::to_string(reopened.page_count()));
  } else {
    for (std::size_t i = 0; i < original.page_count(); ++i) {
      if (!(*original.page_at(i) == *reopened.page_at(i))) {
        differences.push_back("page " + std::to_string(i));
      }
      const PageAnnotation* before = original.page_annotation_at(i);
      const PageAnnotation* after = reopened.page_annotation_at(i);
      if ((before == nullptr) != (after == nullptr) || (before && !(*before == *after))) {
        differences.push_back("annotations of page " + std::to_string(i));
      }
    }
  }
  if (!(original.document_res() == reopened.document_res())) {
    differences.push_back("document resources");
  }
  if (!(original.public_res() == reopened.public_res())) differences.push_back("public resources");
  if (!(original.annotation_index() == reopened.annotation_index())) {
    differences.push_back("annotation index");
  }
  if (!(original.document_root() == reopened.document_root())) {
    differences.push_back("Document.xml");
  }
  for (const auto& [name, bytes] : original.archive().entries()) {
    if (!reopened.archive().entries().contains(name)) differences.push_back("entry " + name + " missing");
  }
  std::string joined;
  for (const std::string& difference : differences) {
    if (!joined.empty()) joined += "; ";
    joined += difference;
  }
  return joined;
}

Result<LoadedDocument> save_and_reopen(LoadedDocument& document, std::vector<std::uint8_t>* saved) {
  std::ostringstream out;
  if (auto written = document.save(out); !written) return std::unexpected(written.error());
  const std::string text = out.str();
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  auto reopened = LoadedDocument::load(bytes);
  if (saved) *saved = std::move(bytes);
  return reopened;
}

}  // namespace tessaly::document
