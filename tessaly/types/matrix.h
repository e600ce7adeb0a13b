// File: matrix.h
//
// A 2-D affine transform, kept with the text it was read from so that a
// transform read from a file is written back byte for byte.
//
//   auto m = tessaly::Matrix::from_str("1 0 0 1 10 20");
//   tessaly::Matrix s = tessaly::Matrix::make(2, 0, 0, 2, 0, 0);
//   m->multiply(s).to_ctm_string();  // "2 0 0 2 20 40"
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

struct Matrix {
  // The text read (untrimmed), or the text `make` formed; absent in the
  // default matrix and in one built field by field.
  std::optional<std::string> ctm_str;
  // A point (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;

  // Matrix::make()
  //
  // The matrix of six numbers, its text the numbers in shortest form joined
  // by single spaces.
  static Matrix make(double a, double b, double c, double d, double e, double f);

  // Matrix::from_str()
  //
  // Reads six numbers separated by white space. Another count fails with
  // "矩阵需要6个数值" (before any token is read); a token that is no number
  // with "解析矩阵元素失败: " and the number parser's message.
  static std::expected<Matrix, std::string> from_str(std::string_view text);

  // `ctm_str` when present, else the six numbers as `make` writes them.
  std::string to_ctm_string() const;

  // True when each of |a − 1|, |b|, |c|, |d − 1|, |e|, |f| is below 1e-10.
  bool is_identity() const;

  // Matrix::then()
  //
  // This matrix applied first, then `next` (the row-vector product
  // this × next), as six numbers without text. Every composition of
  // transforms goes through it; `multiply` is the same product with text.
  Matrix then(const Matrix& next) const;

  // Matrix::multiply()
  //
  // `then(m)` built with `make`, so that it carries its text.
  Matrix multiply(const Matrix& m) const;

  // The image of the point (x, y).
  double map_x(double x, double y) const { return a * x + c * y + e; }
  double map_y(double x, double y) const { return b * x + d * y + f; }

  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace tessaly
