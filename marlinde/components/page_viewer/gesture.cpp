#include "marlinde/components/page_viewer/gesture.h"

#include <cmath>
#include <iostream>

#include "tessaly/types/number.h"

namespace marlinde::page_viewer {

using state::Boundary;
using state::SelectionItem;

namespace {

// Every comparison with NaN fails, so a NaN point is held by no box.
bool holds(const Boundary& box, double x, double y) {
  return x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
}

}  // namespace

std::optional<SelectionItem> hit_test(const std::vector<SelectionItem>& items, double x, double y,
                                      const Reaches& reaches) {
  std::cout << "hit_test: " << tessaly::text::format_number(x) << ", " << tessaly::text::format_number(y)
            << std::endl;
  // From the last drawn down: content objects first, then annotations.
  for (const bool annotations : {false, true}) {
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      const bool annotation = item->type_ == state::SelectionItemType::Annotation;
      if (annotation == annotations && holds(item->boundary, x, y) && (!reaches || reaches(*item))) return *item;
    }
  }
  return std::nullopt;
}

std::optional<BoxChange> handle_change(std::uint8_t mode, double d_x, double d_y) {
  switch (mode) {
    case state::HandleKind::TopLeft: return BoxChange{d_x, d_y, -d_x, -d_y};
    case state::HandleKind::TopCenter: return BoxChange{0, d_y, 0, -d_y};
    case state::HandleKind::TopRight: return BoxChange{0, d_y, d_x, -d_y};
    case state::HandleKind::MiddleLeft: return BoxChange{d_x, 0, -d_x, 0};
    case state::HandleKind::MiddleRight: return BoxChange{0, 0, d_x, 0};
    case state::HandleKind::BottomLeft: return BoxChange{d_x, 0, -d_x, d_y};
    case state::HandleKind::BottomCenter: return BoxChange{0, 0, 0, d_y};
    case state::HandleKind::BottomRight: return BoxChange{0, 0, d_x, d_y};
    // The rotate handle moves the selection as a body drag does: there is
    // no rotation.
    case state::HandleKind::Rotate:
    case state::HandleKind::Drag: return BoxChange{d_x, d_y, 0, 0};
    default: return std::nullopt;
  }
}

void apply_change(Boundary& box, const BoxChange& change) {
  box.x += change.x;
  box.y += change.y;
  box.width += change.width;
  box.height += change.height;
}

Boundary normalized(const Boundary& box) {
  Boundary out = box;
  if (out.width < 0) {
    out.x += out.width;
    out.width = -out.width;
  }
  if (out.height < 0) {
    out.y += out.height;
    out.height = -out.height;
  }
  return out;
}

GestureCommit plan_commit(const std::vector<SelectionItem>& frames, const BoxChange& totals) {
  const bool finite = std::isfinite(totals.x) && std::isfinite(totals.y) && std::isfinite(totals.width) &&
                      std::isfinite(totals.height);
  if (!finite || totals == BoxChange{}) return {};
  bool inside_out = false;
  for (const SelectionItem& frame : frames) {
    if (frame.type_ == state::SelectionItemType::Annotation) continue;
    inside_out = inside_out || frame.boundary.width < 0 || frame.boundary.height < 0;
  }
  if (!inside_out) return {.kind = GestureCommit::Kind::Totals, .totals = totals};

  GestureCommit commit{.kind = GestureCommit::Kind::PerObject, .totals = totals};
  for (const SelectionItem& frame : frames) {
    if (frame.type_ == state::SelectionItemType::Annotation) continue;
    // The edges stay where the gesture left them; a width below zero moves
    // the box's origin to the left edge and makes the width positive, which
    // changes the width by twice the negative width.
    BoxChange change = totals;
    if (frame.boundary.width < 0) {
      change.x += frame.boundary.width;
      change.width -= 2 * frame.boundary.width;
    }
    if (frame.boundary.height < 0) {
      change.y += frame.boundary.height;
      change.height -= 2 * frame.boundary.height;
    }
    commit.objects.push_back(ObjectChange{frame.id, change});
  }
  return commit;
}

}  // namespace marlinde::page_viewer
