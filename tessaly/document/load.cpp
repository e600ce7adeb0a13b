// Loading a document (being built).
#include "tessaly/document/loaded_document.h"

namespace tessaly::document {

Result<LoadedDocument> LoadedDocument::load(std::span<const std::uint8_t> package_bytes) {
  auto archive = PackageArchive::open(package_bytes);
  if (!archive) return std::unexpected(std::move(archive.error()));
  return std::unexpected(OfdError::invalid_structure("loading is not built yet"));
}

}  // namespace tessaly::document
