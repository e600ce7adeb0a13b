// File: page_manager.h
//
// The ordered pages of a document, indexed by page id, with a current page;
// and `VecMgr`, a plain list holder.
//
//   tessaly::PageManager pages;
//   pages.add_page(tessaly::Page::make("p1", 210, 297));
//   const tessaly::Page* first = pages.get_page(0);
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/page.h"
#include "tessaly/error.h"

namespace tessaly {

// PageManager
//
// Invariant: every position in `page_index` is less than `pages.size()`.
struct PageManager {
  std::vector<Page> pages;                                     // in document order
  std::map<std::string, std::size_t, std::less<>> page_index;  // page id to position
  std::optional<std::size_t> current_page;

  // PageManager::add_page()
  //
  // Appends `page` and indexes it by its id (taking over the entry of an
  // earlier page with the same id); it becomes the current page when there
  // is none. Never fails.
  Result<void> add_page(Page page);

  // PageManager::remove_page()
  //
  // Removes the page indexed under `id` and returns it; later pages move up
  // one place and the current page follows. Nothing, and no change, when
  // the id is not indexed.
  std::optional<Page> remove_page(std::string_view id);

  // PageManager::get_page()
  //
  // The page at `position`, or null past the last page.
  const Page* get_page(std::size_t position) const;
  Page* get_page(std::size_t position);

  friend bool operator==(const PageManager&, const PageManager&) = default;
};

// VecMgr
//
// A list holder.
template <class T>
struct VecMgr {
  std::vector<T> items;
  friend bool operator==(const VecMgr&, const VecMgr&) = default;
};

}  // namespace tessaly
