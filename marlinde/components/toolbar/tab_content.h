// File: toolbar/tab_content.h
//
// What the toolbar shows below its tab headers: one strip of framed button
// groups per tab (home, insert, review, view, tools), built from the values
// the toolbar read on the same render.
//
//   const TabValues values{.app = app, .t = t, .current_page = 0, .page_count = 2, ...};
//   root.child(tab_content(active_tab, values));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "marlinde/lang/lang.h"
#include "marlinde/state/app_state.h"
#include "webui/node.h"

namespace marlinde::toolbar {

// TabValues
//
// The state the tab contents show, read by the toolbar at its render. The
// enabled rules use these values; the page handlers read the document again
// at the click.
struct TabValues {
  state::AppState app;
  lang::TextFunction t = lang::zh_text;
  std::size_t current_page = 0;
  std::size_t page_count = 0;
  std::uint8_t tool = 0;
  double zoom = 0;
  std::uint8_t theme = 0;
  std::uint8_t view_mode = 0;
};

// tab_content()
//
// The content of the tab named `active_tab`: "view", "tools", "insert" and
// "review" show theirs, "home" and any other name the home content.
webui::Node tab_content(std::string_view active_tab, const TabValues& values);

// The five contents.
webui::Node page_navigation_group(const TabValues& values);  // home
webui::Node insert_tab(const TabValues& values);
webui::Node review_tab(const TabValues& values);
webui::Node view_tab(const TabValues& values);
webui::Node tools_tab(const TabValues& values);

}  // namespace marlinde::toolbar
