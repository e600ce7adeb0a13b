#include "tessaly/editor/test_document.h"

#include <optional>
#include <sstream>
#include <utility>

#include "tessaly/document/package_archive.h"
#include "tessaly/document/schema_check.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/xml/ofd_binding.h"

namespace tessaly::editor::testing {
namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

std::string part(const std::string& body) { return kDeclaration + body; }

std::string ofd_xml() {
  return part(
      R"(<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" DocType="OFD" Version="1.1">)"
      R"(<ofd:DocBody><ofd:DocInfo><ofd:DocID>6a0c3b1e4f2d4c8e9b7a5d3c1e0f2a4b</ofd:DocID>)"
      R"(<ofd:Title>Sample</ofd:Title><ofd:Author>editor test</ofd:Author>)"
      R"(<ofd:CreationDate>2024-03-01</ofd:CreationDate><ofd:ModDate>2024-03-02</ofd:ModDate>)"
      R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)");
}

std::string document_xml(Annotations annotations, MaxUnitId max_unit_id) {
  return part(
      std::string(R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">)"
                  "\n\t<ofd:CommonData>\n") +
      (max_unit_id == MaxUnitId::Given ? "\t\t<ofd:MaxUnitID>50</ofd:MaxUnitID>\n" : "") +
      std::string("\t\t<ofd:PageArea>\n\t\t\t<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>\n"
                  "\t\t</ofd:PageArea>\n\t\t<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>\n"
                  "\t\t<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>\n\t</ofd:CommonData>\n"
                  "\t<ofd:Pages>\n"
                  "\t\t<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>\n"
                  "\t\t<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>\n"
                  "\t\t<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_2/Content.xml\"/>\n"
                  "\t</ofd:Pages>\n") +
      (annotations != Annotations::None ? "\t<ofd:Annotations>Annotations.xml</ofd:Annotations>\n"
                                        : "") +
      "</ofd:Document>");
}

std::string page_xml(const std::string& layers) {
  return part(R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Area>)"
              R"(<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Content>)" +
              layers + "</ofd:Content></ofd:Page>");
}

std::string page0_xml() {
  return page_xml(
      R"(<ofd:Layer ID="10">)"
      R"(<ofd:TextObject ID="11" CTM="0.5 0 0 0.5 0 0" Boundary="10 20 30 5" Font="100" Size="4">)"
      R"(<ofd:FillColor Value="0 0 0"/><ofd:TextCode X="0" Y="4" DeltaX="4">你好</ofd:TextCode>)"
      R"(</ofd:TextObject>)"
      R"(<ofd:PathObject ID="12" Boundary="10 40 50 20" Stroke="true" Fill="false">)"
      R"(<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>)"
      R"(<ofd:PathObject ID="16" Boundary="5 5 0 0">)"
      R"(<ofd:AbbreviatedData>M 0 0 L 0 0</ofd:AbbreviatedData></ofd:PathObject>)"
      R"(</ofd:Layer><ofd:Layer ID="13">)"
      R"(<ofd:ImageObject ID="14" CTM="80 0 0 60 0 0" Boundary="20 100 80 60" ResourceID="200"/>)"
      R"(<ofd:PathObject ID="15" CTM="1 0 0 1 2 3" Boundary="0 0 40 40">)"
      R"(<ofd:AbbreviatedData>M 0 0 L 40 40</ofd:AbbreviatedData></ofd:PathObject>)"
      R"(</ofd:Layer>)");
}

std::string annotation_xml(const std::vector<std::string>& ids) {
  std::string body = R"(<ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)";
  double y = 10;
  for (const std::string& id : ids) {
    body += R"(<ofd:Annot ID=")" + id +
            R"(" Type="Highlight" Subtype="Highlight" Creator="tester" LastModDate="2024-03-02">)"
            R"(<ofd:Appearance Boundary="10 )" +
            std::to_string(static_cast<int>(y)) +
            R"( 40 8"><ofd:PathObject ID="p)" + id +
            R"(" Boundary="0 0 40 8"><ofd:AbbreviatedData>M 0 0 L 40 0 L 40 8 L 0 8 C)"
            R"(</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>)";
    y += 10;
  }
  return part(body + "</ofd:PageAnnot>");
}

}  // namespace

