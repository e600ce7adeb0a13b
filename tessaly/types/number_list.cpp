#include "tessaly/types/number_list.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "tessaly/limits.h"
#include "tessaly/types/number.h"

namespace tessaly {

namespace {

constexpr std::size_t kHeaderWords = 2;
constexpr std::uint32_t kMaxRunCount = std::numeric_limits<std::uint32_t>::max();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::size_t count_words(std::size_t runs, bool counted) {
  return kHeaderWords + runs + (counted ? (runs + 1) / 2 : 0);
}

}  // namespace

DeltaArray::DeltaArray(const std::vector<double>& values) {
  std::vector<Run> runs;
  for (double value : values) {
    if (!runs.empty() && same_bits(runs.back().value, value)) {
      ++runs.back().count;
    } else {
      runs.push_back(Run{value, 1});
    }
  }
  *this = of_runs(runs);
}

DeltaArray DeltaArray::of_runs(std::span<const Run> given) {
  // Neighbours of one value join; a run longer than a count holds is
  // split. Walked twice, to size the block and to fill it.
  const auto each_joined = [&](auto use) {
    Run joined;
    for (const Run& run : given) {
      if (run.count == 0) continue;
      if (joined.count > 0 && same_bits(joined.value, run.value)) {
        joined.count += run.count;
        continue;
      }
      if (joined.count > 0) use(joined);
      joined = run;
    }
    if (joined.count > 0) use(joined);
  };
  std::size_t size = 0;
  std::size_t split = 0;
  bool counted = false;
  each_joined([&](const Run& run) {
    size += run.count;
    split += (run.count + kMaxRunCount - 1) / kMaxRunCount;
    counted = counted || run.count > 1;
  });
  DeltaArray list;
  if (size == 0) return list;
  list.block_ = std::make_unique<std::uint64_t[]>(count_words(split, counted));
  std::uint64_t* words = list.block_.get();
  words[0] = size;
  words[1] = static_cast<std::uint64_t>(split) | (counted ? std::uint64_t{1} << 63 : 0);
  double* values = reinterpret_cast<double*>(words + kHeaderWords);
  std::uint32_t* counts = reinterpret_cast<std::uint32_t*>(words + kHeaderWords + split);
  std::size_t at = 0;
  each_joined([&](const Run& run) {
    for (std::size_t left = run.count; left > 0; ++at) {
      const std::size_t n = std::min<std::size_t>(left, kMaxRunCount);
      values[at] = run.value;
      if (counted) counts[at] = static_cast<std::uint32_t>(n);
      left -= n;
    }
  });
  return list;
}

std::size_t DeltaArray::words() const {
  if (!block_) return 0;
  const std::uint64_t header = block_[1];
  return count_words(static_cast<std::size_t>(header & ~(std::uint64_t{1} << 63)),
                     (header >> 63) != 0);
}

DeltaArray::DeltaArray(const DeltaArray& other) {
  if (other.block_) {
    const std::size_t n = other.words();
    block_ = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    std::memcpy(block_.get(), other.block_.get(), n * sizeof(std::uint64_t));
  }
}

DeltaArray& DeltaArray::operator=(const DeltaArray& other) {
  if (this != &other) *this = DeltaArray(other);
  return *this;
}

std::size_t DeltaArray::size() const { return block_ ? static_cast<std::size_t>(block_[0]) : 0; }

std::size_t DeltaArray::run_count() const {
  return block_ ? static_cast<std::size_t>(block_[1] & ~(std::uint64_t{1} << 63)) : 0;
}

const double* DeltaArray::run_values() const {
  return reinterpret_cast<const double*>(block_.get() + kHeaderWords);
}

const std::uint32_t* DeltaArray::run_counts() const {
  if (!block_ || (block_[1] >> 63) == 0) return nullptr;
  return reinterpret_cast<const std::uint32_t*>(block_.get() + kHeaderWords + run_count());
}

DeltaArray::Run DeltaArray::run(std::size_t index) const {
  const std::uint32_t* counts = run_counts();
  return Run{run_values()[index], counts ? counts[index] : std::size_t{1}};
}

double DeltaArray::back() const { return run_values()[run_count() - 1]; }

std::vector<double> DeltaArray::values() const {
  std::vector<double> out;
  out.reserve(size());
  for (std::size_t i = 0; i < run_count(); ++i) {
    const Run r = run(i);
    out.insert(out.end(), r.count, r.value);
  }
  return out;
}

bool operator==(const DeltaArray& a, const DeltaArray& b) {
  if (a.size() != b.size()) return false;
  // Values compare as numbers (0 equals -0), as the lists they stand for.
  auto i = a.begin();
  for (double value : b) {
    if (!(*i == value)) return false;
    ++i;
  }
  return true;
}

namespace text {

namespace {

// Reads the list of `text` into `add(value, count)` calls, groups as one
// call each. Tokens are read one at a time with one token of look-ahead for
// a group, so a text of millions of numbers is never held as tokens.
template <class Add>
void read_delta_list(std::string_view text, Add add) {
  std::size_t total = 0;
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
      if (count && value && *count <= limits::kMaxNumberListLength - total) {
        add(*value, static_cast<std::size_t>(*count));
        total += static_cast<std::size_t>(*count);
        pos = after_value;
        token = next_white_space_token(text, pos);
        continue;
      }
      // Only the "g" goes; its count is read again as an ordinary number.
      token = count_token;
      pos = after;
      continue;
    }
    if (auto value = parse_number(*token); value && total < limits::kMaxNumberListLength) {
      add(*value, 1);
      ++total;
    }
    token = next_white_space_token(text, pos);
  }
}

}  // namespace

std::vector<double> parse_delta_list(std::string_view text) {
  std::vector<double> values;
  read_delta_list(text, [&](double value, std::size_t count) {
    values.insert(values.end(), count, value);
  });
  return values;
}

DeltaArray read_delta_array(std::string_view text) {
  // Most lists hold a few runs, gathered without an allocation.
  std::array<DeltaArray::Run, 16> few;
  std::size_t held = 0;
  std::vector<DeltaArray::Run> many;
  read_delta_list(text, [&](double value, std::size_t count) {
    if (held < few.size()) {
      few[held++] = DeltaArray::Run{value, count};
      return;
    }
    if (many.empty()) many.assign(few.begin(), few.end());
    many.push_back(DeltaArray::Run{value, count});
  });
  return DeltaArray::of_runs(many.empty() ? std::span<const DeltaArray::Run>(few.data(), held)
                                          : std::span<const DeltaArray::Run>(many));
}

std::string join_numbers(std::span<const double> values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    append_number(out, values[i]);
  }
  return out;
}

void append_numbers(std::string& out, const DeltaArray& list) {
  bool first = true;
  for (std::size_t i = 0; i < list.run_count(); ++i) {
    const DeltaArray::Run run = list.run(i);
    const std::size_t start = out.size() + (first ? 0 : 1);
    if (!first) out += ' ';
    append_number(out, run.value);
    first = false;
    // The value's text once more for each further copy.
    const std::size_t length = out.size() - start;
    out.reserve(out.size() + (run.count - 1) * (length + 1));
    for (std::size_t k = 1; k < run.count; ++k) {
      out += ' ';
      out.append(out, start, length);
    }
  }
}

}  // namespace text
}  // namespace tessaly
