// File: page_changes.h
//
// What a step of the history changed, said in pages, so that whoever shows
// pages draws again those it changed and no others.
//
//   PageChanges changes = editor.take_changes();
//   for (std::size_t page = 0; page < views.size(); ++page) {
//     if (changes.may_have_changed(page)) views[page].drop();
//   }
#pragma once

#include <cstddef>
#include <set>

namespace tessaly::editor {

// PageChanges
//
// The pages whose drawing a step changed, by their positions in the
// document as the step left it, and whether it added or removed pages (the
// positions of the pages after it then differ from before; pages are told
// apart by their references). Empty: nothing that is drawn changed.
struct PageChanges {
  std::set<std::size_t> pages{};  // positions whose drawing changed
  bool page_list = false;       // pages were added or removed

  // PageChanges::page()
  //
  // The drawing of the page at `position` changed.
  static PageChanges page(std::size_t position) { return {.pages = {position}}; }

  // PageChanges::list()
  //
  // Pages were added or removed; no page's own drawing changed.
  static PageChanges list() { return {.page_list = true}; }

  // PageChanges::add()
  //
  // Adds the changes of a later step.
  void add(const PageChanges& later) {
    pages.insert(later.pages.begin(), later.pages.end());
    page_list = page_list || later.page_list;
  }

  // PageChanges::may_have_changed()
  //
  // Whether the drawing of the page now at `position` may differ from
  // before the steps. Steps that changed pages and then the page list
  // leave the earlier positions naming other pages, so then every page
  // may have.
  bool may_have_changed(std::size_t position) const {
    return pages.contains(position) || (page_list && !pages.empty());
  }

  bool empty() const { return pages.empty() && !page_list; }

  friend bool operator==(const PageChanges&, const PageChanges&) = default;
};

}  // namespace tessaly::editor