std::vector<std::pair<std::string, std::string>> sample_entries(Annotations annotations,
                                                                MaxUnitId max_unit_id) {
  std::vector<std::pair<std::string, std::string>> entries{
      {"OFD.xml", ofd_xml()},
      {"Doc_0/Document.xml", document_xml(annotations, max_unit_id)},
      {"Doc_0/PublicRes.xml",
       part(R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>)"
            R"(<ofd:Font ID="100" FontName="宋体" FamilyName="宋体"/></ofd:Fonts></ofd:Res>)")},
      {"Doc_0/DocumentRes.xml",
       part(R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:MultiMedias>)"
            R"(<ofd:MultiMedia ID="200" Type="Image"><ofd:MediaFile>image_200.jpg</ofd:MediaFile>)"
            R"(</ofd:MultiMedia></ofd:MultiMedias></ofd:Res>)")},
      {"Doc_0/Res/image_200.jpg", std::string("\xFF\xD8\xFF\xE0 not really a picture")},
      {"Doc_0/Pages/Page_0/Content.xml", page0_xml()},
      {"Doc_0/Pages/Page_1/Content.xml",
       page_xml(R"(<ofd:Layer ID="20"><ofd:PathObject ID="21" Boundary="0 0 10 10">)"
                R"(<ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)"
                R"(</ofd:Layer>)")},
      {"Doc_0/Pages/Page_2/Content.xml",
       page_xml(R"(<ofd:Layer ID="30"><ofd:TextObject ID="31" Boundary="10 10 40 5" Font="100" )"
                R"(Size="4"><ofd:TextCode X="0" Y="4">third</ofd:TextCode></ofd:TextObject>)"
                R"(</ofd:Layer>)")},
  };
  if (annotations == Annotations::Indexed) {
    entries.emplace_back(
        "Doc_0/Annotations.xml",
        part(R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">)"
             R"(<ofd:Page PageID="3"><ofd:FileLoc>Pages/Page_2/Annotation.xml</ofd:FileLoc>)"
             R"(</ofd:Page><ofd:Page PageID="1"><ofd:FileLoc>Pages/Page_0/Annotation.xml)"
             R"(</ofd:FileLoc></ofd:Page></ofd:Annotations>)"));
    entries.emplace_back("Doc_0/Pages/Page_0/Annotation.xml", annotation_xml({"a1", "a2", "a3"}));
    entries.emplace_back("Doc_0/Pages/Page_2/Annotation.xml", annotation_xml({"c1"}));
  }
  return entries;
}

std::vector<std::uint8_t> sample_package(Annotations annotations, MaxUnitId max_unit_id) {
  return document::testing::make_zip(sample_entries(annotations, max_unit_id));
}

Result<document::LoadedDocument> load_sample(Annotations annotations, MaxUnitId max_unit_id) {
  const std::vector<std::uint8_t> bytes = sample_package(annotations, max_unit_id);
  return document::LoadedDocument::load(bytes);
}

std::vector<std::uint8_t> saved_package(document::LoadedDocument& document) {
  std::ostringstream out;
  if (!document.save(out)) return {};
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

std::map<std::string, std::string> saved_parts(document::LoadedDocument& document) {
  const std::vector<std::uint8_t> bytes = saved_package(document);
  if (bytes.empty()) return {};
  auto archive = document::PackageArchive::open(bytes);
  if (!archive) return {};
  std::map<std::string, std::string> parts;
  for (const auto& [name, entry] : archive->entries()) {
    auto data = std::as_const(*archive).get_bytes(name);
    if (!data) return {};
    std::string text((*data)->begin(), (*data)->end());
    // OFD.xml without its ModDate, which a save after a change sets, in the
    // writer's form: a package saved as it came has it in its producer's.
    if (name.ends_with("OFD.xml")) {
      if (auto ofd = xml::from_xml<OFDDocument>(text)) {
        ofd->doc_body.doc_info.mod_date.reset();
        text = xml::to_xml(*ofd).value_or(text);
      }
    }
    parts.emplace(name, std::move(text));
  }
  return parts;
}

std::vector<std::string> differing_parts(const std::map<std::string, std::string>& a,
                                         const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, text] : a) {
    auto other = b.find(name);
    if (other == b.end() || other->second != text) names.push_back(name);
  }
  for (const auto& [name, text] : b) {
    if (!a.contains(name)) names.push_back(name);
  }
  return names;
}

