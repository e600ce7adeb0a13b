// File: page_viewer/gesture.h
//
// The geometry of the pointer on the page, in millimetres: which item a
// point hits, how a handle drag changes a selection frame, and what a
// finished gesture commits.
//
//   if (auto hit = hit_test(items, x_mm, y_mm)) app.select_object(hit->id, false);
//   if (auto change = handle_change(drag.mode, d_x, d_y)) apply_change(frame.boundary, *change);
//   GestureCommit commit = plan_commit(frames, {drag.dx, drag.dy, drag.dw, drag.dh});
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/state/selection.h"

namespace marlinde::page_viewer {

// hit_test()
//
// Prints "hit_test: " x ", " y, then returns a copy of the topmost item
// whose box holds the point, edges included (a zero-sized box still holds
// its own edges): `items` are in drawing order, so the last content object
// that holds it; where none does, the last annotation that does (an
// annotation marks the content: a click on a highlighted or linked word
// takes the word). `reaches`, when given, is asked about each item whose
// box holds the point, from the top down, and passes over those it
// declines (an object that draws nothing there). None when no item
// is taken; a NaN coordinate hits nothing.
using Reaches = std::function<bool(const state::SelectionItem& item)>;
std::optional<state::SelectionItem> hit_test(const std::vector<state::SelectionItem>& items, double x, double y,
                                             const Reaches& reaches = {});

// BoxChange
//
// A change of a box's x, y, width and height, millimetres.
struct BoxChange {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const BoxChange&) const = default;
};

// handle_change()
//
// What one pointer move of (d_x, d_y) millimetres does to a frame while the
// handle with `mode`'s code is dragged: the edges the handle holds follow
// the pointer ("Top Left" moves x and y and shrinks width and height by as
// much; "Bottom Right" grows width and height; "Rotate" and "Drag" move the
// whole frame). None for code 10 and every gesture code above it.
std::optional<BoxChange> handle_change(std::uint8_t mode, double d_x, double d_y);

// Adds `change` to `box`.
void apply_change(state::Boundary& box, const BoxChange& change);

// normalized()
//
// The box between the same four edges with a width and height of zero or
// more: an edge dragged past the opposite one swaps with it.
state::Boundary normalized(const state::Boundary& box);

// ObjectChange
//
// The change one object gets when a gesture is committed.
struct ObjectChange {
  std::string id;
  BoxChange change;

  bool operator==(const ObjectChange&) const = default;
};

// GestureCommit
//
// What the release of a gesture commits: nothing, the gesture's totals for
// the whole selection (one call of `AppState::transform_selected`), or, when
// some frame was turned inside out, each object's own change that leaves
// it normalised.
struct GestureCommit {
  enum class Kind : std::uint8_t { Nothing, Totals, PerObject };
  Kind kind = Kind::Nothing;
  BoxChange totals;
  std::vector<ObjectChange> objects{};

  bool operator==(const GestureCommit&) const = default;
};

// plan_commit()
//
// `frames` are the selected items as drawn at the release, the gesture's
// change already in them; `totals` the gesture's accumulated change.
// Nothing when the totals are all zero or one of them is not finite. The
// totals when every object frame (annotations are not moved) has a width
// and height of zero or more. Otherwise, per object frame, the totals plus
// what normalises its box.
GestureCommit plan_commit(const std::vector<state::SelectionItem>& frames, const BoxChange& totals);

}  // namespace marlinde::page_viewer
