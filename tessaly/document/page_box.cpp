#include "tessaly/document/page_box.h"

#include <cmath>
#include <string>
#include <vector>

namespace tessaly::document {
namespace {

bool usable(const Boundary& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
         std::isfinite(b.height) && b.width > 0 && b.height > 0;
}

}  // namespace

std::optional<std::string_view> document_box_text(const CommonData& common) {
  if (!common.page_area) return std::nullopt;
  if (common.page_area->physical_box) return *common.page_area->physical_box;
  if (common.page_area->application_box) return *common.page_area->application_box;
  return std::nullopt;
}

Result<Boundary> page_box(const Page& page, const CommonData& common) {
  std::vector<std::string_view> candidates;
  if (page.area) {
    if (auto own = page.area->box_text()) candidates.push_back(*own);
  }
  if (auto document = document_box_text(common)) candidates.push_back(*document);
  if (candidates.empty()) return kA4;
  std::string failure;
  for (std::string_view text : candidates) {
    auto box = Boundary::from_str(text);
    if (box && usable(*box)) return *box;
    failure = box ? "页面区域不可用: " + std::string(text) : box.error();
  }
  return std::unexpected(OfdError::invalid_structure(failure));
}

}  // namespace tessaly::document
