// File: edit_state.h
//
// The value of the edit signal: the tool the toolbar's tool buttons chose.
#pragma once

#include <cstdint>

namespace marlinde::state {

// Tool codes.
inline constexpr std::uint8_t kToolSelect = 0;
inline constexpr std::uint8_t kToolText = 1;
inline constexpr std::uint8_t kToolStamp = 2;
inline constexpr std::uint8_t kToolFreehand = 3;
inline constexpr std::uint8_t kToolHighlight = 6;

struct EditState {
  std::uint8_t tool = kToolSelect;  // only the toolbar reads it

  friend bool operator==(const EditState&, const EditState&) = default;
};

}  // namespace marlinde::state
