// Taking back a page the editor added.
#include "tessaly/document/loaded_document.h"

#include "tessaly/document/paths.h"

namespace tessaly::document {

std::optional<RemovedPage> LoadedDocument::remove_added_page() {
  if (page_count() == 0) return std::nullopt;
  std::optional<RemovedPage> removed = remove_page(page_count() - 1);
  std::uint32_t& max_unit_id = document_root_.common_data.max_unit_id;
  if (removed && max_unit_id > 0 && removed->page_ref.id == std::to_string(max_unit_id)) {
    --max_unit_id;
  }
  if (removed) {
    std::string key = normalize_path(removed->page.path);
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    claimed_paths_.erase(key);
  }
  return removed;
}

}  // namespace tessaly::document
