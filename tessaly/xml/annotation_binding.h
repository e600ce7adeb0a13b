// File: annotation_binding.h
//
// The field tables of the annotation index (root `Annotations`) and of a
// page's annotation file (root `PageAnnot`), and the JSON form of an
// annotation's parameters and appearance.
//
//   <PageAnnot>
//     <Annot ID="7" Type="Stamp" Subtype="SignatureInFile">
//       <Parameters><Parameter Name="fp.NativeSign">original_invoice</Parameter></Parameters>
//       <Appearance Boundary="4.5 104 115 20"><ImageObject …/></Appearance>
//     </Annot>
//   </PageAnnot>
//
// Producers leave out an annotation's Subtype and Parameters; both read as
// empty and are written only when not empty. An appearance holds any number
// of content objects of any kind, drawn in order, as GB/T 33190 has it.
//
//   tessaly::Result<tessaly::PageAnnotation> page =
//       tessaly::xml::from_xml<tessaly::PageAnnotation>(text);
//   auto appearance = tessaly::Appearance::deserialize_json(R"({"@Boundary": "0 0 10 10"})");
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <tuple>

#include "tessaly/content/annotation.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/json.h"
#include "tessaly/xml/json_reader.h"
#include "tessaly/xml/object_binding.h"

namespace tessaly::xml {

// The entries of the index and the annotations of a page: one that does not
// read is set aside with a note and costs only itself.
inline constexpr FieldOptions kAnnotationEntries{.presence = Presence::Defaulted,
                                                 .set_aside_unreadable = true};

// An index entry. A FileLoc is relative to the index's folder, or absolute
// from the package root.
template <>
struct Binding<PageAnnotRef> {
  static constexpr std::string_view name = "PageAnnotRef";
  static constexpr auto fields = std::tuple{
      field<&PageAnnotRef::base_loc>("FileLoc"),
      field<&PageAnnotRef::id>("@PageID", kOptional),
  };
  static constexpr auto extras = &PageAnnotRef::extras;
};

template <>
struct Binding<PageAnnotRefs> {
  static constexpr std::string_view name = "PageAnnotRefs";
  static constexpr std::string_view root = "Annotations";
  static constexpr auto fields = std::tuple{
      field<&PageAnnotRefs::pages>("Page", kAnnotationEntries),
  };
  static constexpr auto extras = &PageAnnotRefs::extras;
};

// A parameter without text has no value; an empty value is written as an
// empty element and so reads back as none.
template <>
struct Binding<Parameter> {
  static constexpr std::string_view name = "Parameter";
  static constexpr auto fields = std::tuple{
      field<&Parameter::name>("@Name"),
      field<&Parameter::value>("$value", kOptional),
  };
  static constexpr auto extras = &Parameter::extras;
};

template <>
struct Binding<Parameters> {
  static constexpr std::string_view name = "Parameters";
  static constexpr auto fields = std::tuple{
      field<&Parameters::parameters>("Parameter", kDefaulted),
  };
  static constexpr auto extras = &Parameters::extras;
};

// The box is kept as text and parsed where it is drawn. The JSON form is
// the older one-slot-per-kind form (see `read_json`).
template <>
struct Binding<Appearance> {
  static constexpr std::string_view name = "Appearance";
  static constexpr auto fields = std::tuple{
      field<&Appearance::boundary>("@Boundary"),
      field<&Appearance::objects>("$value", kDefaulted),
  };
  static constexpr auto extras = &Appearance::extras;

  // An object with "@Boundary" (required) and "TextObject", "PathObject"
  // and "ImageObject" (each a record or null, each at most once), or an
  // array of these four values in that order. The objects read are listed
  // text, path, image.
  static std::expected<Appearance, std::string> read_json(const json::Value& value,
                                                          json::Context& ctx);
};

template <>
struct Binding<Annotation> {
  static constexpr std::string_view name = "Annotation";
  static constexpr auto fields = std::tuple{
      field<&Annotation::id>("@ID"),
      field<&Annotation::annot_type>("@Type"),
      field<&Annotation::subtype>("@Subtype", kLenient),
      field<&Annotation::creator>("@Creator", kOptional),
      field<&Annotation::last_mod_date>("@LastModDate", kOptional),
      field<&Annotation::read_only>("@ReadOnly", kOptional),
      field<&Annotation::no_rotate>("@NoRotate", kOptional),
      field<&Annotation::remark>("Remark", kOptional),
      field<&Annotation::parameters>("Parameters", kLenient),
      field<&Annotation::appearance>("Appearance", kOptional),
  };
  static constexpr auto extras = &Annotation::extras;
};

template <>
struct Binding<PageAnnotation> {
  static constexpr std::string_view name = "PageAnnotation";
  static constexpr std::string_view root = "PageAnnot";
  static constexpr auto fields = std::tuple{
      field<&PageAnnotation::annotations>("Annot", kAnnotationEntries),
  };
  static constexpr auto extras = &PageAnnotation::extras;
};

}  // namespace tessaly::xml
