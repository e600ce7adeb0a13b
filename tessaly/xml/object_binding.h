// File: object_binding.h
//
// The XML form of the content objects: text, path, image and composite
// objects, page blocks, their clips, the drawing parameters and composite
// graphic units of the resources, and the choice of content object by
// element name that layers, page blocks, composites and units share.
//
//   <Layer ID="2">
//     <PathObject ID="3" Boundary="0 0 10 10" CTM="1 0 0 1 0 0" Rule="Even-Odd">
//       <AbbreviatedData>M 0 0 L 10 10</AbbreviatedData>
//     </PathObject>
//     <TextObject ID="4" Boundary="0 0 50 5" Font="1" Size="3.5">
//       <CGTransform CodePosition="0" GlyphCount="1"><Glyphs>12</Glyphs></CGTransform>
//       <TextCode X="0" Y="4">A</TextCode>
//     </TextObject>
//     <CompositeObject ID="5" Boundary="0 0 210 297" ResourceID="9"/>
//     <PageBlock ID="6">…</PageBlock>
//   </Layer>
//
// A layer's binding names its objects with
// `field<&Layer::objects>("$value", kObjects)`; the content-object choice
// counts nesting against `limits::kMaxObjectNesting` wherever it is used.
//
// Every record's table starts with the fields of the first form this
// library bound, in that order (the JSON reader of annotation appearances
// reads them by position), followed by what GB/T 33190 adds. Attributes and
// children no row names are kept in the record's extras and written back.
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tessaly/content/clip.h"
#include "tessaly/content/composite.h"
#include "tessaly/content/content_object.h"
#include "tessaly/content/draw_param.h"
#include "tessaly/content/enums.h"
#include "tessaly/content/image.h"
#include "tessaly/content/path.h"
#include "tessaly/content/text.h"
#include "tessaly/content/text_code.h"
#include "tessaly/types/number.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/color_binding.h"
#include "tessaly/xml/messages.h"
#include "tessaly/xml/value_codecs.h"

namespace tessaly::xml {

// The objects of a layer, page block or composite: one that does not read
// (or names no kind of object) is set aside with a note and costs only
// itself; a save writes it back where it stood in the drawing order.
inline constexpr FieldOptions kObjects{.presence = Presence::Defaulted,
                                       .set_aside_unreadable = true};

// Enumerations

template <>
struct EnumNames<LineCap> {
  static constexpr std::array<std::string_view, 3> names{"Butt", "Round", "Square"};
};

template <>
struct EnumNames<LineJoin> {
  static constexpr std::array<std::string_view, 3> names{"Miter", "Round", "Bevel"};
};

template <>
struct EnumNames<BorderStyle> {
  static constexpr std::array<std::string_view, 8> names{
      "Solid", "Dashed", "Dotted", "Double", "Groove", "Ridge", "Inset", "Outset"};
};

// The even-odd rule is written "Even-Odd" as GB/T 33190 spells it; the
// unhyphenated "EvenOdd" some writers use reads too.
template <>
struct Codec<FillRule> {
  static constexpr std::array<std::string_view, 2> names{"NonZero", "Even-Odd"};

