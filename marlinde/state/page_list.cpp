#include "marlinde/state/page_list.h"

#include <map>
#include <utility>

#include "tessaly/document/page_box.h"

namespace marlinde::state {

std::vector<PageView> page_views(const tessaly::document::LoadedDocument& document) {
  std::vector<PageView> views(document.pages().size());
  for (std::size_t i = 0; i < views.size(); ++i) views[i].aspect = page_aspect(document, i);
  return views;
}

double page_aspect(const tessaly::document::LoadedDocument& document, std::size_t position) {
  const tessaly::Page* page = document.page_at(position);
  if (page == nullptr) return kA4Aspect;
  const auto box = tessaly::document::page_box(*page, document.document_root().common_data);
  return box ? box->height / box->width : kA4Aspect;
}

std::vector<std::string> page_keys(const tessaly::document::LoadedDocument& document) {
  std::vector<std::string> keys;
  const auto& refs = document.document_root().page_refs.pages;
  keys.reserve(refs.size());
  for (const auto& ref : refs) keys.push_back(ref.id);
  return keys;
}

std::vector<PageView> follow_page_list(std::vector<PageView>& views,
                                       const tessaly::document::LoadedDocument& document,
                                       const std::vector<std::string>& keys_before) {
  // Views by key; a key held by two pages, before or after, identifies
  // neither (and the identifiers of a page's document depend on how many
  // pages before it hold its key).
  const std::vector<std::string> keys_after = page_keys(document);
  std::map<std::string, std::vector<PageView>::size_type> view_of;
  std::map<std::string, int> uses_before;
  std::map<std::string, int> uses_after;
  for (const std::string& key : keys_before) ++uses_before[key];
  for (const std::string& key : keys_after) ++uses_after[key];
  for (std::size_t i = 0; i < keys_before.size() && i < views.size(); ++i) {
    const std::string& key = keys_before[i];
    if (uses_before[key] == 1 && uses_after[key] == 1) view_of.emplace(key, i);
  }

  std::vector<PageView> pages;
  pages.reserve(keys_after.size());
  for (const std::string& key : keys_after) {
    const auto found = view_of.find(key);
    if (found == view_of.end()) {
      pages.push_back(PageView{.aspect = page_aspect(document, pages.size())});
      continue;
    }
    pages.push_back(std::move(views[found->second]));
  }
  return pages;
}

void drop_changed_pages(std::vector<PageView>& views, const tessaly::editor::PageChanges& changes) {
  for (std::size_t page = 0; page < views.size(); ++page) {
    if (changes.may_have_changed(page)) views[page].drop();
  }
}

bool holds_changed_pages(const std::vector<PageView>& views, const tessaly::editor::PageChanges& changes) {
  for (std::size_t page = 0; page < views.size(); ++page) {
    if (changes.may_have_changed(page) && (views[page].svg || views[page].error)) return true;
  }
  return false;
}

}  // namespace marlinde::state
