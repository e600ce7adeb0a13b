// The annotation index's entries, lists and read flags kept in step.
#include "tessaly/document/annotation_index.h"

#include <algorithm>
#include <utility>

namespace tessaly::document {

void AnnotationIndex::assign(std::optional<PageAnnotRefs>& slot, PageAnnotRefs record,
                             std::vector<std::optional<PageAnnotation>> lists) {
  const std::size_t n = record.pages.size();
  lists.resize(n);
  record.pages_mgr.items.clear();
  loaded_.clear();
  for (auto& list : lists) {
    loaded_.push_back(list.has_value());
    record.push_page_annotation(list ? std::move(*list) : PageAnnotation{});
  }
  slot = std::move(record);
}

void AnnotationIndex::create(std::optional<PageAnnotRefs>& slot) {
  slot.emplace();
  loaded_.clear();
}

void AnnotationIndex::drop(std::optional<PageAnnotRefs>& slot) {
  slot.reset();
  loaded_.clear();
}

const PageAnnotation* AnnotationIndex::list(const std::optional<PageAnnotRefs>& slot, std::size_t k) const {
  if (!slot || k >= loaded_.size() || !loaded_[k]) return nullptr;
  return &slot->pages_mgr.items[k];
}

PageAnnotation* AnnotationIndex::list(std::optional<PageAnnotRefs>& slot, std::size_t k) const {
  return const_cast<PageAnnotation*>(list(std::as_const(slot), k));
}

void AnnotationIndex::set_list(std::optional<PageAnnotRefs>& slot, std::size_t k,
                               std::optional<PageAnnotation> list) {
  if (!slot || k >= loaded_.size()) return;
  loaded_[k] = list.has_value();
  slot->pages_mgr.items[k] = list ? std::move(*list) : PageAnnotation{};
}

std::optional<AnnotationIndex::Entry> AnnotationIndex::take(std::optional<PageAnnotRefs>& slot,
                                                             std::size_t k) {
  if (!slot || k >= loaded_.size()) return std::nullopt;
  const auto at = static_cast<std::ptrdiff_t>(k);
  Entry entry;
  entry.ref = std::move(slot->pages[k]);
  if (loaded_[k]) entry.list = std::move(slot->pages_mgr.items[k]);
  slot->pages.erase(slot->pages.begin() + at);
  slot->pages_mgr.items.erase(slot->pages_mgr.items.begin() + at);
  loaded_.erase(loaded_.begin() + at);
  return entry;
}

void AnnotationIndex::put(std::optional<PageAnnotRefs>& slot, std::size_t k, Entry entry) {
  if (!slot) return;
  PageAnnotRefs& index = *slot;
  k = std::min(k, loaded_.size());
  const auto at = static_cast<std::ptrdiff_t>(k);
  const bool loaded = entry.list.has_value();
  index.pages.insert(index.pages.begin() + at, std::move(entry.ref));
  index.pages_mgr.items.insert(index.pages_mgr.items.begin() + at,
                               loaded ? std::move(*entry.list) : PageAnnotation{});
  loaded_.insert(loaded_.begin() + at, loaded);
}

}  // namespace tessaly::document