  static std::expected<FillRule, std::string> read(std::string_view text) {
    if (text == names[0]) return FillRule::NonZero;
    if (text == names[1] || text == "EvenOdd") return FillRule::EvenOdd;
    return std::unexpected(message::unknown_variant(text, names));
  }
  static void write(std::string& out, FillRule value) {
    out += names[value == FillRule::EvenOdd ? 1 : 0];
  }
};

// A list of numbers in one attribute (a dash pattern): numbers separated by
// white space, each of which must read.
template <>
struct Codec<std::vector<double>> {
  static std::expected<std::vector<double>, std::string> read(std::string_view text) {
    std::vector<double> values;
    std::size_t pos = 0;
    while (auto token = text::next_white_space_token(text, pos)) {
      auto value = text::parse_number(*token);
      if (!value) return std::unexpected(std::move(value.error()));
      values.push_back(*value);
    }
    return values;
  }
  static std::size_t numbers(const std::vector<double>& value) { return value.size(); }
  static void write(std::string& out, const std::vector<double>& value) {
    out += text::join_numbers(value);
  }
};

// Text

// A run keeps its text exactly: spaces at either end are characters, and
// an empty run reads as empty text.
template <>
struct Binding<TextCode> {
  static constexpr std::string_view name = "TextCode";
  static constexpr auto fields = std::tuple{
      field<&TextCode::text>("$value", {.presence = Presence::Defaulted, .trim = false}),
      field<&TextCode::x>("@X", kOptional),
      field<&TextCode::y>("@Y", kOptional),
      field<&TextCode::delta_x>("@DeltaX", kOptional),
      field<&TextCode::delta_y>("@DeltaY", kOptional),
  };
  static constexpr auto extras = &TextCode::extras;
};

template <>
struct Binding<CGTransform> {
  static constexpr std::string_view name = "CGTransform";
  static constexpr auto fields = std::tuple{
      field<&CGTransform::code_position>("@CodePosition"),
      field<&CGTransform::glyph_count>("@GlyphCount", kOptional),
      field<&CGTransform::code_count>("@CodeCount", kOptional),
      field<&CGTransform::glyphs>("Glyphs"),
  };
  static constexpr auto extras = &CGTransform::extras;
};

// The font's two stored fields stand on the text object's element.
template <>
struct Binding<Font> {
  static constexpr std::string_view name = "Font";
  static constexpr auto fields = std::tuple{
      field<&Font::font_id>("@Font"),
      field<&Font::size>("@Size"),
  };
};

// Runs and glyph mappings may be absent: a text object without runs reads
// and writes back. What the object says of its look stands in one holder;
// Visible, Stroke, LineWidth, Weight and Italic, which the object once kept
// among its extras, are still written among them.
template <>
struct Binding<TextObject> {
  static constexpr std::string_view name = "TextObject";
  static constexpr auto fields = std::tuple{
      field<&TextObject::id>("@ID", kLenient),
      field<&TextObject::boundary>("@Boundary"),
      field<&TextObject::look, &TextLook::hscale>("@HScale", kOptional),
      flatten<&TextObject::font>(),
      field<&TextObject::text_codes>("TextCode", kDefaulted),
      field<&TextObject::ctm>("@CTM", kOptional),
      field<&TextObject::fill_color>("FillColor", kOptional),
      field<&TextObject::stroke_color>("StrokeColor", kOptional),
      field<&TextObject::alpha>("@Alpha", kOptional),
      field<&TextObject::fill>("@Fill", kOptional),
      field<&TextObject::cg_transforms>("CGTransform", kDefaulted),
      field<&TextObject::draw_param>("@DrawParam", kOptional),
      field<&TextObject::clips>("Clips", kOptional),
      field<&TextObject::look, &TextLook::visible>("@Visible", kAmongExtras),
      field<&TextObject::look, &TextLook::stroke>("@Stroke", kAmongExtras),
      field<&TextObject::look, &TextLook::line_width>("@LineWidth", kAmongExtras),
      field<&TextObject::look, &TextLook::weight>("@Weight", kAmongExtras),
      field<&TextObject::look, &TextLook::italic>("@Italic", kAmongExtras),
  };
  static constexpr auto extras = &TextObject::extras;
};

// Clips

// A clip path's Boundary may be missing (see `ClipPath`).
template <>
struct Binding<ClipPath> {
  static constexpr std::string_view name = "Path";
  static constexpr auto fields = std::tuple{
      field<&ClipPath::boundary>("@Boundary", kOptional),
      field<&ClipPath::abbreviated_data>("AbbreviatedData", kPathData),
      field<&ClipPath::ctm>("@CTM", kOptional),
      field<&ClipPath::rule>("@Rule", kOptional),
  };
  static constexpr auto extras = &ClipPath::extras;
};

template <>
struct Binding<ClipText> {
  static constexpr std::string_view name = "Text";
  static constexpr auto fields = std::tuple{
      field<&ClipText::boundary>("@Boundary"),
      flatten<&ClipText::font>(),
      field<&ClipText::text_codes>("TextCode", kDefaulted),
      field<&ClipText::ctm>("@CTM", kOptional),
      field<&ClipText::cg_transforms>("CGTransform", kDefaulted),
  };
  static constexpr auto extras = &ClipText::extras;
};

template <>
struct Binding<ClipArea> {
  static constexpr std::string_view name = "Area";
  static constexpr auto fields = std::tuple{
      field<&ClipArea::draw_param>("@DrawParam", kOptional),
      field<&ClipArea::ctm>("@CTM", kOptional),
      field<&ClipArea::path>("Path", kOptional),
      field<&ClipArea::text>("Text", kOptional),
  };
  static constexpr auto extras = &ClipArea::extras;
};

template <>
struct Binding<Clip> {
  static constexpr std::string_view name = "Clip";
  static constexpr auto fields = std::tuple{
      field<&Clip::areas>("Area", kDefaulted),
  };
  static constexpr auto extras = &Clip::extras;
};

template <>
struct Binding<Clips> {
  static constexpr std::string_view name = "Clips";
  static constexpr auto fields = std::tuple{
      field<&Clips::clips>("Clip", kDefaulted),
  };
  static constexpr auto extras = &Clips::extras;
};

// Paths and images

template <>
struct Binding<PathObject> {
  static constexpr std::string_view name = "PathObject";
  static constexpr auto fields = std::tuple{
      field<&PathObject::id>("@ID", kLenient),
      field<&PathObject::boundary>("@Boundary"),
      field<&PathObject::abbreviated_data>("AbbreviatedData", kPathData),
      field<&PathObject::fill>("@Fill", kOptional),
      field<&PathObject::stroke>("@Stroke", kOptional),
      field<&PathObject::fill_color>("FillColor", kOptional),
      field<&PathObject::stroke_color>("StrokeColor", kOptional),
      field<&PathObject::line_width>("@LineWidth", kOptional),
      field<&PathObject::ctm>("@CTM", kOptional),
      field<&PathObject::fill_rule>("@Rule", kOptional),
      field<&PathObject::alpha>("@Alpha", kOptional),
      field<&PathObject::draw_param>("@DrawParam", kOptional),
      field<&PathObject::line_cap>("@Cap", kOptional),
      field<&PathObject::line_join>("@Join", kOptional),
      field<&PathObject::miter_limit>("@MiterLimit", kOptional),
      field<&PathObject::dash_offset>("@DashOffset", kOptional),
      field<&PathObject::dash_pattern>("@DashPattern", kOptional),
      field<&PathObject::clips>("Clips", kOptional),
  };
  static constexpr auto extras = &PathObject::extras;
};

// The image description is not stored in a file: a read image object gets
// the default one.
template <>
struct Binding<ImageObject> {
  static constexpr std::string_view name = "ImageObject";
  static constexpr auto fields = std::tuple{
      field<&ImageObject::id>("@ID", kLenient),
      field<&ImageObject::boundary>("@Boundary"),
      field<&ImageObject::resource_id>("@ResourceID", kLenient),
      field<&ImageObject::ctm>("@CTM", kOptional),
      field<&ImageObject::alpha>("@Alpha", kOptional),
      field<&ImageObject::draw_param>("@DrawParam", kOptional),
      field<&ImageObject::clips>("Clips", kOptional),
  };
  static constexpr auto extras = &ImageObject::extras;

