// The annotation index: its entries, each with its page's list state.
#include "tessaly/document/annotation_index.h"

#include <algorithm>
#include <utility>

namespace tessaly::document {

const PageAnnotation* AnnotationIndex::Entry::read_list() const {
  const auto* read = std::get_if<CopyOnWrite<PageAnnotation>>(&list);
  return read && read->has_value() ? &**read : nullptr;
}

PageAnnotation* AnnotationIndex::Entry::read_list() {
  auto* read = std::get_if<CopyOnWrite<PageAnnotation>>(&list);
  return read && read->has_value() ? &read->value() : nullptr;
}

AnnotationIndex AnnotationIndex::read(PageAnnotRefs record, std::vector<AnnotationList> lists) {
  Read read;
  read.extras = std::move(record.extras);
  read.entries.reserve(record.pages.size());
  lists.resize(record.pages.size());
  for (std::size_t k = 0; k < record.pages.size(); ++k) {
    read.entries.push_back(Entry{std::move(record.pages[k]), std::move(lists[k])});
  }
  AnnotationIndex index;
  index.state_ = std::move(read);
  return index;
}

AnnotationIndex AnnotationIndex::unread(UnreadPart part) {
  AnnotationIndex index;
  index.state_ = std::move(part);
  return index;
}

void AnnotationIndex::create() {
  if (std::holds_alternative<NotLoaded>(state_)) state_ = Read{};
}

void AnnotationIndex::drop() {
  if (exists()) state_ = NotLoaded{};
}

std::span<const AnnotationIndex::Entry> AnnotationIndex::entries() const {
  if (const Read* read = read_state()) return read->entries;
  return {};
}

std::span<AnnotationIndex::Entry> AnnotationIndex::entries() {
  if (Read* read = read_state()) return read->entries;
  return {};
}

const PageAnnotation* AnnotationIndex::list(std::size_t k) const {
  const auto all = entries();
  return k < all.size() ? all[k].read_list() : nullptr;
}

PageAnnotation* AnnotationIndex::list(std::size_t k) {
  const auto all = entries();
  return k < all.size() ? all[k].read_list() : nullptr;
}

std::optional<AnnotationIndex::Entry> AnnotationIndex::take(std::size_t k) {
  Read* read = read_state();
  if (!read || k >= read->entries.size()) return std::nullopt;
  const auto at = read->entries.begin() + static_cast<std::ptrdiff_t>(k);
  Entry entry = std::move(*at);
  read->entries.erase(at);
  return entry;
}

void AnnotationIndex::put(std::size_t k, Entry entry) {
  Read* read = read_state();
  if (!read) return;
  k = std::min(k, read->entries.size());
  read->entries.insert(read->entries.begin() + static_cast<std::ptrdiff_t>(k), std::move(entry));
}

PageAnnotRefs AnnotationIndex::record() const {
  PageAnnotRefs record;
  const Read* read = read_state();
  if (!read) return record;
  record.extras = read->extras;
  record.pages.reserve(read->entries.size());
  for (const Entry& entry : read->entries) record.pages.push_back(entry.ref);
  return record;
}

}  // namespace tessaly::document
