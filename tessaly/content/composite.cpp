#include "tessaly/content/composite.h"

#include "tessaly/content/content_object.h"

namespace tessaly {

std::expected<Boundary, std::string> CompositeObject::parse_boundary() const {
  return Boundary::from_str(boundary);
}

void CompositeObject::set_boundary(const Boundary& box) { boundary = box.to_string(); }

}  // namespace tessaly
