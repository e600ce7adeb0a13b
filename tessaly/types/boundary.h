// File: boundary.h
//
// A rectangle in millimetres, read from and written as four numbers.
//
//   auto box = tessaly::Boundary::from_str("0 0 210 297");
//   box->to_string();  // "0 0 210 297"
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tessaly {

struct Boundary {
  double x = 0;       // left edge
  double y = 0;       // top edge
  double width = 0;
  double height = 0;

  // Boundary::from_str()
  //
  // Reads four numbers separated by white space. A token that is no number
  // fails with "解析浮点数失败: " and the number parser's message (before any
  // count check); another count fails with "边界需要4个数字，但得到: " and the
  // whole input. No range is checked.
  static std::expected<Boundary, std::string> from_str(std::string_view text);

  // The four numbers in their shortest form joined by single spaces.
  std::string to_string() const;

  friend bool operator==(const Boundary&, const Boundary&) = default;
};

}  // namespace tessaly
