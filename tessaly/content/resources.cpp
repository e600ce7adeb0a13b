#include "tessaly/content/resources.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tessaly {
namespace {

template <class T>
void append(std::vector<T>& into, std::vector<T>&& from) {
  into.insert(into.end(), std::make_move_iterator(from.begin()),
              std::make_move_iterator(from.end()));
}

// An attribute the first container already has is not taken twice: a
// written element must not repeat an attribute.
void append(xml::Extras& into, xml::Extras&& from) {
  for (auto& attribute : from.attributes) {
    const bool known = std::any_of(into.attributes.begin(), into.attributes.end(),
                                   [&](const auto& a) { return a.first == attribute.first; });
    if (!known) into.attributes.push_back(std::move(attribute));
  }
  append(into.elements, std::move(from.elements));
}

}  // namespace

void merge_into(ColorSpaces& into, ColorSpaces&& from) {
  append(into.color_space, std::move(from.color_space));
  append(into.extras, std::move(from.extras));
}

void merge_into(DrawParams& into, DrawParams&& from) {
  append(into.draw_param, std::move(from.draw_param));
  append(into.extras, std::move(from.extras));
}

void merge_into(Fonts& into, Fonts&& from) {
  append(into.font, std::move(from.font));
  append(into.extras, std::move(from.extras));
}

void merge_into(MultiMedias& into, MultiMedias&& from) {
  append(into.multi_media, std::move(from.multi_media));
  append(into.extras, std::move(from.extras));
}

void merge_into(CompositeGraphicUnits& into, CompositeGraphicUnits&& from) {
  append(into.composite_graphic_unit, std::move(from.composite_graphic_unit));
  append(into.extras, std::move(from.extras));
}

}  // namespace tessaly
