// File: shading_binding.h
//
// Reading the shading a colour element paints with. A colour keeps its
// shading element as it read it; `find_shading` reads it into the records
// of shading.h when the colour is drawn.
//
//   tessaly::xml::ColorShading shading = tessaly::xml::find_shading(*path.fill_color);
//   if (shading.axial) draw(*shading.axial);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "tessaly/content/shading.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/color_binding.h"
#include "tessaly/xml/document.h"

namespace tessaly::xml {

template <>
struct Binding<ShadingSegment> {
  static constexpr std::string_view name = "Segment";
  static constexpr auto fields = std::tuple{
      field<&ShadingSegment::position>("@Position", kOptional),
      field<&ShadingSegment::color>("Color"),
  };
};

template <>
struct Binding<AxialShading> {
  static constexpr std::string_view name = "AxialShd";
  static constexpr auto fields = std::tuple{
      field<&AxialShading::map_type>("@MapType", kOptional),
      field<&AxialShading::map_unit>("@MapUnit", kOptional),
      field<&AxialShading::extend>("@Extend", kOptional),
      field<&AxialShading::start_point>("@StartPoint"),
      field<&AxialShading::end_point>("@EndPoint"),
      field<&AxialShading::segments>("Segment", kDefaulted),
  };
};

template <>
struct Binding<RadialShading> {
  static constexpr std::string_view name = "RadialShd";
  static constexpr auto fields = std::tuple{
      field<&RadialShading::map_type>("@MapType", kOptional),
      field<&RadialShading::map_unit>("@MapUnit", kOptional),
      field<&RadialShading::eccentricity>("@Eccentricity", kOptional),
      field<&RadialShading::angle>("@Angle", kOptional),
      field<&RadialShading::start_point>("@StartPoint"),
      field<&RadialShading::start_radius>("@StartRadius", kOptional),
      field<&RadialShading::end_point>("@EndPoint"),
      field<&RadialShading::end_radius>("@EndRadius"),
      field<&RadialShading::extend>("@Extend", kOptional),
      field<&RadialShading::segments>("Segment", kDefaulted),
  };
};

// ColorShading
//
// What a colour element paints with besides its Value: an axial or a
// radial shading; `other` names another paint it carries (a Gouraud
// shading or a pattern); `error` says why a shading did not read. All
// empty for a plain colour.
struct ColorShading {
  std::optional<AxialShading> axial;
  std::optional<RadialShading> radial;
  std::string other;
  std::string error;

  bool any() const { return axial || radial || !other.empty() || !error.empty(); }
};

// find_shading()
//
// The first shading or pattern element among what `color` keeps.
ColorShading find_shading(const ColorValue& color);

}  // namespace tessaly::xml
