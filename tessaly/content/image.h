// File: image.h
//
// The image object: a multimedia resource drawn into the unit square mapped
// by its transform.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "tessaly/content/clip.h"
#include "tessaly/content/enums.h"
#include "tessaly/content/out_of_line.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// Defined with the layer records; an image only holds one.
enum class BlendMode : std::uint8_t;

// ImageData
//
// A description of an image's pixels (in memory only).
struct ImageData {
  std::string resource_id;
  std::optional<bool> substitution;
  std::optional<bool> image_mask;
  std::optional<std::uint32_t> bits_per_component;
  std::optional<std::string> color_space;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::string> compression;
  std::optional<ImageFormat> format;
  std::optional<std::string> profile;
  std::optional<double> x_resolution;
  std::optional<double> y_resolution;

  // ImageData::make_default()
  //
  // No resource, no substitution or mask, 8 bits per component, "RGB",
  // 72 by 72 dots per inch, the rest absent.
  static ImageData make_default();

  friend bool operator==(const ImageData&, const ImageData&) = default;
};

// ImageObject
//
// What few images hold, and what is in memory only, is kept out of line.
struct ImageObject {
  std::string id;
  std::string boundary;                 // boundary text
  std::string resource_id;              // identifier of the multimedia resource
  OutOfLine<std::string> ctm_str;       // in memory only
  OutOfLine<Matrix> ctm;
  OutOfLine<ImageData> image_data;      // in memory only
  OutOfLine<Clip> clip;                 // in memory only; a file's clips are in `clips`
  std::optional<double> opacity;        // in memory only
  std::optional<BlendMode> blend_mode;  // in memory only
  std::optional<double> alpha;          // 0 (transparent) to 255 (opaque)
  OutOfLine<std::string> draw_param;    // identifier of a drawing parameter
  OutOfLine<Clips> clips;
  xml::Extras extras;

  // ImageObject::parse_boundary()
  //
  // The boundary text read as a `Boundary`, or the boundary grammar's
  // message when it is not four numbers.
  std::expected<Boundary, std::string> parse_boundary() const;
  // Replaces the boundary text by the four numbers of `box`.
  void set_boundary(const Boundary& box);

  friend bool operator==(const ImageObject&, const ImageObject&) = default;
};

}  // namespace tessaly