  static std::expected<void, std::string> finish(ImageObject& image) {
    image.image_data = ImageData::make_default();
    return {};
  }
};

// Drawing parameters (an entry of the resources' DrawParams)

template <>
struct Binding<DrawParam> {
  static constexpr std::string_view name = "DrawParam";
  static constexpr auto fields = std::tuple{
      field<&DrawParam::id>("@ID"),
      field<&DrawParam::line_width>("@LineWidth", kOptional),
      field<&DrawParam::join>("@Join", kOptional),
      field<&DrawParam::cap>("@Cap", kOptional),
      field<&DrawParam::dash_offset>("@DashOffset", kOptional),
      field<&DrawParam::dash_pattern>("@DashPattern", kOptional),
      field<&DrawParam::miter_limit>("@MiterLimit", kOptional),
      field<&DrawParam::fill_color>("FillColor", kOptional),
      field<&DrawParam::stroke_color>("StrokeColor", kOptional),
      field<&DrawParam::relative>("@Relative", kOptional),
  };
  static constexpr auto extras = &DrawParam::extras;
};

// Composites, page blocks and composite graphic units

template <>
struct VariantBinding<ContentObject> {
  static constexpr std::array<std::string_view, 5> names{
      "TextObject", "PathObject", "ImageObject", "CompositeObject", "PageBlock"};
};

template <>
struct Binding<Border> {
  static constexpr std::string_view name = "Border";
  static constexpr auto fields = std::tuple{
      field<&Border::color>("Color"),
      field<&Border::width>("Width"),
      field<&Border::style>("Style", kOptional),
      field<&Border::cap>("Cap", kOptional),
      field<&Border::join>("Join", kOptional),
      field<&Border::dash_pattern>("DashPattern", kOptional),
      field<&Border::dash_offset>("DashOffset", kOptional),
  };
  static constexpr auto extras = &Border::extras;
};

template <>
struct Binding<Actions> {
  static constexpr std::string_view name = "Actions";
  static constexpr auto fields = std::tuple{};
  static constexpr auto extras = &Actions::extras;
};

// A composite is written in the standard form: ID, Boundary, CTM,
// ResourceID and Alpha attributes. The older form, with its box and
// transform as child elements and its members inside, still reads; a
// composite read that way writes its members, colours, border and flags
// back as children, so that it reads back the same.
template <>
struct Binding<CompositeObject> {
  static constexpr std::string_view name = "CompositeObject";
  static constexpr FieldOptions kOlderForm{.presence = Presence::Optional, .read_only = true};
  static constexpr auto fields = std::tuple{
      field<&CompositeObject::id>("@ID", kLenient),
      field<&CompositeObject::boundary>("Boundary", kOlderForm),
      field<&CompositeObject::ctm>("CTM", kOlderForm),
      field<&CompositeObject::objects>("$value", kObjects),
      field<&CompositeObject::background>("Background", kOptional),
      field<&CompositeObject::border>("Border", kOptional),
      field<&CompositeObject::fill_color>("FillColor", kOptional),
      field<&CompositeObject::stroke_color>("StrokeColor", kOptional),
      field<&CompositeObject::visible>("Visible", kOptional),
      field<&CompositeObject::locked>("Locked", kOptional),
      field<&CompositeObject::boundary>("@Boundary", kOptional),
      field<&CompositeObject::ctm>("@CTM", kOptional),
      field<&CompositeObject::resource_id>("@ResourceID", kOptional),
      field<&CompositeObject::alpha>("@Alpha", kOptional),
      field<&CompositeObject::draw_param>("@DrawParam", kOptional),
      field<&CompositeObject::actions>("Actions", kOptional),
      field<&CompositeObject::clips>("Clips", kOptional),
  };
  static constexpr auto extras = &CompositeObject::extras;

