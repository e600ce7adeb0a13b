// Saving: what comes back byte for byte, what is written anew, and that a
// saved package opens to the same document.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using testing::Capture;

LoadedDocument load(const Entries& entries) {
  Capture quiet;
  auto doc = LoadedDocument::load(testing::make_zip(entries));
  EXPECT_TRUE(doc) << doc.error().display();
  return std::move(*doc);
}

std::vector<std::uint8_t> save(LoadedDocument& doc) {
  Capture quiet;
  std::ostringstream out;
  auto saved = doc.save(out);
  EXPECT_TRUE(saved) << saved.error().display();
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

// The entries of a saved package, by name.
std::map<std::string, std::string> entries_of(const std::vector<std::uint8_t>& package) {
  auto archive = PackageArchive::open(package);
  EXPECT_TRUE(archive) << archive.error().display();
  std::map<std::string, std::string> entries;
  if (!archive) return entries;
  for (const auto& [name, entry] : archive->entries()) {
    auto bytes = std::as_const(*archive).get_bytes(name);
    EXPECT_TRUE(bytes) << name;
    if (bytes) entries[name] = {(*bytes)->begin(), (*bytes)->end()};
  }
  return entries;
}

std::map<std::string, std::string> as_map(const Entries& entries) {
  return {entries.begin(), entries.end()};
}

// A signed, annotated document with a template and parts nothing in the
// model reads (signatures, attachments, custom tags, an unknown file).
Entries package(const std::string& root = "") {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"2", "Pages/Page_1/Content.xml"},
             {"3", "Pages/Page_2/Content.xml"}};
  d.document_res = {"DocumentRes.xml"};
  d.annotations = "Annots/Annotations.xml";
  d.templates = {{"50", "Tpls/Tpl_0/Content.xml"}};
  Entries entries = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml",
       parts::page("zero", R"(<ofd:Template TemplateID="50"/>)")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("one")},
      {"Doc_0/Pages/Page_2/Content.xml", parts::page("two")},
      {"Doc_0/Tpls/Tpl_0/Content.xml", parts::page("form")},
      {"Doc_0/PublicRes.xml", parts::res({{"3", "font.ttf"}})},
      {"Doc_0/DocumentRes.xml", parts::res({{"5", "gone.ttf"}}, {{"7", "logo.png"}, {"8", "gone.png"}})},
      {"Doc_0/Res/font.ttf", "FONT"},
      {"Doc_0/Res/logo.png", "PNG"},
      {"Doc_0/Annots/Annotations.xml",
       parts::annotations({{"1", "Page_0/Annotation.xml"}, {"2", "Page_1/Annotation.xml"}})},
      {"Doc_0/Annots/Page_0/Annotation.xml", parts::page_annotations({"a0"})},
      {"Doc_0/Annots/Page_1/Annotation.xml", parts::page_annotations({"a1", "a2"})},
      {"Doc_0/Signs/Signatures.xml", "<Signatures>kept</Signatures>"},
      {"Doc_0/Signs/Sign_0/SignedValue.dat", std::string("\x30\x82\x00\xff", 4)},
      {"Doc_0/Attachs/Attachments.xml", "<Attachments/>"},
      {"Doc_0/Tags/CustomTags.xml", "<CustomTags/>"},
      {"readme.txt", "unknown file"},
  };
  if (!root.empty()) {
    for (auto& entry : entries) entry.first = root + "/" + entry.first;
  }
  return entries;
}

// A save without changes writes the package as it came, OFD.xml included:
// signatures over it stay valid.
TEST(SaveTest, WritesAnUnchangedDocumentBackByteForByteOfdXmlIncluded) {
  LoadedDocument doc = load(package());
  const auto saved = entries_of(save(doc));
  EXPECT_EQ(saved, as_map(package()));
  EXPECT_FALSE(doc.ofd_document().doc_body.doc_info.mod_date);
}

