#include "tessaly/types/number_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tessaly/limits.h"
#include "tessaly/types/number.h"

namespace tessaly::text {

std::vector<double> parse_delta_list(std::string_view text) {
  // Tokens are read one at a time with one token of look-ahead for a group,
  // so a text of millions of numbers is never held as tokens.
  std::vector<double> values;
  std::size_t pos = 0;
  std::optional<std::string_view> token = next_white_space_token(text, pos);
  while (token) {
    if (*token == "g") {
      std::size_t after = pos;
      const auto count_token = next_white_space_token(text, after);
      std::size_t after_value = after;
      const auto value_token =
          count_token ? next_white_space_token(text, after_value) : std::nullopt;
      if (!value_token) {  // too few tokens left for a group
        token = count_token;
        pos = after;
        if (!count_token) break;
        // The count is read again as an ordinary number.
        continue;
      }
      const auto count = parse_unsigned<std::uint64_t>(*count_token);
      const auto value = parse_number(*value_token);
      // A group that would go past the cap is dropped like an invalid one,
      // so a hostile count never turns into a huge allocation.
      if (count && value && *count <= limits::kMaxNumberListLength - values.size()) {
        values.insert(values.end(), static_cast<std::size_t>(*count), *value);
        pos = after_value;
        token = next_white_space_token(text, pos);
        continue;
      }
      // Only the "g" goes; its count is read again as an ordinary number.
      token = count_token;
      pos = after;
      continue;
    }
    if (auto value = parse_number(*token); value && values.size() < limits::kMaxNumberListLength) {
      values.push_back(*value);
    }
    token = next_white_space_token(text, pos);
  }
  return values;
}

std::string join_numbers(std::span<const double> values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    append_number(out, values[i]);
  }
  return out;
}

}  // namespace tessaly::text
