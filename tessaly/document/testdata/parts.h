// File: parts.h
//
// Test support: the XML parts of small packages, written the way real
// producers write them, so each test builds just the package it needs.
//
//   auto bytes = testing::make_zip({
//       {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
//       {"Doc_0/Document.xml", parts::document({{"1", "Pages/Page_0/Content.xml"}})},
//       {"Doc_0/Pages/Page_0/Content.xml", parts::page("hello")},
//   });
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaly::document::parts {

inline std::string xml(const std::string& root, const std::string& body,
                       const std::string& attributes = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         "<ofd:" + root + R"( xmlns:ofd="http://www.ofdspec.org/2016")" + attributes + ">" +
         body + "</ofd:" + root + ">";
}

inline std::string ofd(const std::string& doc_root, const std::string& doc_id = "5f1b",
                       const std::string& version = "1.0") {
  return xml("OFD",
             "<ofd:DocBody><ofd:DocInfo><ofd:DocID>" + doc_id +
                 "</ofd:DocID><ofd:Title>Small</ofd:Title></ofd:DocInfo><ofd:DocRoot>" +
                 doc_root + "</ofd:DocRoot></ofd:DocBody>",
             R"( Version=")" + version + R"(" DocType="OFD")");
}

struct DocumentParts {
  std::vector<std::pair<std::string, std::string>> pages;  // ID, BaseLoc
  std::vector<std::string> public_res = {"PublicRes.xml"};
  std::vector<std::string> document_res;
  std::string annotations;                                  // path, or none
  std::vector<std::pair<std::string, std::string>> templates;  // ID, BaseLoc
  int max_unit_id = 20;
  bool page_area = true;  // the document's PageArea (0 0 210 297)
};

inline std::string document(const DocumentParts& d) {
  std::string common = "<ofd:MaxUnitID>" + std::to_string(d.max_unit_id) + "</ofd:MaxUnitID>";
  if (d.page_area) {
    common += "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>";
  }
  for (const auto& r : d.public_res) common += "<ofd:PublicRes>" + r + "</ofd:PublicRes>";
  for (const auto& r : d.document_res) common += "<ofd:DocumentRes>" + r + "</ofd:DocumentRes>";
  for (const auto& [id, loc] : d.templates) {
    common += R"(<ofd:TemplatePage ID=")" + id + R"(" BaseLoc=")" + loc + R"("/>)";
  }
  std::string pages;
  for (const auto& [id, loc] : d.pages) {
    pages += R"(<ofd:Page ID=")" + id + R"(" BaseLoc=")" + loc + R"("/>)";
  }
  std::string body = "<ofd:CommonData>" + common + "</ofd:CommonData><ofd:Pages>" + pages +
                     "</ofd:Pages>";
  if (!d.annotations.empty()) body += "<ofd:Annotations>" + d.annotations + "</ofd:Annotations>";
  return xml("Document", body);
}

// A page holding one text object with `text`, drawn in font 3; `templates`
// is inserted before the content (template references).
inline std::string page(const std::string& text, const std::string& templates = "") {
  return xml("Page", templates +
                         R"(<ofd:Content><ofd:Layer ID="2"><ofd:TextObject ID="4" )"
                         R"(Boundary="10 10 50 5" Font="3" Size="3"><ofd:TextCode X="0" Y="3">)" +
                         text + "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>");
}

// A resource file with fonts (ID, file) and images (ID, file).
inline std::string res(const std::vector<std::pair<std::string, std::string>>& fonts,
                       const std::vector<std::pair<std::string, std::string>>& images = {},
                       const std::string& base_loc = "Res") {
  std::string body;
  if (!fonts.empty()) {
    body += "<ofd:Fonts>";
    for (const auto& [id, file] : fonts) {
      body += R"(<ofd:Font ID=")" + id + R"(" FontName="F)" + id + R"(">)";
      if (!file.empty()) body += "<ofd:FontFile>" + file + "</ofd:FontFile>";
      body += "</ofd:Font>";
    }
    body += "</ofd:Fonts>";
  }
  if (!images.empty()) {
    body += "<ofd:MultiMedias>";
    for (const auto& [id, file] : images) {
      body += R"(<ofd:MultiMedia ID=")" + id + R"(" Type="Image"><ofd:MediaFile>)" + file +
              "</ofd:MediaFile></ofd:MultiMedia>";
    }
    body += "</ofd:MultiMedias>";
  }
  return xml("Res", body, base_loc.empty() ? "" : R"( BaseLoc=")" + base_loc + R"(")");
}

// An annotation index: (PageID or "" for none, FileLoc) per entry.
inline std::string annotations(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string body;
  for (const auto& [page_id, loc] : entries) {
    body += page_id.empty() ? std::string("<ofd:Page>")
                            : R"(<ofd:Page PageID=")" + page_id + R"(">)";
    body += "<ofd:FileLoc>" + loc + "</ofd:FileLoc></ofd:Page>";
  }
  return xml("Annotations", body);
}

// One page's annotation list: one highlight per ID.
inline std::string page_annotations(const std::vector<std::string>& ids) {
  std::string body;
  for (const auto& id : ids) {
    body += R"(<ofd:Annot ID=")" + id +
            R"(" Type="Highlight"><ofd:Parameters/><ofd:Appearance Boundary="0 0 10 10"/>)"
            "</ofd:Annot>";
  }
  return xml("PageAnnot", body);
}

}  // namespace tessaly::document::parts
