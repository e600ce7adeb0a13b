// File: enums.h
//
// The small enumerations of the content objects. Their XML names, where
// they have any, are given beside the bindings (tessaly/xml/object_binding.h).
#pragma once

#include <cstdint>

namespace tessaly {

// LineCap: how open ends of stroked lines are drawn.
enum class LineCap : std::uint8_t {
  Butt,    // cut square at the end point
  Round,   // a half circle beyond the end point
  Square,  // a half square beyond the end point
};

// LineJoin: how two stroked segments meet.
enum class LineJoin : std::uint8_t {
  Miter,  // pointed, up to the miter limit
  Round,  // rounded
  Bevel,  // cut off
};

// FillRule: which parts of a path count as inside.
enum class FillRule : std::uint8_t {
  NonZero,  // the non-zero winding rule (also the default when absent)
  EvenOdd,  // the even-odd rule
};

// ImageFormat: the encoding of an image's bytes.
enum class ImageFormat : std::uint8_t {
  Jpeg,
  Png,
  Gif,
  Bmp,
  Tiff,
  Jpeg2000,
  Svg,
  WebP,
};

// BorderStyle: the line style of a composite's border.
enum class BorderStyle : std::uint8_t {
  Solid,
  Dashed,
  Dotted,
  Double,
  Groove,
  Ridge,
  Inset,
  Outset,
};

// TextAlign: one enumeration for both horizontal and vertical alignment.
enum class TextAlign : std::uint8_t {
  Left,
  Center,
  Right,
  Justify,
  Top,
  Middle,
  Bottom,
};

// TextDirection: the writing direction of a text object.
enum class TextDirection : std::uint8_t {
  Horizontal,
  VerticalLeftToRight,
  VerticalRightToLeft,
};

}  // namespace tessaly
