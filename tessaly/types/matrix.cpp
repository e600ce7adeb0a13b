#include "tessaly/types/matrix.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "tessaly/types/number.h"

namespace tessaly {
namespace {

constexpr std::string_view kWrongCount = "矩阵需要6个数值";
constexpr std::string_view kBadElement = "解析矩阵元素失败: ";

// Values below this count as zero when judging the identity.
constexpr double kIdentityTolerance = 1e-10;

std::string join_six(const Matrix& m) {
  std::string out;
  const std::array<double, 6> values{m.a, m.b, m.c, m.d, m.e, m.f};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    text::append_number(out, values[i]);
  }
  return out;
}

}  // namespace

Matrix Matrix::make(double a, double b, double c, double d, double e, double f) {
  Matrix m;
  m.a = a;
  m.b = b;
  m.c = c;
  m.d = d;
  m.e = e;
  m.f = f;
  m.ctm_str = join_six(m);
  return m;
}

std::expected<Matrix, std::string> Matrix::from_str(std::string_view text) {
  // Counted before anything is kept, so a hostile text of millions of
  // numbers costs no memory.
  if (text::count_white_space_tokens(text) != 6) return std::unexpected(std::string(kWrongCount));
  const auto tokens = text::split_white_space(text);
  std::array<double, 6> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto value = text::parse_number(tokens[i]);
    if (!value) return std::unexpected(std::string(kBadElement) + value.error());
    values[i] = *value;
  }
  Matrix m;
  // The text is kept untrimmed so that it is written back byte for byte.
  m.ctm_str = std::string(text);
  m.a = values[0];
  m.b = values[1];
  m.c = values[2];
  m.d = values[3];
  m.e = values[4];
  m.f = values[5];
  return m;
}

std::string Matrix::to_ctm_string() const { return ctm_str ? *ctm_str : join_six(*this); }

bool Matrix::is_identity() const {
  // Written as "less than" so that a NaN field makes the answer false.
  return std::abs(a - 1) < kIdentityTolerance && std::abs(b) < kIdentityTolerance &&
         std::abs(c) < kIdentityTolerance && std::abs(d - 1) < kIdentityTolerance &&
         std::abs(e) < kIdentityTolerance && std::abs(f) < kIdentityTolerance;
}

Matrix Matrix::then(const Matrix& next) const {
  Matrix m;
  m.a = a * next.a + b * next.c;
  m.b = a * next.b + b * next.d;
  m.c = c * next.a + d * next.c;
  m.d = c * next.b + d * next.d;
  m.e = (e * next.a + f * next.c) + next.e;
  m.f = (e * next.b + f * next.d) + next.f;
  return m;
}

Matrix Matrix::multiply(const Matrix& m) const {
  const Matrix product = then(m);
  return make(product.a, product.b, product.c, product.d, product.e, product.f);
}

}  // namespace tessaly
