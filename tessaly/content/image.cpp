#include "tessaly/content/image.h"

namespace tessaly {

ImageData ImageData::make_default() {
  ImageData data;
  data.substitution = false;
  data.image_mask = false;
  data.bits_per_component = 8;
  data.color_space = "RGB";
  data.x_resolution = 72;
  data.y_resolution = 72;
  return data;
}

std::expected<Boundary, std::string> ImageObject::parse_boundary() const {
  return Boundary::from_str(boundary);
}

void ImageObject::set_boundary(const Boundary& box) { boundary = box.to_string(); }

}  // namespace tessaly
