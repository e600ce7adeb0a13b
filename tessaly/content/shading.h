// File: shading.h
//
// Axial and radial shadings: the gradients a colour element may paint with
// in place of its Value. The colour keeps them as it read them (its extras,
// written back unchanged); the renderer reads them from there when it
// draws (`xml::find_shading`). Points are texts of two numbers, lengths
// numbers, both in the painted object's own space.
//
//   <FillColor><AxialShd Extend="3" StartPoint="0 0" EndPoint="50 0">
//     <Segment Position="0"><Color Value="255 0 0"/></Segment>
//     <Segment Position="1"><Color Value="0 0 255"/></Segment>
//   </AxialShd></FillColor>
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tessaly/types/color.h"

namespace tessaly {

// ShadingSegment
//
// One colour of a shading at its position (0 at the start, 1 at the end;
// absent: the first at 0, the last at 1, the others evenly between their
// neighbours).
struct ShadingSegment {
  std::optional<double> position;
  ColorValue color;
  friend bool operator==(const ShadingSegment&, const ShadingSegment&) = default;
};

// AxialShading
//
// Colours along the axis from `start_point` to `end_point`. `extend` says
// on which side of the axis's ends the colours go on: "0" neither (the
// default), "1" before the start, "2" past the end, "3" both. `map_type`
// "Repeat" or "Reflect" repeats the colours every `map_unit` along the axis
// ("Direct", the default, does not).
struct AxialShading {
  std::optional<std::string> map_type;
  std::optional<double> map_unit;
  std::optional<std::string> extend;
  std::string start_point;
  std::string end_point;
  std::vector<ShadingSegment> segments;
  friend bool operator==(const AxialShading&, const AxialShading&) = default;
};

// RadialShading
//
// Colours from the start ellipse to the end ellipse; both have the
// eccentricity `eccentricity` (0, a circle, by default) and their major
// axis at `angle` degrees from the x axis; a radius is the major semi-axis.
// `extend`: "1" inside the start ellipse, "2" outside the end ellipse, "3"
// both.
struct RadialShading {
  std::optional<std::string> map_type;
  std::optional<double> map_unit;
  std::optional<double> eccentricity;
  std::optional<double> angle;
  std::string start_point;
  std::optional<double> start_radius;
  std::string end_point;
  double end_radius = 0;
  std::optional<std::string> extend;
  std::vector<ShadingSegment> segments;
  friend bool operator==(const RadialShading&, const RadialShading&) = default;
};

}  // namespace tessaly
