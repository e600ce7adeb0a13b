// File: path_extent.h
//
// Where a path object's line reaches on the page. Producers often give a
// path the box of the whole page or of its block while it draws one short
// line: its outline, not its box, is what a reader sees.
//
//   auto reach = render::path_extent(path);   // 10 10 0.35 40 for a line down at x 10
//   if (reach && holds(*reach, x, y)) ...;
#pragma once

#include "tessaly/content/path.h"
#include "tessaly/error.h"
#include "tessaly/types/boundary.h"

namespace tessaly::render {

// Line width, in millimetres, of a path that names none.
inline constexpr double kDefaultLineWidth = 0.353;

// path_extent()
//
// The box of the path's outline as its box and transform place it on the
// page (control points and arc radii included), widened by half its own
// line width. Fails with a render error when its box or its path data
// does not read or is not finite; an outline without points gives the
// zero box at the path's origin. Writes nothing.
Result<Boundary> path_extent(const PathObject& path);

}  // namespace tessaly::render