TEST(SaveTest, SetsModDateOnlyWhenSomethingChangedOrAsAsked) {
  struct Case {
    std::string_view what;
    bool edit;
    ModDateUpdate update;
    bool stamped;
  };
  const Case cases[] = {
      {"unchanged", false, ModDateUpdate::IfPackageChanged, false},
      {"changed", true, ModDateUpdate::IfPackageChanged, true},
      {"unchanged, always", false, ModDateUpdate::Always, true},
      {"changed, never", true, ModDateUpdate::Never, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedDocument doc = load(package());
    if (c.edit) doc.page_at(1)->content->layers.at(0).objects.clear();
    Capture quiet;
    std::ostringstream out;
    ASSERT_TRUE(doc.save(out, c.update));
    const std::string bytes = out.str();
    const auto saved = entries_of({bytes.begin(), bytes.end()});
    const auto& mod_date = doc.ofd_document().doc_body.doc_info.mod_date;
    EXPECT_EQ(mod_date.has_value(), c.stamped);
    if (c.stamped) {
      EXPECT_TRUE(mod_date->size() == 10 && (*mod_date)[4] == '-' && (*mod_date)[7] == '-') << *mod_date;
      EXPECT_NE(saved.at("OFD.xml").find("<ofd:ModDate>" + *mod_date + "</ofd:ModDate>"),
                std::string::npos);
    } else {
      EXPECT_EQ(saved.at("OFD.xml"), as_map(package()).at("OFD.xml"));
    }
  }
}

// A part is written once, in one role: a save that would write one part
// for two holders, so that one of them would lose what it wrote, fails and
// writes nothing.
TEST(SaveTest, FailsRatherThanWriteAPartTwice) {
  LoadedDocument doc = load(package());
  doc.page_at(1)->path = "Doc_0/PublicRes.xml";
  Capture quiet;
  std::ostringstream out;
  auto saved = doc.save(out);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(), "Invalid OFD structure: the save would write 'Doc_0/PublicRes.xml' twice");
  EXPECT_EQ(out.str(), "");
}

TEST(SaveTest, PutsOfdXmlAtTheTopWhateverFolderItCameFrom) {
  LoadedDocument doc = load(package("pkg"));
  const auto saved = entries_of(save(doc));
  EXPECT_TRUE(saved.contains("OFD.xml"));
  EXPECT_TRUE(saved.contains("Doc_0/Document.xml"));
  EXPECT_TRUE(saved.contains("readme.txt"));
  for (const auto& [name, bytes] : saved) EXPECT_FALSE(name.starts_with("pkg/")) << name;
}

TEST(SaveTest, RegeneratesOnlyWhatChanged) {
  LoadedDocument doc = load(package());
  Page& page = *doc.page_at(1);
  page.content->layers.at(0).objects.clear();
  doc.page_annotation_at(0)->annotations.clear();
  const auto saved = entries_of(save(doc));
  const auto source = as_map(package());
  EXPECT_NE(saved.at("Doc_0/Pages/Page_1/Content.xml"), source.at("Doc_0/Pages/Page_1/Content.xml"));
  EXPECT_NE(saved.at("Doc_0/Annots/Page_0/Annotation.xml"),
            source.at("Doc_0/Annots/Page_0/Annotation.xml"));
  for (const char* same : {"Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml",
                           "Doc_0/Annots/Annotations.xml", "Doc_0/DocumentRes.xml"}) {
    EXPECT_EQ(saved.at(same), source.at(same)) << same;
  }
  // The regenerated parts read back to what was in memory.
  Capture quiet;
  auto again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_TRUE(again->page_at(1)->content->layers.at(0).objects.empty());
  EXPECT_TRUE(again->page_annotation_at(0)->annotations.empty());
}

TEST(SaveTest, ReopensToTheSameDocument) {
  LoadedDocument doc = load(package());
  Capture quiet;
  auto again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  ASSERT_EQ(again->page_count(), doc.page_count());
  for (std::size_t i = 0; i < doc.page_count(); ++i) {
    EXPECT_EQ(*again->page_at(i), *doc.page_at(i)) << i;
    EXPECT_EQ(again->page_annotation_at(i) != nullptr, doc.page_annotation_at(i) != nullptr);
    if (doc.page_annotation_at(i)) {
      EXPECT_EQ(*again->page_annotation_at(i), *doc.page_annotation_at(i));
    }
  }
  EXPECT_EQ(again->document_res(), doc.document_res());
  EXPECT_EQ(again->public_res(), doc.public_res());
  EXPECT_EQ(again->document_root(), doc.document_root());
}

