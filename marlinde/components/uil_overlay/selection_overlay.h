// File: uil_overlay/selection_overlay.h
//
// The selection drawn over the page image: a dashed blue frame with a
// steady outline per selected item and, for every item but an annotation,
// a rotate handle above the frame and eight resize handles around it.
// Pressing a handle starts a handle drag (`page_viewer::handle_resize_start`).
//
//   page_box.child(webui::component(uil_overlay::SelectionOverlay,
//                                   {.items = frames, .on_context_menu = forward, .zoom = 125}));
//
// The overlay lies inside the page box, whose CSS zoom scales it with the
// page: it draws in CSS pixels at 96 DPI (3.7795275590551185 per
// millimetre) from the page's top left, and covers the page box exactly.
// Only the handles take the pointer; everything else lets it through to
// the page box, where a press selects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/selection.h"
#include "tessaly/types/matrix.h"
#include "webui/callback.h"
#include "webui/events.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::uil_overlay {

// CSS pixels per millimetre at 96 DPI.
inline constexpr double kPixelsPerMillimetre = 96.0 / 25.4;

// SelectionOverlayProps
//
// The items to draw and the viewer's handlers. The numbers take part only
// in the comparison that decides whether the overlay draws again.
struct SelectionOverlayProps {
  std::vector<state::SelectionItem> items{};
  webui::Callback<const webui::Event&> on_context_menu{};  // a contextmenu event of the overlay's event area
  webui::Callback<std::string> on_selection_text{};        // never called by the overlay
  double zoom = 100;                                       // the viewer's zoom, percent
  double pan_x = 0;
  double pan_y = 0;

  bool operator==(const SelectionOverlayProps&) const = default;
};

// OverlayItem
//
// One item in screen form: the item's fields, the frame in pixels and the
// unscaled box in pixels the handles are placed from.
struct OverlayItem {
  std::string id;
  state::SelectionItemType type_ = state::SelectionItemType::Unknown;
  state::Boundary boundary;
  double rotation = 0;
  std::size_t page_index = 0;
  std::optional<tessaly::Matrix> transform;
  double left = 0;  // the frame, pixels
  double top = 0;
  double width = 0;
  double height = 0;
  double center_x = 0;
  double center_y = 0;
  double base_x = 0;  // the box × pixels per millimetre, without scale or offset
  double base_y = 0;
  double base_width = 0;
  double base_height = 0;

  // OverlayItem::from_selection_item()
  //
  // The screen form of `item` at `scale` with the offsets. The frame is the
  // box between the item's edges (a box turned inside out by a resize past
  // its opposite edge is drawn the right way round); the base box, and so
  // the handles, keep the edges where the resize put them.
  static OverlayItem from_selection_item(const state::SelectionItem& item, double scale, double offset_x,
                                         double offset_y);

  bool operator==(const OverlayItem&) const = default;
};

// The items' screen forms at scale 1 without offsets, in order.
std::vector<OverlayItem> build_overlay_items(const std::vector<state::SelectionItem>& items);

// ResizeHandle
//
// One resize handle: its `HandleKind` code (0 to 7), its centre in pixels
// and its cursor.
struct ResizeHandle {
  std::uint8_t kind = 0;
  double x = 0;
  double y = 0;
  std::string cursor;

  bool operator==(const ResizeHandle&) const = default;
};

// resize_handles()
//
// The eight handles of a box (pixels) in code order, "Top Left" to
// "Bottom Right", at its corners and edge midpoints, without cursors.
std::vector<ResizeHandle> resize_handles(double x, double y, double width, double height, double scale,
                                         double offset_x, double offset_y);

// attach_handle_cursors()
//
// Gives each handle the cursor of its code: corners "nw-resize" (Top Left,
// Bottom Right) and "ne-resize" (Top Right, Bottom Left), edges "ns-resize"
// and "ew-resize"; any other code "nwse-resize".
void attach_handle_cursors(std::vector<ResizeHandle>& handles);

// render_selection_item()
//
// One item's nodes: its frame, then (not for an annotation) the rotate
// handle with its guide and the eight resize handles. `app` is what the
// handles' presses reach.
std::vector<webui::Node> render_selection_item(const OverlayItem& item, const state::AppState& app);

// SelectionOverlay()
//
// The component: the overlay root with its (empty) event area, the items'
// nodes, and the overlay's stylesheet.
webui::Node SelectionOverlay(webui::Scope& cx, const SelectionOverlayProps& props);

}  // namespace marlinde::uil_overlay
