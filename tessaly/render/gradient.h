// File: gradient.h
//
// Axial and radial shadings as the linear and radial gradients a page
// document paints with: the gradient's geometry in the painted object's
// space, the transform from that space to the page (the object's CTM, box
// and enclosing transforms), and colour stops at the object's opacity. A
// side of a shading that is not extended is stopped with transparent stops
// beyond the shading's end (over the whole extent of what is painted, for
// an axial one). A radial gradient runs from its start circle to its end
// circle, as SVG's `fr` and `r` draw it.
//
//   auto gradient = render::make_gradient(*shading.axial, object_to_page, alpha,
//                                         render::page_extent(geometry));
//   if (gradient) state.fill_gradient = *gradient;
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "tessaly/content/shading.h"
#include "tessaly/render/path_geometry.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"

namespace tessaly::render {

struct GradientStop {
  double offset = 0;  // 0 … 1, never decreasing along the list
  Color color;        // its alpha is the stop's opacity
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
  enum class Kind : std::uint8_t { Linear, Radial };
  // How the colours go on past the gradient's ends.
  enum class Spread : std::uint8_t { Pad, Repeat, Reflect };

  Kind kind = Kind::Linear;
  Spread spread = Spread::Pad;
  // Linear: from (x1, y1) to (x2, y2). Radial: from the start circle,
  // centre (x1, y1) and radius `start_radius`, to the end circle, centre
  // (x2, y2) and radius `radius`; offset 0 lies on the start circle, 1 on
  // the end circle.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  double radius = 0;
  double start_radius = 0;
  Matrix transform;  // the gradient's space to the page
  std::vector<GradientStop> stops;

  // Gradient::relative_to()
  //
  // Re-expresses `transform` for an element whose own space maps to the
  // page by `user_to_page` (an element with a transform of its own paints
  // in that space). Leaves it as it is when that matrix has no inverse.
  void relative_to(const Matrix& user_to_page);

  friend bool operator==(const Gradient&, const Gradient&) = default;
};

// A box on the page: what a paint covers.
struct Extent {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;
};

// page_extent()
//
// The box of every point and control point of `geometry` (arcs widened by
// their radii).
Extent page_extent(const PathGeometry& geometry);

// make_gradient()
//
// The gradient of a shading drawn in an object whose space maps to the
// page by `to_page`, at opacity `alpha` (0 … 1), painting over `painted`
// (page space). Fails with the reason when the shading cannot be drawn
// (a point that is not two numbers, no colours, an axis of no length, an
// end radius of 0, an eccentricity of 1 or more, `to_page` not invertible).
std::expected<Gradient, std::string> make_gradient(const AxialShading& shading,
                                                   const Matrix& to_page, double alpha,
                                                   const Extent& painted);
std::expected<Gradient, std::string> make_gradient(const RadialShading& shading,
                                                   const Matrix& to_page, double alpha,
                                                   const Extent& painted);

}  // namespace tessaly::render