// Missing files stay missing: no placeholder, empty font or empty page
// takes their place, and a resource file that was not there is not made up.
TEST(SaveTest, InventsNothingForWhatWasMissing) {
  Entries entries = package();
  std::erase_if(entries, [](const auto& e) { return e.first == "Doc_0/Pages/Page_2/Content.xml"; });
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"},
             {"3", "Pages/Page_2/Content.xml"}};
  d.document_res = {"DocumentRes.xml", "NoSuchRes.xml"};
  d.annotations = "Annots/Annotations.xml";
  d.templates = {{"50", "Tpls/Tpl_0/Content.xml"}};
  for (auto& e : entries) {
    if (e.first == "Doc_0/Document.xml") e.second = parts::document(d);
  }
  LoadedDocument doc = load(entries);
  EXPECT_EQ(doc.page_count(), 3u);
  auto saved = entries_of(save(doc));
  EXPECT_EQ(saved.size(), entries.size());
  for (const char* absent : {"Doc_0/Pages/Page_2/Content.xml", "Doc_0/Res/gone.png",
                             "Doc_0/Res/gone.ttf", "Doc_0/NoSuchRes.xml"}) {
    EXPECT_FALSE(saved.contains(absent)) << absent;
  }
  // Once the missing page has content, it gets its part.
  ASSERT_TRUE(doc.page_at(2)->add_object(ContentObject{PathObject::make()}));
  saved = entries_of(save(doc));
  EXPECT_TRUE(saved.contains("Doc_0/Pages/Page_2/Content.xml"));
}

// A page part that is not UTF-8 opens as an empty page; its bytes stay.
TEST(SaveTest, KeepsThePartOfAPageThatDidNotRead) {
  Entries entries = package();
  const std::string gbk = "<ofd:Page>\xC4\xE3\xBA\xC3</ofd:Page>";
  for (auto& e : entries) {
    if (e.first == "Doc_0/Pages/Page_1/Content.xml") e.second = gbk;
  }
  LoadedDocument doc = load(entries);
  EXPECT_FALSE(doc.page_at(1)->content);
  EXPECT_EQ(entries_of(save(doc)).at("Doc_0/Pages/Page_1/Content.xml"), gbk);
}

TEST(SaveTest, DropsTheEntriesOfRemovedPagesOnly) {
  LoadedDocument doc = load(package());
  ASSERT_TRUE(doc.remove_page(0));
  const auto saved = entries_of(save(doc));
  EXPECT_FALSE(saved.contains("Doc_0/Pages/Page_0/Content.xml"));
  EXPECT_FALSE(saved.contains("Doc_0/Annots/Page_0/Annotation.xml"));
  EXPECT_TRUE(saved.contains("Doc_0/Tpls/Tpl_0/Content.xml"));
  EXPECT_EQ(saved.size(), package().size() - 2);
  Capture quiet;
  auto again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  ASSERT_EQ(again->page_count(), 2u);
  EXPECT_EQ(again->page_at(0)->extract_text(), "one");
  ASSERT_NE(again->page_annotation_at(0), nullptr);
  EXPECT_EQ(again->page_annotation_at(0)->annotations.size(), 2u);
}

