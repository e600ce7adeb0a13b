#include "tessaly/types/number_list.h"

#include <cstddef>
#include <cstdint>

#include "tessaly/limits.h"
#include "tessaly/types/number.h"

namespace tessaly::text {

std::vector<double> parse_delta_list(std::string_view text) {
  const auto tokens = split_white_space(text);
  std::vector<double> values;
  std::size_t i = 0;
  while (i < tokens.size()) {
    if (tokens[i] == "g" && i + 2 < tokens.size()) {
      const auto count = parse_unsigned<std::uint64_t>(tokens[i + 1]);
      const auto value = parse_number(tokens[i + 2]);
      // A group that would go past the cap is dropped like an invalid one,
      // so a hostile count never turns into a huge allocation.
      if (count && value && *count <= limits::kMaxNumberListLength - values.size()) {
        values.insert(values.end(), static_cast<std::size_t>(*count), *value);
        i += 3;
        continue;
      }
      // Only the "g" goes; its count is read again as an ordinary number.
      ++i;
      continue;
    }
    if (tokens[i] == "g") {  // too few tokens left for a group
      ++i;
      continue;
    }
    if (auto value = parse_number(tokens[i]); value && values.size() < limits::kMaxNumberListLength) {
      values.push_back(*value);
    }
    ++i;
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