  // A box in either form, and either a unit to draw or members (members
  // set aside count: the composite is as its producer wrote it).
  static std::expected<void, std::string> finish(const CompositeObject& composite) {
    const bool members = !composite.objects.empty() || !composite.extras.set_aside().empty();
    if (composite.boundary.empty()) {
      return std::unexpected(message::missing_field(members ? "Boundary" : "@Boundary"));
    }
    if (!composite.resource_id && !members) {
      return std::unexpected(message::missing_field("@ResourceID"));
    }
    return {};
  }
};

template <>
struct Binding<PageBlock> {
  static constexpr std::string_view name = "PageBlock";
  static constexpr auto fields = std::tuple{
      field<&PageBlock::id>("@ID", kLenient),
      field<&PageBlock::objects>("$value", kObjects),
  };
  static constexpr auto extras = &PageBlock::extras;
};

template <>
struct Binding<UnitContent> {
  static constexpr std::string_view name = "Content";
  static constexpr auto fields = std::tuple{
      field<&UnitContent::objects>("$value", kDefaulted),
  };
  static constexpr auto extras = &UnitContent::extras;
};

// An entry of the resources' CompositeGraphicUnits.
template <>
struct Binding<CompositeGraphicUnit> {
  static constexpr std::string_view name = "CompositeGraphicUnit";
  static constexpr auto fields = std::tuple{
      field<&CompositeGraphicUnit::id>("@ID"),
      field<&CompositeGraphicUnit::width>("@Width"),
      field<&CompositeGraphicUnit::height>("@Height"),
      field<&CompositeGraphicUnit::content>("Content"),
  };
  static constexpr auto extras = &CompositeGraphicUnit::extras;
};

}  // namespace tessaly::xml