// Add, delete, add: the second new page never takes the first one's part;
// undoing both (in reverse order) brings the first back with its own.
TEST(SaveTest, NewPagesNeverOverwriteAnotherPage) {
  LoadedDocument doc = load(package());
  ASSERT_TRUE(doc.add_page(Page::make("new-a", 210, 297)));
  auto removed_a = doc.remove_page(3);
  ASSERT_TRUE(removed_a);
  ASSERT_TRUE(doc.add_page(Page::make("new-b", 100, 100)));
  const auto& refs = doc.document_root().page_refs.pages;
  ASSERT_EQ(refs.size(), 4u);
  EXPECT_EQ(removed_a->page_ref.base_loc, "Pages/Page_3/Content.xml");
  EXPECT_EQ(refs[3].base_loc, "Pages/Page_4/Content.xml");

  Capture quiet;
  auto again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  ASSERT_EQ(again->page_count(), 4u);
  EXPECT_EQ(again->page_at(3)->area->boundary, "0 0 100 100");
  EXPECT_FALSE(again->archive().entries().contains("Doc_0/Pages/Page_3/Content.xml"));

  ASSERT_TRUE(doc.remove_added_page());
  ASSERT_TRUE(doc.insert_page(std::move(*removed_a)));
  again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  ASSERT_EQ(again->page_count(), 4u);
  EXPECT_EQ(again->page_at(3)->area->boundary, "0 0 210 297");
  // Above the template page's 50, which MaxUnitID 20 falls short of.
  EXPECT_EQ(again->document_root().page_refs.pages[3].id, "51");
  EXPECT_EQ(again->document_root().common_data.max_unit_id, 52u);  // with its layer
  EXPECT_FALSE(again->archive().entries().contains("Doc_0/Pages/Page_4/Content.xml"));
}

TEST(SaveTest, WritesTheAnnotationsCreatedForADocumentWithoutAny) {
  Entries entries = package();
  std::erase_if(entries, [](const auto& e) { return e.first.starts_with("Doc_0/Annots/"); });
  LoadedDocument doc = load(entries);
  EXPECT_FALSE(doc.annotation_index().exists());
  auto created = doc.ensure_page_annotations(2);
  ASSERT_TRUE(created);
  Annotation note;
  note.id = "n1";
  note.annot_type = "Highlight";
  doc.page_annotation_at(2)->push_annotation(note);
  const auto saved = entries_of(save(doc));
  EXPECT_TRUE(saved.contains("Doc_0/Annots/Annotations.xml"));
  EXPECT_TRUE(saved.contains("Doc_0/Annots/Page_3/Annotation.xml"));
  Capture quiet;
  auto again = LoadedDocument::load(save(doc));
  ASSERT_TRUE(again) << again.error().display();
  ASSERT_NE(again->page_annotation_at(2), nullptr);
  EXPECT_EQ(again->page_annotation_at(2)->annotations.at(0).id, "n1");
  EXPECT_EQ(again->page_annotation_at(0), nullptr);
}

TEST(SaveTest, WritesItsTrail) {
  testing::Lines capture;
  auto loaded = LoadedDocument::load(testing::make_zip(package()), capture.sink());
  ASSERT_TRUE(loaded) << loaded.error().display();
  LoadedDocument doc = std::move(*loaded);
  capture.clear();
  std::ostringstream out;
  ASSERT_TRUE(doc.save(out));
  const auto lines = capture.out_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "create archive ");
  EXPECT_EQ(lines[1], "get_parent_dir: Doc_0");
  EXPECT_EQ(lines[2], "Writing file: OFD.xml");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("Writing file: "); }),
            static_cast<long>(package().size()));
  EXPECT_TRUE(capture.err_lines().empty());
}

// An entry whose name does not decode is no part of the document: the page
// it held is a page without content, and the save writes the rest, which
// opens again as the same document.
TEST(SaveTest, SavesAPackageWithEntriesWhoseNameDoesNotDecode) {
  auto bytes = testing::make_zip(package());
  testing::rename_entry(bytes, "Doc_0/Pages/Page_0/Content.xml",
                        "Doc_\xD0\xD0\xAF\xA7ges/Page_0/Content.xml");
  testing::rename_entry(bytes, "Doc_0/Pages/Page_1/Content.xml",
                        "Doc_0/Pages/Page_1/Cont\xFFnt.xml", false);
  Capture quiet;
  auto doc = LoadedDocument::load(bytes);
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_FALSE(doc->page_at(0)->content);
  EXPECT_FALSE(doc->page_at(1)->content);
  auto again = LoadedDocument::load(save(*doc));
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(round_trip_difference(*doc, *again), "");
}

