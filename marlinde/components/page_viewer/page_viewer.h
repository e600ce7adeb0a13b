// File: page_viewer/page_viewer.h
//
// The centre of the window: the current page's SVG in a page box scaled by
// the zoom, the keyboard shortcuts, and the re-render of the page after an
// edit.
//
//   main_content.child(webui::component(marlinde::page_viewer::PageViewer, marlinde::page_viewer_props()));
//
// The page box keeps its key (and so its inserted SVG and what it holds)
// while the shown page and its SVG stay the same; renders of the viewer
// caused by anything else (every pointer move of a drag) re-insert nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/components/context_menu/context_menu.h"
#include "marlinde/components/page_viewer/pointer.h"
#include "marlinde/components/page_viewer/view_params.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/drag_state.h"
#include "marlinde/state/selection.h"
#include "webui/callback.h"
#include "webui/events.h"
#include "webui/memo.h"
#include "webui/node.h"
#include "webui/scope.h"
#include "webui/signal.h"

namespace marlinde::page_viewer {

// PageViewerProps
//
// Two optional handlers. The viewer calls neither itself: the text handler
// is what the selection overlay is given for selected text.
struct PageViewerProps {
  std::optional<webui::Callback<const webui::Event&>> onclick{};
  std::optional<webui::Callback<std::string>> on_selection_text{};

  bool operator==(const PageViewerProps&) const = default;
};

// PageViewer()
//
// Shows the SVG of `DocumentState::current_page` (the "📄" and
// t("no_page_content") placeholder when there is no page, an empty
// "page-rendering" box while the page is rendered for the first time, its
// outdated rendering while it is rendered again after a step, and in a
// "page-render-error" box t("page_unreadable") with the page's number from 1
// and the library's reason for a page that cannot be rendered), zoomed by `UiState::zoom`, with the
// selection drawn over it (`uil_overlay::SelectionOverlay`). The pointer
// selects, moves and resizes (pointer.h); a right click on a selected item
// opens the context menu at the pointer (`context_menu::ContextMenu`, drawn
// outside the zoomed page box; `AppState::context_menu` says when it shows).
// Keys anywhere in the window: Escape closes the menu; unless typed into a
// text field (`targets_text_entry`), Delete/Backspace delete the
// selection, Ctrl+z undoes, Ctrl+y and Ctrl+Shift+z redo, Ctrl+s saves; the
// menu key and Shift+F10 open no web view menu. The page queue renders the
// page (page_queue.h); the viewer only shows it.
webui::Node PageViewer(webui::Scope& cx, const PageViewerProps& props);

// build_context_menu_props()
//
// The menu's props for `target`: its place and the item's box as boundary
// text.
context_menu::ContextMenuProps build_context_menu_props(const ContextMenuTarget& target,
                                                        const webui::Callback<>& on_close);

// notify_selection_text()
//
// Hands `text` to the props' text handler when there is one.
void notify_selection_text(const PageViewerProps& props, std::string text);

// cursor_for_mode()
//
// The pointer's cursor over the page for the gesture under way.
std::string cursor_for_mode(const state::DragState& drag);

// targets_text_entry()
//
// Whether a key event was typed into a field that keeps its keys: a text
// area, an editable element, or an input other than a box, a button, a
// file choice, a slider or a colour.
bool targets_text_entry(const webui::Event& event);

// pointer_move_options()
//
// The viewer's window listener of pointer moves, there all the time: the
// page posts only the moves made with a button held.
webui::ListenOptions pointer_move_options();

// zoom_declaration()
//
// "zoom: " and `zoom` / 100 in its shortest form (1, 0.8, 1.25), then ";".
std::string zoom_declaration(double zoom);

// The view parameters, recomputed when the zoom or an offset changes.
webui::Memo<ViewParams> use_view_params(webui::Scope& cx, const state::AppState& app,
                                        const std::vector<webui::Signal<double>>& offsets);

// The hit-testable items of the current page, recomputed after every step
// of the document, a page turn and a load (printing "page_items
// is_modified: " and whether the document changed since saved).
webui::Memo<std::vector<state::SelectionItem>> use_page_items(webui::Scope& cx, const state::AppState& app);

}  // namespace marlinde::page_viewer
