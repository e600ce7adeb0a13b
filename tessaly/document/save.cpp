// Saving a document (being built).
#include "tessaly/document/loaded_document.h"

namespace tessaly::document {

Result<void> LoadedDocument::save(std::ostream&) {
  return std::unexpected(OfdError::invalid_structure("saving is not built yet"));
}

}  // namespace tessaly::document
