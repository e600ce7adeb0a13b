// File: page_commands.h
//
// What the page buttons of the toolbar and of the sidebar do, written once.
#pragma once

#include "marlinde/state/app_state.h"

namespace marlinde {

// Deletes the current page, unless it is the document's only one: a
// document keeps at least one page.
void delete_current_page_unless_last(const state::AppState& app);

}  // namespace marlinde
