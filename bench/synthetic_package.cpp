#include "bench/synthetic_package.h"

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "tessaly/document/package_archive.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"

namespace bench {
namespace {

using tessaly::OfdError;
using tessaly::document::PackageArchive;
using tessaly::document::internal::ZipEntry;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::uint8_t> zip(const std::vector<ZipEntry>& entries) {
  std::ostringstream out;
  if (!tessaly::document::internal::write_zip(entries, out)) return {};
  const std::string text = out.str();
  return {text.begin(), text.end()};
}

}  // namespace

tessaly::Result<std::vector<std::uint8_t>> make_synthetic_package(
    std::size_t pages, std::span<const std::uint8_t> source) {
  namespace document = tessaly::document;
  auto archive = PackageArchive::open(source);
  if (!archive) return std::unexpected(archive.error());
  auto ofd_text = archive->read_text("OFD.xml");
  if (!ofd_text) return std::unexpected(ofd_text.error());
  auto ofd = tessaly::xml::from_xml<tessaly::OFDDocument>(*ofd_text);
  if (!ofd) return std::unexpected(ofd.error());
  const std::string root_key = archive->find(ofd->doc_body.doc_root.path);
  auto root_text = archive->read_text(root_key);
  if (!root_text) return std::unexpected(root_text.error());
  auto root = tessaly::xml::from_xml<tessaly::DocumentRoot>(*root_text);
  if (!root) return std::unexpected(root.error());
  const std::string base = document::folder_of(root_key);

  // The source's page parts, in page order.
  std::set<std::string> page_keys;
  std::vector<document::SharedBytes> page_parts;
  for (const tessaly::PageRef& ref : root->page_refs.pages) {
    const std::string key = archive->find(document::resolve_path(base, ref.base_loc));
    if (key.empty()) continue;
    page_keys.insert(key);
    auto part = archive->get_bytes(key);
    if (!part) return std::unexpected(part.error());
    page_parts.push_back(*part);
  }
  if (page_parts.empty()) return std::unexpected(OfdError::invalid_structure("no page to copy"));

  root->annotations_path.reset();
  root->page_refs.pages.clear();
  std::vector<std::string> names;
  names.reserve(pages);
  for (std::size_t i = 0; i < pages; ++i) {
    tessaly::PageRef ref;
    ref.id = std::to_string(root->common_data.max_unit_id + 1 + i);
    ref.base_loc = "Pages/Page_" + std::to_string(i) + "/Content.xml";
    names.push_back(document::resolve_path(base, ref.base_loc));
    root->page_refs.pages.push_back(std::move(ref));
  }
  root->common_data.max_unit_id += static_cast<std::uint32_t>(pages);
  auto new_root = tessaly::xml::to_xml(*root);
  if (!new_root) return std::unexpected(new_root.error());

  std::vector<ZipEntry> entries;
  for (const auto& [key, entry] : archive->entries()) {
    if (key == root_key || page_keys.contains(key)) continue;
    // What was not read is copied as it is stored.
    if (entry.bytes) {
      entries.push_back({key, *entry.bytes});
    } else {
      entries.push_back({key, {}, entry.compressed.get()});
    }
  }
  entries.push_back({root_key, bytes_of(*new_root)});
  for (std::size_t i = 0; i < pages; ++i) {
    entries.push_back({names[i], *page_parts[i % page_parts.size()]});
  }
  return zip(entries);
}

std::vector<std::uint8_t> builtin_source() {
  const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const std::string ofd =
      decl + "<ofd:OFD" + ns +
      R"( Version="1.0" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>b1</ofd:DocID>)"
      "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
  const std::string document =
      decl + "<ofd:Document" + ns +
      "><ofd:CommonData><ofd:MaxUnitID>40</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 "
      "297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
      "</ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
      "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages></ofd:Document>";
  const std::string res =
      decl + "<ofd:Res" + ns +
      R"( BaseLoc="Res"><ofd:Fonts><ofd:Font ID="3" FontName="Serif"><ofd:FontFile>f.ttf)"
      "</ofd:FontFile></ofd:Font></ofd:Fonts><ofd:MultiMedias><ofd:MultiMedia ID=\"5\" "
      "Type=\"Image\"><ofd:MediaFile>i.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
      "</ofd:Res>";
  std::string objects;
  for (int line = 0; line < 40; ++line) {
    const std::string y = std::to_string(20 + line * 6);
    objects += R"(<ofd:TextObject ID="1)" + std::to_string(line) + R"(" Boundary="20 )" + y +
               R"( 170 5" Font="3" Size="4"><ofd:FillColor Value="0 0 0"/><ofd:TextCode X="0" )"
               R"(Y="4" DeltaX="g 30 4">A line of text of the synthetic page, number )" +
               std::to_string(line) + "</ofd:TextCode></ofd:TextObject>";
    objects += R"(<ofd:PathObject ID="2)" + std::to_string(line) + R"(" Boundary="20 )" + y +
               R"( 170 6" LineWidth="0.2"><ofd:AbbreviatedData>M 0 5.5 L 170 5.5)"
               "</ofd:AbbreviatedData></ofd:PathObject>";
  }
  const std::string page =
      decl + "<ofd:Page" + ns + R"(><ofd:Content><ofd:Layer ID="9">)" + objects +
      R"(<ofd:ImageObject ID="99" Boundary="20 270 20 20" CTM="20 0 0 20 0 0" ResourceID="5"/>)"
      "</ofd:Layer></ofd:Content></ofd:Page>";
  const std::string font(20000, 'f');
  const std::string image(5000, 'i');
  return zip({
      {"OFD.xml", bytes_of(ofd)},
      {"Doc_0/Document.xml", bytes_of(document)},
      {"Doc_0/PublicRes.xml", bytes_of(res)},
      {"Doc_0/Pages/Page_0/Content.xml", bytes_of(page)},
      {"Doc_0/Pages/Page_1/Content.xml", bytes_of(page)},
      {"Doc_0/Res/f.ttf", bytes_of(font)},
      {"Doc_0/Res/i.png", bytes_of(image)},
  });
}

}  // namespace bench
