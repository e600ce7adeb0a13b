// File: ofd_document.h
//
// The package root, OFD.xml: the format version, the document type and the
// document body with its metadata and the path of the document root part.
//
//   tessaly::Result<tessaly::OFDDocument> ofd =
//       tessaly::xml::from_xml<tessaly::OFDDocument>(text);
//   std::string document_xml_path = ofd->doc_body.doc_root.path;
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/xml/extras.h"

namespace tessaly {

// CustomData
//
// One named metadata value of the document.
struct CustomData {
  std::string name;
  std::string value;
  xml::Extras extras;
  friend bool operator==(const CustomData&, const CustomData&) = default;
};

// DocInfo
//
// The document's metadata. Producers leave out even `doc_id`, which the
// standard requires: package access opens such a document with a warning.
struct DocInfo {
  std::optional<std::string> doc_id;
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> subject;
  std::optional<std::string> abstract_text;
  std::optional<std::string> creation_date;
  std::optional<std::string> mod_date;  // replaced by the save time on saving
  std::optional<std::string> doc_usage;
  std::optional<std::string> cover;
  std::optional<std::vector<std::string>> keywords;
  std::optional<std::string> creator;
  std::optional<std::string> creator_version;
  std::optional<std::vector<CustomData>> custom_datas;
  xml::Extras extras;
  friend bool operator==(const DocInfo&, const DocInfo&) = default;
};

// DocRoot
//
// The package path of the document root part (Document.xml).
struct DocRoot {
  std::string path;
  xml::Extras extras;
  friend bool operator==(const DocRoot&, const DocRoot&) = default;
};

// Signature
//
// One signature reference written as its own element with an id (an older
// form; the usual one is the path of the signature list, `signatures_path`).
struct Signature {
  std::string id;
  xml::Extras extras;
  friend bool operator==(const Signature&, const Signature&) = default;
};

// DocBody
//
// One document of the package.
struct DocBody {
  DocInfo doc_info;
  DocRoot doc_root;
  // The package path of the signature list part, as producers write it.
  std::optional<std::string> signatures_path;
  std::optional<std::vector<Signature>> signatures;
  xml::Extras extras;
  friend bool operator==(const DocBody&, const DocBody&) = default;
};

// OFDDocument
//
// The record of OFD.xml. `resources` is not part of the XML: reading leaves
// it empty and writing ignores it.
struct OFDDocument {
  std::string version;
  std::optional<std::string> doc_type;
  DocBody doc_body;
  std::map<std::string, std::vector<std::uint8_t>> resources;
  xml::Extras extras;
  friend bool operator==(const OFDDocument&, const OFDDocument&) = default;
};

}  // namespace tessaly
