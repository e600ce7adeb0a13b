// File: path_data.h
//
// The path-data interpreter: reads the abbreviated path data of a path
// object (or of a clip area) token by token and builds the path with every
// point already mapped by a matrix.
//
//   S or M x y            move                 L x y     line
//   Q x1 y1 x y           quadratic curve      B x1 y1 x2 y2 x y   cubic curve
//   A rx ry rot large sweep x y   elliptical arc
//   C or Z                close the subpath
//
// Lower-case letters read as upper case; every coordinate is absolute; a
// command repeats for further operand groups ("L 1 2 3 4" draws two lines).
//
//   auto path = render::interpret_path_data("M 0 0 L 10 0 C", Matrix{});
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "tessaly/diagnostic_sink.h"
#include "tessaly/error.h"
#include "tessaly/render/path_geometry.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render::internal {

// interpret_path_data()
//
// The path of `data` with each point mapped by `m`. Arcs stay arcs under a
// matrix that keeps circles circles, and become cubic curves under any
// other. Malformed data fails with a render error naming the command; a
// short B group writes a note to the sink's error stream and ends the path
// there, and an unknown command writes a warning there and is skipped.
Result<PathGeometry> interpret_path_data(std::string_view data, const Matrix& m,
                                         const DiagnosticSink& sink = DiagnosticSink::standard());

// CubicPiece: one cubic curve of an arc: its two control points and its
// end, x1 y1 x2 y2 x y.
using CubicPiece = std::array<double, 6>;

// arc_curves()
//
// The elliptical arc from (x1, y1) to (x, y) with radii `rx`, `ry` whose
// axes are turned by `rotation` degrees, as SVG draws it (radii too short
// to reach the end grow until they do): cubic curves of at most a quarter
// turn each, the last ending exactly at (x, y). None where the arc is a
// straight line: a radius of 0 or not finite, or numbers too large to find
// its centre. The caller draws nothing where the ends coincide.
std::vector<CubicPiece> arc_curves(double x1, double y1, double rx, double ry, double rotation,
                                   bool large, bool sweep, double x, double y);

}  // namespace tessaly::render::internal