TEST(SaveTest, ReportsAStreamThatFails) {
  LoadedDocument doc = load(package());
  Capture quiet;
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  auto saved = doc.save(out);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().display().starts_with("I/O error: ")) << saved.error().display();
}

}  // namespace
}  // namespace tessaly::document

namespace tessaly::document {
namespace {

// Three page references; the first two name one content part.
Entries shared_part_package() {
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"2", "Pages/Page_0/Content.xml"},
             {"3", "Pages/Page_1/Content.xml"}};
  return {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("shared")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("own")},
      {"Doc_0/PublicRes.xml", parts::res({})},
  };
}

void append_text(Page& page, const std::string& text) {
  TextObject object = TextObject::make();
  TextCode run;
  run.text = text;
  run.x = 0;
  run.y = 3;
  object.text_codes.push_back(std::move(run));
  ASSERT_TRUE(page.add_object(ContentObject{std::move(object)}));
}

// Two pages that name one part: a change to either is saved, in a part of
// its own that its page reference names, and the other page keeps the part
// as it was. (The part used to be written once per page, the last one
// winning: a change to the first page was lost.)
TEST(SaveTest, APageThatSharesItsPartAndChangesGetsAPartOfItsOwn) {
  struct Case {
    std::string_view what;
    std::vector<std::size_t> edited;
    std::vector<std::string> texts;  // of the three pages when opened again
    std::vector<std::string> parts;  // their page references' BaseLoc
  };
  const Case cases[] = {
      {"first page changed", {0}, {"shared edited0", "shared", "own"},
       {"Pages/Page_3/Content.xml", "Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml"}},
      {"second page changed", {1}, {"shared", "shared edited1", "own"},
       {"Pages/Page_0/Content.xml", "Pages/Page_3/Content.xml", "Pages/Page_1/Content.xml"}},
      {"both changed", {0, 1}, {"shared edited0", "shared edited1", "own"},
       {"Pages/Page_0/Content.xml", "Pages/Page_3/Content.xml", "Pages/Page_1/Content.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedDocument doc = load(shared_part_package());
    for (std::size_t i : c.edited) append_text(*doc.page_at(i), "edited" + std::to_string(i));
    const auto bytes = save(doc);
    const auto saved = entries_of(bytes);
    if (c.edited.size() == 1) {
      EXPECT_EQ(saved.at("Doc_0/Pages/Page_0/Content.xml"), parts::page("shared"));
    }
    Capture quiet;
    auto again = LoadedDocument::load(bytes);
    ASSERT_TRUE(again) << again.error().display();
    ASSERT_EQ(again->page_count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(again->page_at(i)->extract_text(), c.texts[i]) << i;
      EXPECT_EQ(again->document_root().page_refs.pages[i].base_loc, c.parts[i]) << i;
      // The document goes on naming the part it read, so that an undo
      // that makes the pages alike again saves them as one part.
      EXPECT_EQ(doc.document_root().page_refs.pages[i].base_loc,
                i < 2 ? "Pages/Page_0/Content.xml" : "Pages/Page_1/Content.xml")
          << i;
    }
    // A second save (keeping the first one's ModDate) writes the same.
    std::ostringstream second;
    ASSERT_TRUE(doc.save(second, ModDateUpdate::Never));
    const std::string second_bytes = second.str();
    EXPECT_EQ(entries_of({second_bytes.begin(), second_bytes.end()}), saved);
  }
}

// A page that names the part of a template as its content writes it only
// while it still reads as that part: changed, it gets a part of its own,
// and the template, which a save never writes, stays as it came for the
// pages that draw it.
TEST(SaveTest, APageNamingATemplatesPartNeverWritesOverIt) {
  Entries entries = package();
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Tpls/Tpl_0/Content.xml"}};
  d.document_res = {"DocumentRes.xml"};
  d.annotations = "Annots/Annotations.xml";
  d.templates = {{"50", "Tpls/Tpl_0/Content.xml"}};
  entries[1].second = parts::document(d);
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    LoadedDocument doc = load(entries);
    if (changed) append_text(*doc.page_at(1), "edited");
    const auto bytes = save(doc);
    const auto saved = entries_of(bytes);
    EXPECT_EQ(saved.at("Doc_0/Tpls/Tpl_0/Content.xml"), parts::page("form"));
    Capture quiet;
    auto again = LoadedDocument::load(bytes);
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_EQ(again->page_at(0)->templates.at(0).content->layers[0].objects[0].id(), "4");
    EXPECT_EQ(again->page_at(1)->extract_text(), changed ? "form edited" : "form");
    EXPECT_EQ(again->document_root().page_refs.pages[1].base_loc,
              changed ? "Pages/Page_3/Content.xml" : "Tpls/Tpl_0/Content.xml");
  }
}

// What no part names stays compressed in memory and is written back as it
// was stored. The parts read are let go once read (the model holds what
// they say); the bytes the model keeps are inflated once.
TEST(SaveTest, CopiesTheEntriesNoPartNamesAsTheyWereStored) {
  const auto source_bytes = testing::make_zip(package());
  Capture quiet;
  auto doc = LoadedDocument::load(source_bytes);
  ASSERT_TRUE(doc) << doc.error().display();
  auto source = PackageArchive::open(source_bytes);
  ASSERT_TRUE(source);
  const auto& entries = doc->archive().entries();
  for (const char* unread : {"Doc_0/Signs/Signatures.xml", "Doc_0/Signs/Sign_0/SignedValue.dat",
                             "Doc_0/Attachs/Attachments.xml", "readme.txt"}) {
    SCOPED_TRACE(unread);
    ASSERT_TRUE(entries.at(unread).compressed);
    EXPECT_FALSE(entries.at(unread).bytes);
    EXPECT_FALSE(entries.at(unread).read);
  }
  for (const char* read : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_2/Content.xml",
                           "Doc_0/Tpls/Tpl_0/Content.xml", "Doc_0/Annots/Page_1/Annotation.xml"}) {
    SCOPED_TRACE(read);
    EXPECT_TRUE(entries.at(read).read);
    EXPECT_TRUE(entries.at(read).compressed);
    EXPECT_FALSE(entries.at(read).bytes);
  }
  EXPECT_TRUE(entries.at("Doc_0/Res/font.ttf").bytes);
  EXPECT_FALSE(entries.at("Doc_0/Res/font.ttf").compressed);

  std::ostringstream out;
  ASSERT_TRUE(doc->save(out));
  const std::string saved_bytes = out.str();
  auto saved = PackageArchive::open(
      std::span(reinterpret_cast<const std::uint8_t*>(saved_bytes.data()), saved_bytes.size()));
  ASSERT_TRUE(saved) << saved.error().display();
  for (const char* unread : {"Doc_0/Signs/Sign_0/SignedValue.dat", "readme.txt"}) {
    EXPECT_EQ(*saved->entries().at(unread).compressed, *source->entries().at(unread).compressed)
        << unread;
  }
}

