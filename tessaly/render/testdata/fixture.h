// Test support: a one-document package built from the XML the renderer
// tests care about, loaded, and its pages rendered with the diagnostic
// streams captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/render_page.h"

namespace tessaly::render::testing {

struct Fixture {
  // Inner XML of each page's <ofd:Content>, one entry per page.
  std::vector<std::string> pages = {""};
  // Elements placed in a page before its content (area, template refs), per page.
  std::vector<std::string> page_heads;
  std::string page_area = "0 0 210 297";  // the document's; empty: no PageArea
  std::string public_res;     // inner XML of PublicRes.xml
  std::string document_res;   // inner XML of DocumentRes.xml
  // Template pages: ID and inner XML of their content.
  std::vector<std::pair<std::string, std::string>> templates;
  // Inner XML of the annotation file of page 0, if any.
  std::string annotations;
  // Further entries (fonts, pictures) under Doc_0/Res/.
  std::vector<std::pair<std::string, std::string>> files;
  // StampAnnot elements of the document's one signature; none: unsigned.
  std::string stamps;
  // The reference ID of page i where given, else 100 + i.
  std::vector<std::string> page_ids;

  std::vector<std::uint8_t> package() const {
    const std::string ns = " xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    std::vector<std::pair<std::string, std::string>> entries;
    entries.emplace_back(
        "OFD.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD" + ns +
                       " Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>"
                       "abc</ofd:DocID></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml"
                       "</ofd:DocRoot>" +
                       (stamps.empty() ? std::string()
                                       : "<ofd:Signatures>Doc_0/Signs/Signatures.xml"
                                         "</ofd:Signatures>") +
                       "</ofd:DocBody></ofd:OFD>");
    if (!stamps.empty()) {
      entries.emplace_back("Doc_0/Signs/Signatures.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures" + ns +
                               "><ofd:MaxSignId>1</ofd:MaxSignId><ofd:Signature ID=\"1\" "
                               "BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>");
      entries.emplace_back("Doc_0/Signs/Sign_0/Signature.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature" + ns +
                               "><ofd:SignedInfo><ofd:SignatureMethod>1.2.156</ofd:SignatureMethod>" +
                               stamps + "</ofd:SignedInfo><ofd:SignedValue>/Doc_0/Signs/Sign_0/"
                               "SignedValue.dat</ofd:SignedValue></ofd:Signature>");
    }
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document" + ns +
                      "><ofd:CommonData><ofd:MaxUnitID>900</ofd:MaxUnitID>" +
                      (page_area.empty() ? std::string()
                                         : "<ofd:PageArea><ofd:PhysicalBox>" + page_area +
                                               "</ofd:PhysicalBox></ofd:PageArea>") +
                      "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                      "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>";
    for (const auto& [id, content] : templates) {
      doc += "<ofd:TemplatePage ID=\"" + id + "\" BaseLoc=\"Tpls/T" + id + ".xml\"/>";
      entries.emplace_back("Doc_0/Tpls/T" + id + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns +
                               "><ofd:Content>" + content + "</ofd:Content></ofd:Page>");
    }
    doc += "</ofd:CommonData><ofd:Pages>";
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string n = std::to_string(i);
      const std::string id = i < page_ids.size() ? page_ids[i] : std::to_string(100 + i);
      doc += "<ofd:Page ID=\"" + id + "\" BaseLoc=\"Pages/Page_" + n +
             "/Content.xml\"/>";
      const std::string head = i < page_heads.size() ? page_heads[i] : std::string();
      entries.emplace_back("Doc_0/Pages/Page_" + n + "/Content.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns + ">" + head +
                               "<ofd:Content>" + pages[i] + "</ofd:Content></ofd:Page>");
    }
    doc += "</ofd:Pages>";
    if (!annotations.empty()) doc += "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>";
    doc += "</ofd:Document>";
    entries.emplace_back("Doc_0/Document.xml", doc);
    entries.emplace_back("Doc_0/PublicRes.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res" + ns +
                             " BaseLoc=\"Res\">" + public_res + "</ofd:Res>");
    entries.emplace_back("Doc_0/DocumentRes.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res" + ns +
                             " BaseLoc=\"Res\">" + document_res + "</ofd:Res>");
    if (!annotations.empty()) {
      entries.emplace_back("Doc_0/Annots/Annotations.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Annotations" + ns +
                               "><ofd:Page PageID=\"100\"><ofd:FileLoc>Page_0/Annotation.xml"
                               "</ofd:FileLoc></ofd:Page></ofd:Annotations>");
      entries.emplace_back("Doc_0/Annots/Page_0/Annotation.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot" + ns + ">" +
                               annotations + "</ofd:PageAnnot>");
    }
    for (const auto& [name, bytes] : files) entries.emplace_back("Doc_0/Res/" + name, bytes);
    return document::testing::make_zip(entries);
  }
};

// One rendered page with what the renderer wrote on standard error.
struct Rendered {
  Result<RenderedPage> page;
  std::string err;

  const std::string& svg() const { return page->svg; }
  // The page text after its header and background lines.
  std::string body() const {
    const std::string& s = page->svg;
    std::size_t at = s.find("<rect id=");
    at = s.find('\n', at);
    return s.substr(at + 1, s.size() - at - 1 - 7);  // without "</svg>\n"
  }
};

inline Result<document::LoadedDocument> load(const Fixture& fixture) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto doc = document::LoadedDocument::load(fixture.package());
  ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().display()) << err;
  return doc;
}

inline Rendered render(const document::LoadedDocument& doc, std::size_t index = 0) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Rendered r{render_page_svg(doc, index), {}};
  ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

inline Rendered render(const Fixture& fixture, std::size_t index = 0) {
  auto doc = load(fixture);
  if (!doc) return Rendered{std::unexpected(doc.error()), {}};
  return render(*doc, index);
}

}  // namespace tessaly::render::testing
