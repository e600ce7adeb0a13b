// File: path_geometry.h
//
// A path already mapped to page millimetres, as the path-data interpreter
// builds it: kept whole before anything reaches the backend, so an object
// whose data or numbers are bad is dropped entire.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tessaly/content/enums.h"

namespace tessaly::render {

// SegmentKind: one operation of a path, with the operands it takes.
enum class SegmentKind : std::uint8_t {
  Move,   // x, y
  Line,   // x, y
  Quad,   // x1, y1, x, y
  Cubic,  // x1, y1, x2, y2, x, y
  Arc,    // rx, ry, rotation (degrees), large-arc flag, sweep flag, x, y
  Close,  // none
};

struct PathSegment {
  SegmentKind kind = SegmentKind::Move;
  std::array<double, 7> v{};

  friend bool operator==(const PathSegment&, const PathSegment&) = default;
};

struct PathGeometry {
  std::vector<PathSegment> segments;

  bool empty() const { return segments.empty(); }

  // True when no operand is NaN or infinite.
  bool all_finite() const {
    for (const PathSegment& s : segments) {
      for (double value : s.v) {
        if (!std::isfinite(value)) return false;
      }
    }
    return true;
  }

  friend bool operator==(const PathGeometry&, const PathGeometry&) = default;
};

// ClipShape
//
// One area of a clip, in page millimetres: the region its path encloses
// under its fill rule.
struct ClipShape {
  PathGeometry geometry;
  FillRule rule = FillRule::NonZero;

  friend bool operator==(const ClipShape&, const ClipShape&) = default;
};

}  // namespace tessaly::render
