#include "tessaly/render/path_extent.h"

#include <cmath>
#include <ostream>
#include <string>

#include "tessaly/diagnostic_sink.h"
#include "tessaly/render/diagnostics.h"
#include "tessaly/render/gradient.h"
#include "tessaly/render/internal/path_data.h"

namespace tessaly::render {

Result<Boundary> path_extent(const PathObject& path) {
  auto box = path.parse_boundary();
  if (!box) return std::unexpected(OfdError::render(box.error()));
  const Matrix placed = Matrix::make(1, 0, 0, 1, box->x, box->y);
  const Matrix m = path.ctm ? path.ctm->then(placed) : placed;
  // The interpreter's notes about odd data are the renderer's to give.
  std::ostream quiet(nullptr);
  auto geometry = internal::interpret_path_data(path.abbreviated_data, m, DiagnosticSink(quiet, quiet));
  if (!geometry) return std::unexpected(geometry.error());
  if (geometry->empty()) return Boundary{m.e, m.f, 0, 0};
  const Extent e = page_extent(*geometry);
  double half = path.line_width.value_or(kDefaultLineWidth) / 2 * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  if (!(half >= 0)) half = 0;
  const Boundary reach{e.min_x - half, e.min_y - half, e.max_x - e.min_x + 2 * half, e.max_y - e.min_y + 2 * half};
  if (!std::isfinite(reach.x) || !std::isfinite(reach.y) || !std::isfinite(reach.width) ||
      !std::isfinite(reach.height)) {
    return std::unexpected(OfdError::render(std::string(kNonFiniteGeometry)));
  }
  return reach;
}

}  // namespace tessaly::render
