// File: page_viewer/pointer.h
//
// The pointer side of the page viewer: one press-move-release gesture at a
// time, kept in `DragState`. A press on the page selects what is under it;
// a press on a handle of the selection overlay starts a handle drag; moves
// with the primary button held move or resize the drawn frames; the release
// commits the gesture's change once. Moves and the release are taken
// wherever the pointer is (the viewer listens on the window all the time,
// so the moves that follow a press are posted before its release whatever
// the native side is doing), and a drag past the page box, the viewer or
// the window loses nothing. A right click on a selected item opens the
// context menu at the pointer (`AppState::context_menu`).
//
//   const Pointer pointer{app, view_params, items, selected_items, page};
//   page_box.on("mousedown", [pointer](const webui::Event& e) { on_mouse_down(pointer, e); },
//               mouse_down_options(*app.drag.read()));
//
// Every handler prints the viewer's diagnostic lines on the standard output
// ("on_mouse_down x:…", "hit_test: …", "handle_resize_start x:…", "delta: …",
// "uil mouse up", "set delta: …", "hit context_menu…", "selected_items: …").
// Pointer data that is not finite changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/components/page_viewer/view_params.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/drag_state.h"
#include "marlinde/state/selection.h"
#include "webui/events.h"
#include "webui/memo.h"
#include "webui/scope.h"
#include "webui/signal.h"

namespace marlinde::page_viewer {

using state::ContextMenuTarget;

// The debug text of the menu target as the "hit context_menu" line shows
// it: "None", or "Some(ContextMenuTarget { target_id: "1", x: 120.0, … })".
std::string debug_text(const std::optional<ContextMenuTarget>& target);

// Pointer
//
// What the handlers of one viewer reach: the state (with the menu target),
// the view parameters, the page items, the drawn frames, and the page index
// of the viewer's latest render.
struct Pointer {
  state::AppState app;
  webui::Memo<ViewParams> view;
  webui::Memo<std::vector<state::SelectionItem>> page_items;
  webui::Signal<std::vector<state::SelectionItem>> selected_items;
  std::size_t page_index = 0;
};

// mouse_down_options()
//
// The page box's mousedown stops the event (its propagation and its
// default action) while a gesture whose release the viewer never saw is
// still under way, and for a press of the secondary button that does not
// start a pan.
webui::ListenOptions mouse_down_options(const state::DragState& drag);

// on_mouse_down()
//
// A press on the page box. Resets the gesture's totals. A press while an
// unfinished gesture is under way ends there. Otherwise the press is
// recorded; the middle button, or the primary with Shift, starts a pan
// (only the cursor shows it), the secondary button a secondary press that
// leaves the selection alone (the right click acts on it). A primary press
// hit-tests the page items at the pointer: a miss clears the selection; a
// hit with Control toggles the item in its list, without Control makes it
// the only selected item.
void on_mouse_down(const Pointer& pointer, const webui::Event& event);

// handle_resize_start()
//
// A press on an overlay handle with `HandleKind` code `code`: starts the
// handle drag at the pointer's client position.
void handle_resize_start(const state::AppState& app, const webui::Event& event, std::uint8_t code);

// on_mouse_move()
//
// A move of the pointer, anywhere in the window (the page posts the moves
// made with a button held): while a press on the page or a handle is held
// with the primary button, moves the drawn frames of the selected objects
// by the handle's change for the pointer's movement (in millimetres at the
// current zoom) and adds it to the gesture's totals. Annotation frames
// stay: annotations are not moved. A move without such a press changes
// nothing, so one posted after its gesture's release is dropped.
void on_mouse_move(const Pointer& pointer, const webui::Event& event);

// on_mouse_up()
//
// A release anywhere: ends the gesture and commits its change once, as
// `plan_commit` (gesture.h) says: the totals through
// `AppState::transform_selected`, or each object's normalising change
// through `AppState::transform_objects`; nothing for a click or totals that
// are not finite. The drawn frames are then rebuilt from the document.
void on_mouse_up(const Pointer& pointer, const webui::Event& event);

// open_context_menu_at()
//
// A right click on the page box (or forwarded by the overlay): when the
// pointer is over a selected item, the menu target becomes that item, with
// the click's client position and the page shown; otherwise the target
// stays as it was.
void open_context_menu_at(const Pointer& pointer, const webui::Event& event);

// selected_page_items()
//
// The page items whose ids are selected: an annotation item when its id is
// among `annotation_ids`, any other item when its id is among `object_ids`;
// in page-item order.
std::vector<state::SelectionItem> selected_page_items(const std::vector<state::SelectionItem>& page_items,
                                                      const std::vector<std::string>& object_ids,
                                                      const std::vector<std::string>& annotation_ids);

// sync_overlay_selection()
//
// Rebuilds the drawn frames from the page items and the selected ids,
// unless a gesture is under way (its live changes stay until the release).
// `use_overlay_sync` runs it as an effect of the viewer, again after every
// change of the page items, the ui state or the drag state.
void sync_overlay_selection(const Pointer& pointer);
void use_overlay_sync(webui::Scope& cx, const Pointer& pointer);

}  // namespace marlinde::page_viewer
