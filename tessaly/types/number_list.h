// File: number_list.h
//
// Number lists: white-space separated numbers where the standard's group
// "g N V" stands for N copies of V. Reading never fails.
//
//   tessaly::text::parse_delta_list("1 g 2 3 4");  // 1, 3, 3, 4
//   tessaly::text::join_numbers({0.5, 0.5});       // "0.5 0.5"
//   tessaly::DeltaArray deltas = tessaly::text::read_delta_array("g 30 4");
//   for (double d : deltas) advance(d);            // thirty times 4
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class DeltaArray;
namespace text {
DeltaArray read_delta_array(std::string_view text);
}  // namespace text

// DeltaArray
//
// The glyph advances of a text run. Held as runs of equal values (the
// groups of its text, and values repeated one after another), so a run of
// thirty equal advances costs one number, and a list without repeats costs
// one number per value: the list of a page's text is no larger than its
// text. Values are kept exactly (runs join only bit-identical values);
// lists compare equal when their values do, one by one.
class DeltaArray {
 public:
  // One value and how many times it stands in a row.
  struct Run {
    double value = 0;
    std::size_t count = 0;
  };

  DeltaArray() = default;
  DeltaArray(const std::vector<double>& values);  // NOLINT: a list reads as its values
  DeltaArray(const DeltaArray& other);
  DeltaArray(DeltaArray&&) noexcept = default;
  DeltaArray& operator=(const DeltaArray& other);
  DeltaArray& operator=(DeltaArray&&) noexcept = default;

  // The number of values (each run counted out).
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The last value; the list must not be empty.
  double back() const;
  // The values, each run counted out.
  std::vector<double> values() const;

  std::size_t run_count() const;
  Run run(std::size_t index) const;

  // Walks the values one by one, each run counted out.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;

    Iterator() = default;
    double operator*() const { return list_->run(run_).value; }
    Iterator& operator++() {
      if (++within_ == list_->run(run_).count) {
        ++run_;
        within_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.run_ == b.run_ && a.within_ == b.within_;
    }

   private:
    friend class DeltaArray;
    Iterator(const DeltaArray* list, std::size_t run) : list_(list), run_(run) {}
    const DeltaArray* list_ = nullptr;
    std::size_t run_ = 0;
    std::size_t within_ = 0;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, run_count()); }

  friend bool operator==(const DeltaArray& a, const DeltaArray& b);

 private:
  friend DeltaArray text::read_delta_array(std::string_view text);
  // A list of `runs`, each run's count at least one; neighbours may hold
  // the same value (they are joined).
  static DeltaArray of_runs(std::span<const Run> runs);

  // One block of 64-bit words: the number of values, the number of runs
  // and whether counts follow, the run values, then (when some run holds
  // more than one value) the run counts, two to a word. None for an empty
  // list.
  std::size_t words() const;
  const double* run_values() const;
  const std::uint32_t* run_counts() const;

  std::unique_ptr<std::uint64_t[]> block_;
};

namespace text {

// parse_delta_list()
//
// The numbers of a number-list text with "g" groups expanded. Unreadable
// tokens and incomplete or invalid groups are dropped; so is a group that
// would take the list past `limits::kMaxNumberListLength`.
std::vector<double> parse_delta_list(std::string_view text);

// read_delta_array()
//
// The list `parse_delta_list` reads, built as runs: a group stays one run
// and never becomes its count of values in memory.
DeltaArray read_delta_array(std::string_view text);

// The same reading, for the JSON reader.
inline std::vector<double> deserialize_delta_list(std::string_view text) {
  return parse_delta_list(text);
}

// join_numbers()
//
// Each value in shortest form, joined by single spaces; "" for none.
std::string join_numbers(std::span<const double> values);

// append_numbers()
//
// Appends the values of `list` as `join_numbers` writes them; each run's
// value is formatted once.
void append_numbers(std::string& out, const DeltaArray& list);

}  // namespace text
}  // namespace tessaly
