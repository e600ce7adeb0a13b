// File: resources.h
//
// A resource file (the public or the document resources): colour spaces,
// drawing parameters, fonts, multimedia and composite graphic units, each
// in its container. Producers may repeat a container; reading merges the
// repeats in order (`merge_into`). Package access fills the `data` of fonts
// and images after reading; that field never reaches the XML.
//
//   tessaly::Result<tessaly::Res> res = tessaly::xml::from_xml<tessaly::Res>(text);
//   for (const tessaly::RFont& font : res->fonts->font) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/composite.h"
#include "tessaly/content/content_object.h"
#include "tessaly/content/draw_param.h"
#include "tessaly/content/out_of_line.h"
#include "tessaly/content/shared.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// ColorSpace
//
// One colour-space entry; its palette and profile, if any, stay in extras.
struct ColorSpace {
  std::string space_type;  // "Type": "GRAY", "RGB", "CMYK"
  std::string id;
  std::optional<std::uint32_t> bits_per_component;
  xml::Extras extras;
  friend bool operator==(const ColorSpace&, const ColorSpace&) = default;
};

struct ColorSpaces {
  std::vector<ColorSpace> color_space;
  xml::Extras extras;
  friend bool operator==(const ColorSpaces&, const ColorSpaces&) = default;
};

// DrawParams
//
// Drawing parameters that layers and objects name by identifier.
struct DrawParams {
  std::vector<DrawParam> draw_param;
  xml::Extras extras;
  friend bool operator==(const DrawParams&, const DrawParams&) = default;
};

// RFont
//
// One font entry. `data` holds the font file's bytes once package access has
// loaded them (present and empty when the file could not be read).
struct RFont {
  std::optional<std::string> family_name;
  std::string font_name;
  std::string id;
  std::optional<std::string> font_file;
  SharedBytes data;
  // The face, as read and written among the extra attributes where it
  // stood: bold when "true", italic when "true".
  OutOfLine<xml::KeptText> bold;
  OutOfLine<xml::KeptText> italic;
  xml::Extras extras;
  friend bool operator==(const RFont&, const RFont&) = default;
};

struct Fonts {
  std::vector<RFont> font;
  xml::Extras extras;
  friend bool operator==(const Fonts&, const Fonts&) = default;
};

// MultiMedia
//
// One multimedia entry. For an image, package access loads the file's bytes
// into `data` and its extension into `file_format`; an entry that names no
// file keeps `data` absent. `format` stays as read: a reader that picks its
// decoder by it must find the producer's.
struct MultiMedia {
  std::string id;
  std::string media_type;  // "Type": "Image", "Audio", "Video"
  std::optional<std::string> format;
  std::optional<std::string> media_file;
  SharedBytes data;
  std::optional<std::string> file_format;  // not in the XML
  xml::Extras extras;

  // MultiMedia::drawing_format()
  //
  // The format drawing takes the picture for: the extension of the file
  // loaded, else `format`.
  const std::optional<std::string>& drawing_format() const { return file_format ? file_format : format; }

  friend bool operator==(const MultiMedia&, const MultiMedia&) = default;
};

struct MultiMedias {
  std::vector<MultiMedia> multi_media;
  xml::Extras extras;
  friend bool operator==(const MultiMedias&, const MultiMedias&) = default;
};

// CompositeGraphicUnits
//
// Drawings that composite objects name by identifier.
struct CompositeGraphicUnits {
  std::vector<CompositeGraphicUnit> composite_graphic_unit;
  xml::Extras extras;
  friend bool operator==(const CompositeGraphicUnits&, const CompositeGraphicUnits&) = default;
};

// Res
//
// One resource file. A container absent from the file stays absent.
struct Res {
  std::optional<std::string> base_loc;  // the folder of the entries' files
  std::optional<ColorSpaces> color_spaces;
  std::optional<DrawParams> draw_params;
  std::optional<Fonts> fonts;
  std::optional<MultiMedias> multi_medias;
  std::optional<CompositeGraphicUnits> composite_graphic_units;
  xml::Extras extras;

  // Res::find_font() and the other lookups
  //
  // The first entry of this file, in list order, whose ID is `id` (compared
  // byte for byte); null when the file has no such list or no such entry.
  const RFont* find_font(std::string_view id) const;
  const MultiMedia* find_multimedia(std::string_view id) const;
  const DrawParam* find_draw_param(std::string_view id) const;
  const CompositeGraphicUnit* find_composite_unit(std::string_view id) const;

  friend bool operator==(const Res&, const Res&) = default;
};

// merge_into()
//
// Appends the entries (and kept extras) of a repeated container to the
// first one, in order.
void merge_into(ColorSpaces& into, ColorSpaces&& from);
void merge_into(DrawParams& into, DrawParams&& from);
void merge_into(Fonts& into, Fonts&& from);
void merge_into(MultiMedias& into, MultiMedias&& from);
void merge_into(CompositeGraphicUnits& into, CompositeGraphicUnits&& from);

}  // namespace tessaly
