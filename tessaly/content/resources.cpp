#include "tessaly/content/resources.h"

#include <algorithm>
#include <cstdint>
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
  if (from.empty()) return;
  for (auto& attribute : from.attributes()) {
    const auto& known = std::as_const(into).attributes();
    if (std::none_of(known.begin(), known.end(),
                     [&](const auto& a) { return a.first == attribute.first; })) {
      into.attributes().push_back(std::move(attribute));
    }
  }
  append(into.elements(), std::move(from.elements()));
  append(into.set_aside(), std::move(from.set_aside()));
}

// The second container's entries after the first's; its set-aside entries
// keep their places among its own.
template <class T>
void append(std::vector<T>& into, xml::Extras& into_extras, std::vector<T>&& from,
            xml::Extras&& from_extras) {
  if (!from_extras.empty()) {
    for (xml::SetAside& item : from_extras.set_aside()) {
      item.place += static_cast<std::uint32_t>(into.size());
    }
  }
  append(into, std::move(from));
  append(into_extras, std::move(from_extras));
}

template <class T>
const T* find_by_id(const std::vector<T>& items, std::string_view id) {
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

const RFont* Res::find_font(std::string_view id) const {
  return fonts ? find_by_id(fonts->font, id) : nullptr;
}

const MultiMedia* Res::find_multimedia(std::string_view id) const {
  return multi_medias ? find_by_id(multi_medias->multi_media, id) : nullptr;
}

const DrawParam* Res::find_draw_param(std::string_view id) const {
  return draw_params ? find_by_id(draw_params->draw_param, id) : nullptr;
}

const CompositeGraphicUnit* Res::find_composite_unit(std::string_view id) const {
  return composite_graphic_units ? find_by_id(composite_graphic_units->composite_graphic_unit, id)
                                 : nullptr;
}

void merge_into(ColorSpaces& into, ColorSpaces&& from) {
  append(into.color_space, into.extras, std::move(from.color_space), std::move(from.extras));
}

void merge_into(DrawParams& into, DrawParams&& from) {
  append(into.draw_param, into.extras, std::move(from.draw_param), std::move(from.extras));
}

void merge_into(Fonts& into, Fonts&& from) {
  append(into.font, into.extras, std::move(from.font), std::move(from.extras));
}

void merge_into(MultiMedias& into, MultiMedias&& from) {
  append(into.multi_media, into.extras, std::move(from.multi_media), std::move(from.extras));
}

void merge_into(CompositeGraphicUnits& into, CompositeGraphicUnits&& from) {
  append(into.composite_graphic_unit, into.extras, std::move(from.composite_graphic_unit),
         std::move(from.extras));
}

}  // namespace tessaly
