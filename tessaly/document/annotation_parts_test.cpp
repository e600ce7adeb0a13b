// The annotation parts of a package: one that could not be read is kept
// byte for byte and never changed; one that several index entries name is
// read once and shared until a page changes its list.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using testing::Capture;

constexpr const char* kIndex = "Doc_0/Annots/Annotations.xml";

LoadedDocument load(const Entries& entries) {
  Capture quiet;
  auto doc = LoadedDocument::load(testing::make_zip(entries));
  EXPECT_TRUE(doc) << doc.error().display();
  return std::move(*doc);
}

// The entries of the package `doc` saves, by name.
std::map<std::string, std::string> save(LoadedDocument& doc) {
  Capture quiet;
  std::ostringstream out;
  auto saved = doc.save(out);
  EXPECT_TRUE(saved) << saved.error().display();
  const std::string text = out.str();
  auto archive = PackageArchive::open(std::vector<std::uint8_t>(text.begin(), text.end()));
  std::map<std::string, std::string> entries;
  if (!archive) return entries;
  for (const auto& [name, entry] : archive->entries()) {
    if (auto bytes = std::as_const(*archive).get_bytes(name)) entries[name] = {(*bytes)->begin(), (*bytes)->end()};
  }
  return entries;
}

std::vector<std::string> ids_of(const LoadedDocument& doc, std::size_t position) {
  std::vector<std::string> ids;
  if (const PageAnnotation* list = doc.page_annotation_at(position)) {
    for (const Annotation& annotation : list->annotations) ids.push_back(annotation.id);
  }
  return ids;
}

Annotation note(std::string id) {
  Annotation annotation;
  annotation.id = std::move(id);
  annotation.annot_type = "Highlight";
  return annotation;
}

// Three pages (reference IDs 1, 2, 3) and the annotation index `index`
// (PageID, FileLoc) with `files` beside it under Doc_0/Annots/.
Entries package(const std::vector<std::pair<std::string, std::string>>& index, const Entries& files) {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}, {"3", "Pages/Page_2/Content.xml"}};
  d.annotations = "Annots/Annotations.xml";
  Entries entries = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("zero")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("one")},
      {"Doc_0/Pages/Page_2/Content.xml", parts::page("two")},
      {kIndex, parts::annotations(index)},
  };
  for (const auto& [name, bytes] : files) entries.emplace_back("Doc_0/Annots/" + name, bytes);
  return entries;
}

struct UnreadCase {
  std::string name;
  Entries entries;
  std::string part;    // the part that did not read
  std::size_t page;    // a page whose annotations it holds
  std::size_t other;   // a page whose annotations may still change (none: 3)
};

std::vector<UnreadCase> unread_cases() {
  const std::vector<std::pair<std::string, std::string>> index = {{"1", "a.xml"}, {"2", "b.xml"}};
  Entries malformed_list = package(index, {{"a.xml", "<ofd:PageAnnot><ofd:Annot"}, {"b.xml", parts::page_annotations({"b1"})}});
  Entries list_not_utf8 = package(
      index, {{"a.xml", parts::xml("PageAnnot", "<ofd:Annot ID=\"\xC4\xE3\" Type=\"Highlight\"/>")},
              {"b.xml", parts::page_annotations({"b1"})}});
  Entries malformed_index = package(index, {{"a.xml", parts::page_annotations({"a1"})}, {"b.xml", parts::page_annotations({"b1"})}});
  for (auto& [name, bytes] : malformed_index) {
    if (name == kIndex) bytes = "<ofd:Annotations><ofd:Page>";
  }
  return {
      {"MalformedPageFile", malformed_list, "Doc_0/Annots/a.xml", 0, 1},
      {"PageFileNotUtf8", list_not_utf8, "Doc_0/Annots/a.xml", 0, 1},
      {"MalformedIndex", malformed_index, kIndex, 1, 3},
  };
}

void PrintTo(const UnreadCase& c, std::ostream* out) { *out << c.name; }

class UnreadAnnotationPart : public ::testing::TestWithParam<UnreadCase> {};

