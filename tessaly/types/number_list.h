// File: number_list.h
//
// Number lists: white-space separated numbers where the standard's group
// "g N V" stands for N copies of V. Reading never fails.
//
//   tessaly::text::parse_delta_list("1 g 2 3 4");  // 1, 3, 3, 4
//   tessaly::text::join_numbers({0.5, 0.5});       // "0.5 0.5"
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// DeltaArray
//
// The glyph advances of a text run.
struct DeltaArray {
  std::vector<double> values;
  friend bool operator==(const DeltaArray&, const DeltaArray&) = default;
};

namespace text {

// parse_delta_list()
//
// The numbers of a number-list text with "g" groups expanded. Unreadable
// tokens and incomplete or invalid groups are dropped; so is a group that
// would take the list past `limits::kMaxNumberListLength`.
std::vector<double> parse_delta_list(std::string_view text);

// The same reading, for the JSON reader.
inline std::vector<double> deserialize_delta_list(std::string_view text) {
  return parse_delta_list(text);
}

// join_numbers()
//
// Each value in shortest form, joined by single spaces; "" for none.
std::string join_numbers(std::span<const double> values);

}  // namespace text
}  // namespace tessaly
