// File: page_viewer/view_params.h
//
// How the page viewer turns pointer positions in CSS pixels into page
// positions in millimetres.
//
//   const ViewParams view{.zoom = 125};
//   auto [x_mm, y_mm] = view.to_millimetres(event.element_x, event.element_y);
#pragma once

#include <utility>

namespace marlinde::page_viewer {

// CSS pixels per inch of the page images.
inline constexpr double kScreenDpi = 96.0;
inline constexpr double kMillimetresPerInch = 25.4;

// ViewParams
//
// The view parameters: the pan and offset values are kept by the viewer
// and subtracted by the conversion, though nothing moves them from 0.
struct ViewParams {
  double dpi = kScreenDpi;
  double zoom = 100;  // percent
  double pan_x = 0;   // CSS pixels
  double pan_y = 0;
  double offset_x = 0;
  double offset_y = 0;

  // ViewParams::pixels_per_millimetre()
  //
  // dpi / 25.4 × zoom / 100 (3.7795275590551185 at zoom 100).
  double pixels_per_millimetre() const { return dpi / kMillimetresPerInch * zoom / 100.0; }

  // ViewParams::to_millimetres()
  //
  // A pointer position in pixels as a page position in millimetres.
  std::pair<double, double> to_millimetres(double x, double y) const {
    const double scale = pixels_per_millimetre();
    return {(x - offset_x - pan_x) / scale, (y - offset_y - pan_y) / scale};
  }

  bool operator==(const ViewParams&) const = default;
};

}  // namespace marlinde::page_viewer
