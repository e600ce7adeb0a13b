#include "tessaly/types/boundary.h"

#include <array>
#include <cstddef>

#include "tessaly/types/number.h"

namespace tessaly {
namespace {

constexpr std::string_view kBadNumber = "解析浮点数失败: ";
constexpr std::string_view kWrongCount = "边界需要4个数字，但得到: ";

}  // namespace

std::expected<Boundary, std::string> Boundary::from_str(std::string_view text) {
  // Every token is read before the count is judged, so a bad number is
  // reported even in a text of the wrong length; one at a time, so a long
  // text costs no memory.
  std::array<double, 4> values{};
  std::size_t count = 0;
  std::size_t pos = 0;
  while (auto token = text::next_white_space_token(text, pos)) {
    auto value = text::parse_number(*token);
    if (!value) return std::unexpected(std::string(kBadNumber) + value.error());
    if (count < values.size()) values[count] = *value;
    ++count;
  }
  if (count != values.size()) {
    return std::unexpected(std::string(kWrongCount) + std::string(text));
  }
  return Boundary{values[0], values[1], values[2], values[3]};
}

std::string Boundary::to_string() const {
  std::string out;
  text::append_number(out, x);
  out += ' ';
  text::append_number(out, y);
  out += ' ';
  text::append_number(out, width);
  out += ' ';
  text::append_number(out, height);
  return out;
}

}  // namespace tessaly
