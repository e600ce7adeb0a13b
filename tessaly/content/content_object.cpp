#include "tessaly/content/content_object.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tessaly {
namespace {

// The smallest box holding the boxes of `objects`.
std::expected<Boundary, std::string> union_of(const std::vector<ContentObject>& objects) {
  if (objects.empty()) return std::unexpected(std::string(kEmptyPageBlock));
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool first = true;
  for (const ContentObject& object : objects) {
    auto box = object.boundary();
    if (!box) return box;
    if (first) {
      left = box->x;
      top = box->y;
      right = box->x + box->width;
      bottom = box->y + box->height;
      first = false;
    } else {
      left = std::min(left, box->x);
      top = std::min(top, box->y);
      right = std::max(right, box->x + box->width);
      bottom = std::max(bottom, box->y + box->height);
    }
  }
  return Boundary{left, top, right - left, bottom - top};
}

}  // namespace

const std::string& ContentObject::id() const {
  return std::visit([](const auto& object) -> const std::string& { return object.id; }, value);
}

std::expected<Boundary, std::string> ContentObject::boundary() const {
  return std::visit(
      [](const auto& object) -> std::expected<Boundary, std::string> {
        if constexpr (std::is_same_v<std::decay_t<decltype(object)>, PageBlock>) {
          return union_of(object.objects);
        } else {
          return object.parse_boundary();
        }
      },
      value);
}

void ContentObject::set_boundary(const Boundary& box) {
  std::visit(
      [&](auto& object) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(object)>, PageBlock>) {
          object.set_boundary(box);
        }
      },
      value);
}

void ContentObject::set_ctm(std::optional<Matrix> ctm) {
  std::visit(
      [&](auto& object) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(object)>, PageBlock>) {
          object.ctm = std::move(ctm);
        }
      },
      value);
}

}  // namespace tessaly
