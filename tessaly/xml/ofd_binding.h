// File: ofd_binding.h
//
// The field tables of OFD.xml. Producers write the keywords and the custom
// data in container elements (`<Keywords><Keyword>…`, `<CustomDatas>
// <CustomData Name=…>…`) and the signatures as the path of their own part;
// the older one-element-per-item forms read as well. Writing uses the
// container forms and the path.
//
//   tessaly::Result<tessaly::OFDDocument> ofd = tessaly::xml::from_xml<tessaly::OFDDocument>(text);
//   tessaly::Result<std::string> xml = tessaly::xml::to_xml(*ofd);
#pragma once

#include <string_view>
#include <tuple>

#include "tessaly/content/ofd_document.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"

namespace tessaly::xml {

template <>
struct Binding<CustomData> {
  static constexpr std::string_view name = "CustomData";
  static constexpr auto fields = std::tuple{
      field<&CustomData::name>("@Name"),
      field<&CustomData::value>("$value"),
  };
  static constexpr auto extras = &CustomData::extras;
};

template <>
struct Binding<DocInfo> {
  static constexpr std::string_view name = "DocInfo";
  static constexpr auto fields = std::tuple{
      // Omitted when absent, so that a file without it is written back so.
      field<&DocInfo::doc_id>("DocID", kOptional),
      field<&DocInfo::title>("Title", kOptional),
      field<&DocInfo::author>("Author", kOptional),
      field<&DocInfo::subject>("Subject", kOptional),
      field<&DocInfo::abstract_text>("Abstract", kOptional),
      field<&DocInfo::creation_date>("CreationDate", kOptional),
      field<&DocInfo::mod_date>("ModDate", kOptional),
      field<&DocInfo::doc_usage>("DocUsage", kOptional),
      field<&DocInfo::cover>("Cover", kOptional),
      field<&DocInfo::keywords>("Keywords",
                                {.presence = Presence::Optional, .container_item = "Keyword"}),
      field<&DocInfo::creator>("Creator", kOptional),
      field<&DocInfo::creator_version>("CreatorVersion", kOptional),
      field<&DocInfo::custom_datas>(
          "CustomDatas", {.presence = Presence::Optional, .container_item = "CustomData"}),
  };
  static constexpr auto extras = &DocInfo::extras;
};

template <>
struct Binding<DocRoot> {
  static constexpr std::string_view name = "DocRoot";
  static constexpr auto fields = std::tuple{field<&DocRoot::path>("$value")};
  static constexpr auto extras = &DocRoot::extras;
};

template <>
struct Binding<Signature> {
  static constexpr std::string_view name = "Signature";
  static constexpr auto fields = std::tuple{field<&Signature::id>("@ID")};
  static constexpr auto extras = &Signature::extras;
};

template <>
struct Binding<DocBody> {
  static constexpr std::string_view name = "DocBody";
  static constexpr auto fields = std::tuple{
      field<&DocBody::doc_info>("DocInfo"),
      field<&DocBody::doc_root>("DocRoot"),
      // A `Signatures` element holding only text is the path of the signature
      // list; one with an `ID` is a signature reference of the older form.
      field<&DocBody::signatures_path>("Signatures",
                                       {.presence = Presence::Optional, .shape = Shape::TextOnly}),
      field<&DocBody::signatures>("Signatures", kOptional),
  };
  static constexpr auto extras = &DocBody::extras;
};

template <>
struct Binding<OFDDocument> {
  static constexpr std::string_view name = "OFDDocument";
  static constexpr std::string_view root = "OFD";
  static constexpr auto fields = std::tuple{
      field<&OFDDocument::version>("@Version"),
      // Omitted when absent, so that a saved file reads back the same record.
      field<&OFDDocument::doc_type>("@DocType", kOptional),
      field<&OFDDocument::doc_body>("DocBody"),
  };
  static constexpr auto extras = &OFDDocument::extras;
};

}  // namespace tessaly::xml
