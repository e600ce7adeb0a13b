#include "tessaly/content/page_manager.h"

#include <utility>

namespace tessaly {

Result<void> PageManager::add_page(Page page) {
  const std::size_t position = pages.size();
  page_index.insert_or_assign(page.id, position);
  pages.push_back(std::move(page));
  if (!current_page) current_page = position;
  return {};
}

std::optional<Page> PageManager::remove_page(std::string_view id) {
  auto found = page_index.find(id);
  if (found == page_index.end()) return std::nullopt;
  const std::size_t removed_at = found->second;
  page_index.erase(found);
  Page removed = std::move(pages[removed_at]);
  pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(removed_at));
  for (auto& [page_id, position] : page_index) {
    if (position > removed_at) --position;
  }
  if (current_page) {
    if (*current_page == removed_at) {
      current_page = pages.empty() ? std::nullopt : std::optional<std::size_t>(0);
    } else if (removed_at < *current_page) {
      --*current_page;
    }
  }
  return removed;
}

const Page* PageManager::get_page(std::size_t position) const {
  return position < pages.size() ? &pages[position] : nullptr;
}

Page* PageManager::get_page(std::size_t position) {
  return position < pages.size() ? &pages[position] : nullptr;
}

}  // namespace tessaly
