// File: context_menu_target.h
//
// What the open context menu acts on: the selected item a right click hit,
// where the click was, and on which page.
//
//   app.context_menu.set(ContextMenuTarget{.target_id = "12", .x = 120, .y = 80,
//                                          .page_index = 0, .boundary = {10, 20, 30, 5}});
//   app.close_context_menu();
//
// It lives in the state, beside the document, so that whatever takes its
// item away (every step of the document, a load, a page turn) closes the
// menu at once: a menu left open would add its annotation at the old box
// on whatever page took its place.
#pragma once

#include <cstddef>
#include <string>

#include "marlinde/state/selection.h"

namespace marlinde::state {

// ContextMenuTarget
//
// The selected item under a right click, and where the click was.
struct ContextMenuTarget {
  std::string target_id;
  double x = 0;  // CSS pixels of the window (client coordinates): the menu opens there
  double y = 0;
  std::size_t page_index = 0;
  Boundary boundary;  // the item's box, millimetres: an annotation added from the menu covers it

  bool operator==(const ContextMenuTarget&) const = default;
};

}  // namespace marlinde::state