Result<document::LoadedDocument> save_and_reopen(document::LoadedDocument& document) {
  std::ostringstream out;
  if (auto saved = document.save(out); !saved) return std::unexpected(saved.error());
  const std::string bytes = out.str();
  return document::LoadedDocument::load(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::string> page_ref_ids(const document::LoadedDocument& document) {
  std::vector<std::string> ids;
  for (const PageRef& ref : document.document_root().page_refs.pages) ids.push_back(ref.id);
  return ids;
}

std::vector<std::string> annotation_ids(const document::LoadedDocument& document,
                                        std::size_t position) {
  std::vector<std::string> ids;
  if (const PageAnnotation* list = document.page_annotation_at(position)) {
    for (const Annotation& annotation : list->annotations) ids.push_back(annotation.id);
  }
  return ids;
}

std::vector<std::vector<std::string>> layer_object_ids(const document::LoadedDocument& document,
                                                       std::size_t position) {
  std::vector<std::vector<std::string>> ids;
  const Page* page = document.page_at(position);
  if (page == nullptr || !page->content) return ids;
  for (const Layer& layer : page->content->layers) {
    ids.emplace_back();
    for (const ContentObject& object : layer.objects) ids.back().push_back(object.id());
  }
  return ids;
}

std::vector<std::uint8_t> shared_parts_package() {
  namespace parts = document::parts;
  const auto path = [](const std::string& id, const std::string& box) {
    return "<ofd:PathObject" + (id.empty() ? std::string() : " ID=\"" + id + "\"") + " Boundary=\"" + box +
           "\"><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:PathObject>";
  };
  const auto layer = [](const std::string& id, const std::string& objects) {
    return parts::xml("Page", R"(<ofd:Content><ofd:Layer ID=")" + id + R"(">)" + objects + "</ofd:Layer></ofd:Content>");
  };
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_0/Content.xml"}, {"3", "Pages/Page_2/Content.xml"}};
  d.public_res = {};
  d.annotations = "Annots/Annotations.xml";
  d.max_unit_id = 41;
  return document::testing::make_zip({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml",
       layer("10", path("", "10 10 10 10") + path("11", "30 10 10 10") + path("11", "50 10 10 10") +
                       path("", "70 10 10 10"))},
      {"Doc_0/Pages/Page_2/Content.xml", layer("20", path("21", "10 10 10 10") + path("", "30 10 10 10"))},
      {"Doc_0/Annots/Annotations.xml",
       parts::annotations({{"1", "Shared.xml"}, {"2", "Shared.xml"}, {"3", "Shared.xml"}})},
      {"Doc_0/Annots/Shared.xml",
       parts::xml("PageAnnot",
                  R"(<ofd:Annot ID="40" Type="Highlight" Subtype="Highlight" Creator="t" LastModDate="2024-03-02">)"
                  R"(<ofd:Appearance Boundary="10 10 40 8"><ofd:PathObject ID="41" Boundary="0 0 40 8">)"
                  R"(<ofd:AbbreviatedData>M 0 0 L 40 0</ofd:AbbreviatedData></ofd:PathObject>)"
                  R"(</ofd:Appearance></ofd:Annot>)")},
  });
}

std::vector<std::uint8_t> template_part_package() {
  namespace parts = document::parts;
  const auto square = [](const std::string& id, const std::string& at) {
    return "<ofd:PathObject ID=\"" + id + "\" Boundary=\"" + at +
           " 10 10\"><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:PathObject>";
  };
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Tpls/Tpl_0/Content.xml"}};
  d.templates = {{"5", "Tpls/Tpl_0/Content.xml"}};
  d.public_res = {};
  return document::testing::make_zip({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml",
       parts::xml("Page", R"(<ofd:Template TemplateID="5"/><ofd:Content><ofd:Layer ID="3">)" + square("4", "10 50") +
                              "</ofd:Layer></ofd:Content>")},
      {"Doc_0/Tpls/Tpl_0/Content.xml",
       parts::xml("Page", R"(<ofd:Content><ofd:Layer ID="6">)" + square("7", "10 10") + square("8", "30 10") +
                              "</ofd:Layer></ofd:Content>")},
  });
}

Annotation line_annotation(const std::string& subtype) {
  Annotation annotation;
  annotation.annot_type = "Highlight";
  annotation.subtype = subtype;
  annotation.creator = "tester";
  annotation.read_only = false;
  annotation.last_mod_date = "2026-12-16";
  PathObject line = PathObject::make();
  line.boundary = "0 0 40 8";
  line.abbreviated_data = "M 0 0 L 40 0";
  annotation.appearance = Appearance{"10 10 40 8", {ContentObject{std::move(line)}}, {}};
  return annotation;
}

std::vector<std::string> new_schema_errors_but_ids_left_out(std::span<const std::uint8_t> source,
                                                           std::span<const std::uint8_t> saved) {
  static const std::optional<document::SchemaSet> schemas = document::SchemaSet::open("../shared/schema");
  if (!schemas) return {};
  std::vector<std::string> errors = document::new_schema_errors(*schemas, source, saved);
  std::erase_if(errors, [](const std::string& error) {
    return error.find("The attribute 'ID' is required but missing") != std::string::npos;
  });
  return errors;
}

}  // namespace tessaly::editor::testing
