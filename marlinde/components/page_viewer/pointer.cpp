/*
 * Handles the page viewer's pointer gestures through one shared `DragState`. A press records
 * itself there and then starts a pan, marks a secondary press, or hit-tests the page and selects.
 * A handle press sets the drag mode directly. Each move turns its client-pixel step into
 * millimetres, maps it through `handle_change`, adds it to the drag totals and shifts the drawn
 * frames. The release zeroes the drag state and commits the totals once through `plan_commit`.
 * `sync_overlay_selection` rebuilds the frames from the selected ids, except mid-gesture, so live
 * moves last until the release.
 */
#include "marlinde/components/page_viewer/pointer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "marlinde/components/page_viewer/gesture.h"
#include "marlinde/components/page_viewer/page_items.h"
#include "tessaly/editor/debug_text.h"
#include "tessaly/types/number.h"
#include "webui/hooks.h"

namespace marlinde::page_viewer {

namespace {

using state::DragState;
using state::kDragNone;
using state::SelectionItem;
using tessaly::text::format_number;

// Held buttons, as `Event::buttons` reports them.
constexpr int kPrimary = 1;
// Bits combine: `buttons` 3 means primary and secondary held together, 6 secondary and middle.
constexpr int kSecondary = 2;
constexpr int kMiddle = 4;

// How far from a line a press still takes it, in CSS pixels at any zoom.
constexpr double kLineSlackPx = 3;

// Both coordinates must be finite; a NaN or infinite value makes every handler below return before
// touching any state.
bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// `pressed` alone is not enough: a plain primary press sets `pressed` but leaves the mode as it
// was, so a select press counts as under way only if some mode was already set.
bool gesture_under_way(const DragState& drag) { return drag.pressed && drag.mode != kDragNone; }

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Prints "None" for no target; otherwise each field in turn, with the boundary in the editor's own
// boundary text.
std::string debug_text(const std::optional<ContextMenuTarget>& target) {
  if (!target) return "None";
  std::string out = "Some(ContextMenuTarget { target_id: " + state::quoted_debug_text(target->target_id) +
                    ", x: " + state::float_debug_text(target->x) + ", y: " + state::float_debug_text(target->y) +
                    ", page_index: " + std::to_string(target->page_index) + ", boundary: ";
  out += tessaly::editor::boundary_text(tessaly::Boundary{target->boundary.x, target->boundary.y,
                                                          target->boundary.width, target->boundary.height});
  out += " })";
  return out;
}

// During a gesture every press is stopped. Otherwise only `buttons` exactly 2, or exactly 3
// without Shift, is stopped; `buttons` 3 with Shift pans, and 6 includes the middle bit, so
// neither matches.
webui::ListenOptions mouse_down_options(const DragState& drag) {
  // A secondary press that starts no pan: the secondary button held without
  // the middle one, and the primary (which with Shift pans) not with Shift.
  const webui::EventRule rule =
      gesture_under_way(drag) ? webui::EventRule::always()
                              : webui::EventRule::when({{"buttons", kSecondary}})
                                    .or_when({{"buttons", kSecondary | kPrimary}, {"shiftKey", false}});
  return {.prevent_default = rule, .stop_propagation = rule};
}

void on_mouse_down(const Pointer& pointer, const webui::Event& event) {
  const double x = event.element_x;
  const double y = event.element_y;
  if (!finite(x, y)) return;
  const auto [x_mm, y_mm] = pointer.view.get().to_millimetres(x, y);
  const state::AppState& app = pointer.app;
  enum class Press : std::uint8_t { Swallowed, Pan, Secondary, Select } press = Press::Select;
  {
    auto drag = app.drag.write();
    // The totals are zeroed before any branch, so even a swallowed press discards what the
    // unfinished gesture had gathered.
    drag->dx = drag->dy = drag->dw = drag->dh = 0;
    std::cout << "on_mouse_down x:" << format_number(x) << ",y:" << format_number(y) << std::endl;
    // A gesture whose release the viewer never saw: this press only ends
    // its totals (the next release commits what is gathered after it).
    if (gesture_under_way(*drag)) {
      press = Press::Swallowed;
    } else {
      drag->pressed = true;
      const bool primary = (event.buttons & kPrimary) != 0;
      // The middle bit is tested first, so `buttons` 6 pans rather than making a secondary press.
      if ((event.buttons & kMiddle) != 0 || (primary && event.shift_key)) {
        drag->mode = state::kDragPan;
        press = Press::Pan;
      } else if ((event.buttons & kSecondary) != 0) {
        drag->mode = state::kDragSecondaryPress;
        press = Press::Secondary;
      }
    }
  }
  // Only a press that set neither pan nor secondary reaches the hit test, including one whose
  // `buttons` has none of the three bits.
  if (press != Press::Select) return;

  // The slack is a fixed 3 CSS pixels turned into millimetres: at 4 pixels per millimetre a press
  // 0.75 mm from a line still takes it.
  const double slack = kLineSlackPx / pointer.view.get().pixels_per_millimetre();
  const std::optional<SelectionItem> hit = hit_page_item(app.session.read()->editor, app.current_page.get(),
                                                         pointer.page_items.get(), x_mm, y_mm, slack);
  if (!hit) {
    app.clear_selection();
    return;
  }
  std::cout << "Hit test: " << state::debug_text(*hit) << std::endl;
  // The item's type tells `select_clicked` which id list to use; Control is passed on as the
  // toggle flag.
  app.select_clicked(hit->id, hit->type_ == state::SelectionItemType::Annotation, event.ctrl_key);
}

// The handle's code becomes the drag mode. Setting previous equal to current makes the first move
// measure from the press point.
void handle_resize_start(const state::AppState& app, const webui::Event& event, std::uint8_t code) {
  if (!finite(event.client_x, event.client_y)) return;
  {
    auto drag = app.drag.write();
    drag->mode = code;
    drag->pressed = true;
    drag->current_x = drag->previous_x = event.client_x;
    drag->current_y = drag->previous_y = event.client_y;
    drag->dx = drag->dy = drag->dw = drag->dh = 0;
  }
  // A code `HandleKind` does not know is logged under the name of `HandleKind::None`.
  const std::string name = state::HandleKind::from_code(code).value_or(state::HandleKind::None).name();
  std::cout << "handle_resize_start x:" << format_number(event.client_x) << ",y:" << format_number(event.client_y)
            << "," << name << std::endl;
}

void on_mouse_move(const Pointer& pointer, const webui::Event& event) {
  // A move without the primary bit is ignored even while a pan or secondary press is recorded.
  if ((event.buttons & kPrimary) == 0) return;
  if (!finite(event.client_x, event.client_y)) return;
  // A press elsewhere in the window, or a move that came after its
  // gesture's release: nothing of the viewer's changes.
  if (!pointer.app.drag.get().pressed) return;
  const ViewParams view = pointer.view.get();
  const double scale = view.pixels_per_millimetre();
  std::optional<BoxChange> change;
  {
    auto drag = pointer.app.drag.write();
    drag->current_x = event.client_x;
    drag->current_y = event.client_y;
    std::cout << "prev_xy: " << format_number(drag->previous_x) << ", " << format_number(drag->previous_y)
              << std::endl;
    // The step since the last move, less the view offset and pan, divided by the scale: with
    // offset and pan zero at 4 pixels per millimetre, an 8-pixel move gives 2 mm.
    const double d_x = (drag->current_x - drag->previous_x - view.offset_x - view.pan_x) / scale;
    const double d_y = (drag->current_y - drag->previous_y - view.offset_y - view.pan_y) / scale;
    // Updating previous makes each move's step incremental, so the totals below are the sum of the
    // steps.
    drag->previous_x = drag->current_x;
    drag->previous_y = drag->current_y;
    std::cout << "Resize operation moving " << format_number(d_x) << format_number(d_y) << std::endl;
    // A mode `handle_change` gives no change for returns here, leaving totals and frames as they
    // were.
    change = handle_change(drag->mode, d_x, d_y);
    if (!change) return;
    std::cout << "delta: " << format_number(change->x) << "," << format_number(change->y) << ","
              << format_number(change->width) << "," << format_number(change->height) << std::endl;
    drag->dx += change->x;
    drag->dy += change->y;
    drag->dw += change->width;
    drag->dh += change->height;
  }
  // The frames are written after the drag guard's scope closes, so the two writes never overlap.
  auto frames = pointer.selected_items.write();
  for (SelectionItem& item : *frames) {
    if (item.type_ != state::SelectionItemType::Annotation) apply_change(item.boundary, *change);
  }
}

void on_mouse_up(const Pointer& pointer, const webui::Event&) {
  const state::AppState& app = pointer.app;
  BoxChange totals;
  {
    const DragState now = app.drag.get();
    // Most releases end no gesture (a click on the toolbar): nothing to write.
    if (!now.pressed && now.mode == kDragNone && now.dx == 0 && now.dy == 0 && now.dw == 0 && now.dh == 0) {
      std::cout << "uil mouse up" << std::endl;
      return;
    }
    auto drag = app.drag.write();
    // The drag state is reset before the commit, so the sync that follows a commit sees no gesture
    // and rebuilds the frames.
    drag->pressed = false;
    drag->mode = kDragNone;
    totals = BoxChange{drag->dx, drag->dy, drag->dw, drag->dh};
    drag->dx = drag->dy = drag->dw = drag->dh = 0;
  }
  std::cout << "uil mouse up" << std::endl;
  // `plan_commit` chooses between nothing, one change for the whole selection, and a change per
  // object.
  const GestureCommit commit = plan_commit(pointer.selected_items.get(), totals);
  if (commit.kind == GestureCommit::Kind::Nothing) return;
  std::cout << "set delta: " << format_number(totals.x) << "," << format_number(totals.y) << ","
            << format_number(totals.width) << "," << format_number(totals.height) << std::endl;
  // A refused change is dropped: the frames go back to the document's boxes
  // at the next synchronisation.
  if (commit.kind == GestureCommit::Kind::Totals) {
    (void)app.transform_selected(totals.x, totals.y, totals.width, totals.height);
    return;
  }
  // Each object's change is copied field by field into an `ObjectAdjustment` with the same id.
  std::vector<state::ObjectAdjustment> adjustments;
  for (const ObjectChange& object : commit.objects) {
    adjustments.push_back({.id = object.id,
                           .dx = object.change.x,
                           .dy = object.change.y,
                           .dw = object.change.width,
                           .dh = object.change.height});
  }
  (void)app.transform_objects(adjustments);
}

// Both the element and the client coordinates must be finite; the hit test looks only at the drawn
// frames of selected items, not at every page item.
void open_context_menu_at(const Pointer& pointer, const webui::Event& event) {
  if (finite(event.element_x, event.element_y) && finite(event.client_x, event.client_y)) {
    const auto [x_mm, y_mm] = pointer.view.get().to_millimetres(event.element_x, event.element_y);
    if (const std::optional<SelectionItem> hit = hit_test(pointer.selected_items.get(), x_mm, y_mm)) {
      pointer.app.context_menu.set(ContextMenuTarget{.target_id = hit->id,
                                                 .x = event.client_x,
                                                 .y = event.client_y,
                                                 .page_index = pointer.page_index,
                                                 .boundary = hit->boundary});
    }
  }
  // The log line runs even when nothing was hit, showing whatever target was set before.
  std::cout << "hit context_menu" << debug_text(pointer.app.context_menu.get()) << std::endl;
}

std::vector<SelectionItem> selected_page_items(const std::vector<SelectionItem>& page_items,
                                               const std::vector<std::string>& object_ids,
                                               const std::vector<std::string>& annotation_ids) {
  std::vector<SelectionItem> selected;
  // With no ids selected the page items are not scanned at all.
  if (object_ids.empty() && annotation_ids.empty()) return selected;
  for (const SelectionItem& item : page_items) {
    const bool annotation = item.type_ == state::SelectionItemType::Annotation;
    // An item is kept by the list of its own kind; the same id in the other list does not select
    // it.
    if (contains(annotation ? annotation_ids : object_ids, item.id)) selected.push_back(item);
  }
  return selected;
}

void sync_overlay_selection(const Pointer& pointer) {
  const std::vector<SelectionItem> items = pointer.page_items.get();
  std::vector<std::string> object_ids;
  std::vector<std::string> annotation_ids;
  {
    // The id lists are copied so the read guard ends at the close of this block.
    const auto selection = pointer.app.selection.read();
    object_ids = selection->object_ids;
    annotation_ids = selection->annotation_ids;
  }
  // Mid-gesture the frames hold the live changes; overwriting them from the document would throw
  // those changes away.
  if (gesture_under_way(pointer.app.drag.get())) {
    std::cout << "selected_objects: " << tessaly::editor::id_list_text(annotation_ids) << std::endl;
    return;
  }
  std::vector<SelectionItem> selected = selected_page_items(items, object_ids, annotation_ids);
  std::cout << "selected_items: " << state::debug_text(selected) << std::endl;
  // Written only when it changed, so that nothing draws again for nothing.
  if (pointer.selected_items.get() != selected) pointer.selected_items.set(std::move(selected));
}

// The effect captures a copy of `pointer`, so it stays usable after the caller's `Pointer` is
// gone.
void use_overlay_sync(webui::Scope& cx, const Pointer& pointer) {
  webui::use_effect(cx, [pointer] { sync_overlay_selection(pointer); });
}

}  // namespace marlinde::page_viewer