// Nothing may be added to what could not be read: the attempt is refused,
// and the part, Document.xml and the index are saved as they came.
TEST_P(UnreadAnnotationPart, IsRefusedAndSavedAsItCame) {
  const UnreadCase& c = GetParam();
  const std::map<std::string, std::string> source(c.entries.begin(), c.entries.end());
  LoadedDocument doc = load(c.entries);
  EXPECT_TRUE(ids_of(doc, c.page).empty());
  const UnreadPart* unread = doc.unread_annotation_part(c.page);
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(unread->part, c.part);
  EXPECT_FALSE(unread->reason.empty());
  EXPECT_EQ(doc.unread_annotation_part(c.other), nullptr);

  auto created = doc.ensure_page_annotations(c.page);
  EXPECT_FALSE(created) << "a list was made for a page whose annotations did not read";
  if (created) doc.page_annotation_at(c.page)->push_annotation(note("n1"));
  // Another page's annotations still change when their own parts read.
  if (c.other < doc.page_count()) {
    ASSERT_TRUE(doc.ensure_page_annotations(c.other));
    doc.page_annotation_at(c.other)->push_annotation(note("n2"));
  }

  const auto saved = save(doc);
  for (const std::string& kept : {c.part, std::string("Doc_0/Document.xml")}) {
    ASSERT_TRUE(saved.contains(kept)) << kept;
    EXPECT_EQ(saved.at(kept), source.at(kept)) << kept;
  }
  EXPECT_EQ(saved.size(), source.size()) << "no part was added";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadAnnotationPart, ::testing::ValuesIn(unread_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

// Pages whose index entries name one file share what it holds: a change to
// one page's list changes only that page, which gets a copy in a file of
// its own, its annotations numbered anew, while the shared file is written
// back as it came; taking the change back shares the file again.
TEST(SharedAnnotationPart, AChangeToOnePageLeavesTheOthersAndTheFileAsTheyWere) {
  const Entries entries = package({{"1", "shared.xml"}, {"2", "shared.xml"}, {"3", "./shared.xml"}},
                                  {{"shared.xml", parts::page_annotations({"s1", "s2"})}});
  const std::map<std::string, std::string> source(entries.begin(), entries.end());
  LoadedDocument doc = load(entries);
  using Ids = std::vector<std::string>;
  for (std::size_t page : {0u, 1u, 2u}) EXPECT_EQ(ids_of(doc, page), (Ids{"s1", "s2"})) << page;
  const LoadedDocument& reading = doc;  // reading through a const document copies nothing
  EXPECT_EQ(reading.page_annotation_at(0), reading.page_annotation_at(2)) << "one list, read once";

  auto created = doc.ensure_page_annotations(1);
  ASSERT_TRUE(created) << created.error().display();
  // MaxUnitID is 20, the highest ID of the package's parts 4.
  EXPECT_EQ(ids_of(doc, 1), (Ids{"21", "22"}));
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 22u);
  const auto index = doc.annotation_index().entries();
  EXPECT_EQ(index[1].ref.base_loc, "Page_2/Annotation.xml");
  doc.page_annotation_at(1)->push_annotation(note("n1"));
  EXPECT_EQ(ids_of(doc, 0), (Ids{"s1", "s2"}));
  EXPECT_EQ(ids_of(doc, 1), (Ids{"21", "22", "n1"}));
  EXPECT_EQ(ids_of(doc, 2), (Ids{"s1", "s2"}));
  EXPECT_EQ(reading.page_annotation_at(0), reading.page_annotation_at(2));

  const auto saved = save(doc);
  EXPECT_EQ(saved.at("Doc_0/Annots/shared.xml"), source.at("Doc_0/Annots/shared.xml"));
  EXPECT_EQ(index[0].ref.base_loc, "shared.xml");
  EXPECT_EQ(index[2].ref.base_loc, "./shared.xml");
  EXPECT_TRUE(saved.contains("Doc_0/Annots/Page_2/Annotation.xml"));
  Capture quiet;
  std::ostringstream out;
  ASSERT_TRUE(doc.save(out));
  const std::string text = out.str();
  auto again = LoadedDocument::load(std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(ids_of(*again, 0), (Ids{"s1", "s2"}));
  EXPECT_EQ(ids_of(*again, 1), (Ids{"21", "22", "n1"}));
  EXPECT_EQ(ids_of(*again, 2), (Ids{"s1", "s2"}));

  doc.page_annotation_at(1)->annotations.pop_back();
  doc.remove_created_annotations(*created);
  EXPECT_EQ(reading.page_annotation_at(0), reading.page_annotation_at(1)) << "shared again";
  const auto undone = save(doc);
  // OFD.xml keeps the ModDate the saves before stamped.
  for (const auto& [name, bytes] : source) {
    if (name != "OFD.xml") {
      EXPECT_EQ(undone.at(name), bytes) << name;
    }
  }
  EXPECT_EQ(undone.size(), source.size());
}

// The copy's IDs are numbered anew wherever they stand: in an annotation's
// objects, and in an annotation that did not read and is kept as its text.
TEST(SharedAnnotationPart, TheCopyHoldsNoIdTheSharedFileHolds) {
  const std::string annots =
      R"(<ofd:Annot ID="7" Type="Highlight"><ofd:Appearance Boundary="0 0 1 1"><ofd:PathObject ID="8" )"
      R"(Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance>)"
      R"(</ofd:Annot><ofd:Annot ID="9" Type="Highlight"><ofd:Appearance/></ofd:Annot>)";
  LoadedDocument doc = load(package({{"1", "shared.xml"}, {"2", "shared.xml"}},
                                    {{"shared.xml", parts::xml("PageAnnot", annots)}}));
  ASSERT_TRUE(doc.ensure_page_annotations(0));
  const PageAnnotation* copy = doc.page_annotation_at(0);
  ASSERT_EQ(copy->annotations.size(), 1u);
  EXPECT_EQ(copy->annotations[0].id, "21");
  EXPECT_EQ(copy->annotations[0].appearance->objects.at(0).id(), "22");
  ASSERT_EQ(copy->extras.set_aside().size(), 1u);
  EXPECT_NE(copy->extras.set_aside()[0].element.find(R"(ID="23")"), std::string::npos)
      << copy->extras.set_aside()[0].element;
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 23u);
  EXPECT_EQ(ids_of(doc, 1), std::vector<std::string>{"7"});
}

// 1,000 entries naming one file of 300 annotations: the file is read once
// and held once, and an unchanged save writes it and the index as they came.
TEST(SharedAnnotationPart, ManyEntriesNamingOneFileCostOneList) {
  std::vector<std::pair<std::string, std::string>> index(1000, {"1", "Page_0/Annotation.xml"});
  std::vector<std::string> ids;
  for (int i = 0; i < 300; ++i) ids.push_back(std::to_string(i));
  const Entries entries = package(index, {{"Page_0/Annotation.xml", parts::page_annotations(ids)}});
  testing::Lines capture;
  auto loaded = LoadedDocument::load(testing::make_zip(entries), capture.sink());
  ASSERT_TRUE(loaded) << loaded.error().display();
  const LoadedDocument& doc = *loaded;
  const auto all = doc.annotation_index().entries();
  ASSERT_EQ(all.size(), 1000u);
  for (const auto& entry : all) ASSERT_EQ(entry.read_list(), all[0].read_list());
  EXPECT_EQ(all[0].read_list()->annotations.size(), 300u);
  EXPECT_EQ(ids_of(doc, 0).size(), 300u);
  const std::map<std::string, std::string> source(entries.begin(), entries.end());
  const auto saved = save(*loaded);
  EXPECT_EQ(saved.at(kIndex), source.at(kIndex));
  EXPECT_EQ(saved.at("Doc_0/Annots/Page_0/Annotation.xml"), source.at("Doc_0/Annots/Page_0/Annotation.xml"));
}

}  // namespace
}  // namespace tessaly::document
