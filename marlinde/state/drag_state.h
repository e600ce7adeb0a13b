// File: drag_state.h
//
// The value of the drag signal: one press-move-release gesture over the
// page.
//
//   if (drag.mode == kDragNone) return;   // no gesture under way
#pragma once

#include <cstdint>

namespace marlinde::state {

// Gesture codes of `DragState::mode`. A handle drag stores the handle's
// `HandleKind` code (0 to 10) itself; these are the other kinds.
inline constexpr std::uint8_t kDragNone = 11;             // no gesture (10 is the handle kind "None")
inline constexpr std::uint8_t kDragPan = 19;              // pan
inline constexpr std::uint8_t kDragSecondaryPress = 24;   // secondary-button press

struct DragState {
  double dx = 0;  // accumulated move, millimetres
  double dy = 0;
  double dw = 0;  // accumulated change of size, millimetres
  double dh = 0;
  double current_x = 0;  // pointer position of the latest event
  double current_y = 0;
  double previous_x = 0;  // pointer position of the event before it
  double previous_y = 0;
  std::uint8_t mode = kDragNone;
  bool pressed = false;  // a pointer button is held over the page

  friend bool operator==(const DragState&, const DragState&) = default;
};

}  // namespace marlinde::state