// A part the document reads must inflate; an entry no part names is kept
// as it came, damaged or not.
TEST(SaveTest, ADamagedPartFailsTheLoadAndADamagedUnreadEntryIsKept) {
  auto bytes = testing::make_zip(package());
  testing::patch_entry(bytes, "Doc_0/Pages/Page_1/Content.xml", std::nullopt, 1);
  Capture quiet;
  auto damaged_part = LoadedDocument::load(bytes);
  ASSERT_FALSE(damaged_part);
  EXPECT_EQ(damaged_part.error().display(),
            "ZIP archive error: entry 'Doc_0/Pages/Page_1/Content.xml' fails its CRC check");

  bytes = testing::make_zip(package());
  testing::patch_entry(bytes, "readme.txt", std::nullopt, 1);
  auto damaged_unread = LoadedDocument::load(bytes);
  ASSERT_TRUE(damaged_unread) << damaged_unread.error().display();
  std::ostringstream out;
  ASSERT_TRUE(damaged_unread->save(out));
  const std::string saved_bytes = out.str();
  auto saved = PackageArchive::open(
      std::span(reinterpret_cast<const std::uint8_t*>(saved_bytes.data()), saved_bytes.size()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->entries().at("readme.txt").compressed->crc32, 1u);
}

}  // namespace
}  // namespace tessaly::document
