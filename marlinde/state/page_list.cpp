#include "marlinde/state/page_list.h"

#include <map>
#include <utility>

namespace marlinde::state {

std::vector<std::string> page_keys(const tessaly::document::LoadedDocument& document) {
  std::vector<std::string> keys;
  const auto& refs = document.document_root().page_refs.pages;
  keys.reserve(refs.size());
  for (const auto& ref : refs) keys.push_back(ref.id);
  return keys;
}

void follow_page_list(DocumentState& state, tessaly::editor::DocumentEditor& editor,
                      const std::vector<std::string>& keys_before) {
  // Views by key; a key held by two pages identifies neither.
  std::map<std::string, std::vector<PageView>::size_type> view_of;
  std::map<std::string, int> uses;
  for (const std::string& key : keys_before) ++uses[key];
  for (std::size_t i = 0; i < keys_before.size() && i < state.pages.size(); ++i) {
    if (uses[keys_before[i]] == 1) view_of.emplace(keys_before[i], i);
  }

  const std::vector<std::string> keys_after = page_keys(editor.document());
  std::vector<PageView> pages;
  pages.reserve(keys_after.size());
  for (const std::string& key : keys_after) {
    const auto found = view_of.find(key);
    if (found == view_of.end()) {
      pages.emplace_back();
      continue;
    }
    pages.push_back(std::move(state.pages[found->second]));
    view_of.erase(found);  // a page appears once; a second holder gets no view
  }
  state.pages = std::move(pages);
  state.page_count = state.pages.size();
  if (state.current_page >= state.pages.size()) {
    state.current_page = state.pages.empty() ? 0 : state.pages.size() - 1;
  }
  if (editor.current_page() != state.current_page) editor.set_current_page(state.current_page);
}

}  // namespace marlinde::state
