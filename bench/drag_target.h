// File: drag_target.h
//
// What the window benchmarks press on: the largest object of the page with
// the most content objects of the largest package of a corpus, or the text
// objects of a given page.
//
//   const fs::path package = bench::largest_package("../shared/corpus");
//   if (auto target = bench::pick_drag_target(package)) press_at(target->box);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "tessaly/types/boundary.h"

namespace bench {

// The largest .ofd file of `corpus`, or the repository's sample when there
// is none.
std::filesystem::path largest_package(const std::filesystem::path& corpus);

// DragTarget
//
// A page (zero-based), how many content objects it has, and the box of its
// largest object, millimetres.
struct DragTarget {
  std::size_t page = 0;
  std::size_t objects = 0;
  tessaly::Boundary box;
};

// pick_drag_target()
//
// The page of `package` with the most content objects and its largest
// object with a box of some size; nothing when the package does not open
// or has no such object.
std::optional<DragTarget> pick_drag_target(const std::filesystem::path& package);

// text_boxes()
//
// The boxes of the text objects of page `page` (zero-based) of `package`
// that have some size, in drawing order; empty when the package does not
// open or the page has none.
std::vector<tessaly::Boundary> text_boxes(const std::filesystem::path& package, std::size_t page);

}  // namespace bench
