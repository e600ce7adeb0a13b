// File: color_binding.h
//
// The two element forms of a colour. A `ColorValue` is an element whose
// Value attribute holds the colour text as read; a `Color` is an element
// with the lower-case children `space`, four `components` and `alpha`. The
// enclosing record's field names the element:
//
//   field<&PathObject::fill_color>("FillColor", kOptional)   // ColorValue
//     -> <FillColor Value="255 0 0"/>
//   field<&CompositeObject::background>("Background", kOptional)  // Color
//     -> <Background><space>RGB</space><components>1</components>
//        <components>0</components><components>0</components>
//        <components>0</components><alpha>1</alpha></Background>
//
// A colour element also carries its opacity (Alpha, 0 to 255) and keeps
// whatever else it holds (a colour-space reference, a shading) for writing
// back; a colour record drops unknown children. A colour element that paints
// with a shading or a pattern may lack its Value; one that holds nothing
// else must have it.
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>

#include "tessaly/types/color.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/messages.h"

namespace tessaly::xml {

template <>
struct EnumNames<ColorSpaceKind> {
  static constexpr std::array<std::string_view, 7> names{"RGB", "CMYK", "Gray", "HSL",
                                                         "HSV", "Lab",  "Named"};
};

// The Value text is kept untrimmed and unparsed; it becomes a colour only
// when it is drawn.
template <>
struct Binding<ColorValue> {
  static constexpr std::string_view name = "ColorValue";
  static constexpr auto fields = std::tuple{
      field<&ColorValue::value>("@Value", kOptional),
      field<&ColorValue::alpha>("@Alpha", kOptional),
  };
  static constexpr auto extras = &ColorValue::extras;

  static std::expected<void, std::string> finish(const ColorValue& color) {
    if (!color.value && color.extras.elements().empty()) {
      return std::unexpected(message::missing_field("@Value"));
    }
    return {};
  }
};

// Components and alpha are kept as read, not limited to 0 … 1.
template <>
struct Binding<Color> {
  static constexpr std::string_view name = "Color";
  static constexpr auto fields = std::tuple{
      field<&Color::space>("space"),
      field<&Color::components>("components"),
      field<&Color::alpha>("alpha"),
  };
};

}  // namespace tessaly::xml
