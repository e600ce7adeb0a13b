// File: res_binding.h
//
// The field tables of a resource file. A container repeated in one file is
// merged into the first in order; containers and entries this binding does
// not name (shadings, patterns, palettes, …) are kept and written back, and
// so is an entry that does not read, which costs only itself. A multimedia
// entry may lack its MediaFile.
//
//   tessaly::Result<tessaly::Res> res = tessaly::xml::from_xml<tessaly::Res>(text);
//   tessaly::Result<std::string> xml = tessaly::xml::to_xml(std::optional<tessaly::Res>(*res));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "tessaly/content/resources.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/object_binding.h"

namespace tessaly::xml {

// The entries of a resource file: one that does not read is set aside with
// a note and costs only itself (see `FieldOptions::set_aside_unreadable`).
inline constexpr FieldOptions kEntries{.presence = Presence::Defaulted,
                                       .set_aside_unreadable = true};

template <>
struct Binding<ColorSpace> {
  static constexpr std::string_view name = "ColorSpace";
  static constexpr auto fields = std::tuple{
      field<&ColorSpace::space_type>("@Type"),
      field<&ColorSpace::id>("@ID"),
      field<&ColorSpace::bits_per_component>("@BitsPerComponent", kOptional),
  };
  static constexpr auto extras = &ColorSpace::extras;
};

template <>
struct Binding<ColorSpaces> {
  static constexpr std::string_view name = "ColorSpaces";
  static constexpr auto fields = std::tuple{
      field<&ColorSpaces::color_space>("ColorSpace", kEntries),
  };
  static constexpr auto extras = &ColorSpaces::extras;
};

template <>
struct Binding<DrawParams> {
  static constexpr std::string_view name = "DrawParams";
  static constexpr auto fields = std::tuple{
      field<&DrawParams::draw_param>("DrawParam", kEntries),
  };
  static constexpr auto extras = &DrawParams::extras;
};

// Bold and Italic, which a font once kept among its extras, are still
// written among them.
template <>
struct Binding<RFont> {
  static constexpr std::string_view name = "RFont";
  static constexpr auto fields = std::tuple{
      field<&RFont::family_name>("@FamilyName", kOptional),
      field<&RFont::font_name>("@FontName"),
      field<&RFont::id>("@ID"),
      field<&RFont::font_file>("FontFile", kOptional),
      field<&RFont::bold>("@Bold", kAmongExtras),
      field<&RFont::italic>("@Italic", kAmongExtras),
  };
  static constexpr auto extras = &RFont::extras;
};

template <>
struct Binding<Fonts> {
  static constexpr std::string_view name = "Fonts";
  static constexpr auto fields = std::tuple{field<&Fonts::font>("Font", kEntries)};
  static constexpr auto extras = &Fonts::extras;
};

template <>
struct Binding<MultiMedia> {
  static constexpr std::string_view name = "MultiMedia";
  static constexpr auto fields = std::tuple{
      field<&MultiMedia::id>("@ID"),
      field<&MultiMedia::media_type>("@Type"),
      field<&MultiMedia::format>("@Format", kOptional),
      field<&MultiMedia::media_file>("MediaFile", kOptional),
  };
  static constexpr auto extras = &MultiMedia::extras;
};

template <>
struct Binding<MultiMedias> {
  static constexpr std::string_view name = "MultiMedias";
  static constexpr auto fields = std::tuple{
      field<&MultiMedias::multi_media>("MultiMedia", kEntries),
  };
  static constexpr auto extras = &MultiMedias::extras;
};

template <>
struct Binding<CompositeGraphicUnits> {
  static constexpr std::string_view name = "CompositeGraphicUnits";
  static constexpr auto fields = std::tuple{
      field<&CompositeGraphicUnits::composite_graphic_unit>("CompositeGraphicUnit", kEntries),
  };
  static constexpr auto extras = &CompositeGraphicUnits::extras;
};

// Optional, merged when repeated, omitted when absent.
inline constexpr FieldOptions kContainer{.presence = Presence::Optional, .merge = true};

template <>
struct Binding<Res> {
  static constexpr std::string_view name = "Res";
  static constexpr std::string_view root = "Res";
  static constexpr auto fields = std::tuple{
      field<&Res::base_loc>("@BaseLoc", kOptional),
      field<&Res::color_spaces>("ColorSpaces", kContainer),
      field<&Res::draw_params>("DrawParams", kContainer),
      field<&Res::fonts>("Fonts", kContainer),
      field<&Res::multi_medias>("MultiMedias", kContainer),
      field<&Res::composite_graphic_units>("CompositeGraphicUnits", kContainer),
  };
  static constexpr auto extras = &Res::extras;
};

// to_xml() of an absent resource file: the XML declaration alone.
template <>
Result<std::string> to_xml<std::optional<Res>>(const std::optional<Res>& res, std::string_view name_space);

}  // namespace tessaly::xml
