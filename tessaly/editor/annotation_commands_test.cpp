#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/editor/add_annotation_command.h"
#include "tessaly/editor/delete_annotation_command.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using testing::Annotations;
using testing::annotation_ids;
using testing::load_sample;
using Ids = std::vector<std::string>;

Annotation note(std::string id) {
  Annotation annotation;
  annotation.id = std::move(id);
  annotation.annot_type = std::string(annotation_type_name(AnnotationType::Highlight));
  annotation.subtype = "Highlight";
  annotation.read_only = false;
  annotation.remark = "remember";
  return annotation;
}

TEST(AddAnnotationCommand, AppendsToThePagesListAndUndoTakesOnlyThatOneBack) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  const PageAnnotation before = *document->page_annotation_at(0);
  // The id it comes with is not the document's: it gets the next unit ID,
  // above the resources' 200 that MaxUnitID 50 falls short of.
  AddAnnotationCommand command(0, note("a1"));
  EXPECT_EQ(command.undo(*document), std::unexpected(EditError::NoState));

  ASSERT_TRUE(command.execute(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3", "201"}));
  EXPECT_EQ(document->page_annotation_at(0)->annotations.back(), note("201"));
  EXPECT_EQ(document->document_root().common_data.max_unit_id, 201u);
  ASSERT_TRUE(command.undo(*document));
  EXPECT_EQ(*document->page_annotation_at(0), before);
  EXPECT_EQ(document->document_root().common_data.max_unit_id, 50u);
  ASSERT_TRUE(command.redo(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3", "201"}));
  EXPECT_EQ(command.description(), "添加批注: Highlight");
}

TEST(AddAnnotationCommand, CreatesWhatIsMissingAndUndoRemovesIt) {
  for (Annotations kind : {Annotations::Indexed, Annotations::None, Annotations::Missing}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto document = load_sample(kind);
    ASSERT_TRUE(document) << document.error();
    const DocumentRoot root_before = document->document_root();
    const document::AnnotationIndex index_before = document->annotation_index();
    AddAnnotationCommand command(1, note("n1"));

    ASSERT_TRUE(command.execute(*document));
    EXPECT_EQ(annotation_ids(*document, 1), Ids{"201"});
    EXPECT_TRUE(document->document_root().annotations_path.has_value());
    // The other pages keep what they had.
    EXPECT_EQ(annotation_ids(*document, 0).size(), kind == Annotations::Indexed ? 3u : 0u);

    ASSERT_TRUE(command.undo(*document));
    EXPECT_EQ(document->page_annotation_at(1), nullptr);
    EXPECT_EQ(document->document_root(), root_before);
    EXPECT_EQ(document->annotation_index(), index_before);
  }
}

TEST(AddAnnotationCommand, FailsPastTheLastPage) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  AddAnnotationCommand command(3, note("n1"));
  EXPECT_EQ(command.execute(*document), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(command.undo(*document), std::unexpected(EditError::PageNotFound));
}

TEST(DeleteAnnotationCommand, UndoPutsTheAnnotationBackAtItsPlace) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  const PageAnnotation before = *document->page_annotation_at(0);
  DeleteAnnotationCommand command(0, "a2");
  EXPECT_EQ(command.undo(*document), std::unexpected(EditError::NoState));

  ASSERT_TRUE(command.execute(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a3"}));
  ASSERT_TRUE(command.undo(*document));
  EXPECT_EQ(*document->page_annotation_at(0), before);
  ASSERT_TRUE(command.redo(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a3"}));
  EXPECT_EQ(command.description(), "删除批注: a2");
}

TEST(DeleteAnnotationCommand, AnIdThePageDoesNotHoldIsRefused) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  struct Case {
    std::size_t page;
    std::string id;
    EditError error;
  };
  for (const Case& c : {Case{0, "c1", EditError::InvalidOperation},  // on another page
                        Case{0, "A1", EditError::InvalidOperation},  // ids match exactly
                        Case{1, "a1", EditError::InvalidOperation},  // page without a list
                        Case{3, "a1", EditError::PageNotFound}}) {
    SCOPED_TRACE(c.id);
    DeleteAnnotationCommand command(c.page, c.id);
    EXPECT_EQ(command.execute(*document), std::unexpected(c.error));
  }
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3"}));
}

// What could not be read is never written anew: an add or a delete on a
// page whose annotation file did not read, or on any page when the index
// did not, is refused without a change and kept out of the history; the
// document says which part and why, and saves it as it came.
TEST(AnnotationCommands, AreRefusedOverAPartThatCouldNotBeRead) {
  struct Case {
    std::string part;
    std::size_t page;
  };
  for (const Case& c : {Case{"Doc_0/Pages/Page_0/Annotation.xml", 0}, Case{"Doc_0/Annotations.xml", 1}}) {
    SCOPED_TRACE(c.part);
    auto entries = testing::sample_entries(Annotations::Indexed);
    for (auto& [name, bytes] : entries) {
      if (name == c.part) bytes = "<ofd:PageAnnot><ofd:Annot";
    }
    document::testing::Capture quiet;
    auto loaded = document::LoadedDocument::load(document::testing::make_zip(entries));
    ASSERT_TRUE(loaded) << loaded.error().display();
    DocumentEditor editor = DocumentEditor::make(std::move(*loaded));
    const auto saved_before = testing::saved_parts(editor.document());
    ASSERT_EQ(saved_before.at(c.part), "<ofd:PageAnnot><ofd:Annot");

    EXPECT_EQ(editor.add_annotation(c.page, note("n1")), std::unexpected(EditError::PartUnreadable));
    EXPECT_EQ(editor.delete_annotation(c.page, "a1"), std::unexpected(EditError::PartUnreadable));
    // An index that did not read would still name a deleted page.
    if (c.part == "Doc_0/Annotations.xml") {
      EXPECT_EQ(editor.delete_page(0), std::unexpected(EditError::PartUnreadable));
      EXPECT_EQ(editor.document().page_count(), 3u);
    }
    EXPECT_FALSE(editor.can_undo());
    EXPECT_FALSE(editor.is_changed_since_saved());
    const document::UnreadPart* unread = editor.document().unread_annotation_part(c.page);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->part, c.part);
    EXPECT_NE(unread->reason.find("XML"), std::string::npos) << unread->reason;
    EXPECT_EQ(testing::saved_parts(editor.document()), saved_before);
  }
}

// The sample's entries with each of `changes` (part, from, to) made once.
std::vector<std::pair<std::string, std::string>> sample_with(
    std::initializer_list<std::tuple<std::string, std::string, std::string>> changes) {
  auto entries = testing::sample_entries(Annotations::Indexed);
  for (const auto& [part, from, to] : changes) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == part; });
    if (entry == entries.end()) {
      ADD_FAILURE() << part;
      continue;
    }
    const auto at = entry->second.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << part << ": " << from;
      continue;
    }
    entry->second.replace(at, from.size(), to);
  }
  return entries;
}

DocumentEditor open(const std::vector<std::pair<std::string, std::string>>& entries) {
  document::testing::Capture quiet;
  auto loaded = document::LoadedDocument::load(document::testing::make_zip(entries));
  EXPECT_TRUE(loaded) << loaded.error().display();
  return DocumentEditor::make(std::move(*loaded));
}

// A page annotation file holds at least one annotation: deleting a page's
// last one takes its file and its index entry out of the package, and the
// undo puts both back as they were. Entries paired with pages by position
// are given their pages' IDs first, so that the later ones keep their pages.
TEST(DeleteAnnotationCommand, TheLastAnnotationTakesItsFileAndEntryWithIt) {
  constexpr const char* kIndex = "Doc_0/Annotations.xml";
  const auto by_position = sample_with(
      {{kIndex, R"(<ofd:Page PageID="3"><ofd:FileLoc>Pages/Page_2/Annotation.xml</ofd:FileLoc></ofd:Page>)",
        ""},
       {kIndex, R"(<ofd:Page PageID="1">)", "<ofd:Page>"},
       {kIndex, "</ofd:Annotations>",
        "<ofd:Page><ofd:FileLoc>Pages/Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page><ofd:FileLoc>Pages/Page_2/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>"}});
  auto with_page_1 = by_position;
  with_page_1.emplace_back("Doc_0/Pages/Page_1/Annotation.xml", with_page_1.back().second);
  for (auto& [name, bytes] : with_page_1) {
    if (name == "Doc_0/Pages/Page_1/Annotation.xml") bytes.replace(bytes.find(R"(ID="c1")"), 7, R"(ID="b1")");
  }
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t page;
    std::string id;
    std::string file;
    std::string index_after;  // what the saved index holds
  };
  const Case cases[] = {
      {"ByPageId", testing::sample_entries(Annotations::Indexed), 2, "c1", "Doc_0/Pages/Page_2/Annotation.xml",
       R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page PageID="1">)"
       "<ofd:FileLoc>Pages/Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>"},
      {"ByPosition", with_page_1, 1, "b1", "Doc_0/Pages/Page_1/Annotation.xml",
       R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page PageID="1">)"
       R"(<ofd:FileLoc>Pages/Page_0/Annotation.xml</ofd:FileLoc></ofd:Page><ofd:Page PageID="3">)"
       "<ofd:FileLoc>Pages/Page_2/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentEditor editor = open(c.entries);
    const auto before = testing::saved_parts(editor.document());
    ASSERT_TRUE(before.contains(c.file));
    const std::vector<std::vector<std::string>> ids_before = {annotation_ids(editor.document(), 0),
                                                               annotation_ids(editor.document(), 1),
                                                               annotation_ids(editor.document(), 2)};

    ASSERT_TRUE(editor.delete_annotation(c.page, c.id));
    EXPECT_EQ(editor.document().page_annotation_at(c.page), nullptr);
    const auto after = testing::saved_parts(editor.document());
    EXPECT_FALSE(after.contains(c.file));
    EXPECT_EQ(after.at(kIndex), R"(<?xml version="1.0" encoding="UTF-8"?>)" + c.index_after);
    auto reopened = testing::save_and_reopen(editor.document());
    ASSERT_TRUE(reopened) << reopened.error();
    for (std::size_t page = 0; page < 3; ++page) {
      EXPECT_EQ(annotation_ids(*reopened, page), page == c.page ? Ids{} : ids_before[page]) << page;
    }

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(testing::saved_parts(editor.document()), before);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(testing::saved_parts(editor.document()), after);
  }
}

// Pages 0 and 1 share one annotation file: deleting two of page 0's
// annotations gives page 0 a copy, numbered anew, and leaves page 1 and the
// file as they were; undone, the two share the file again.
TEST(DeleteAnnotationCommand, DeletingFromASharedFileTouchesOnlyThePage) {
  DocumentEditor editor = open(sample_with(
      {{"Doc_0/Annotations.xml", "</ofd:Annotations>",
        R"(<ofd:Page PageID="2"><ofd:FileLoc>Pages/Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)"}}));
  const auto before = testing::saved_parts(editor.document());
  ASSERT_EQ(annotation_ids(editor.document(), 1), (Ids{"a1", "a2", "a3"}));
  editor.set_select_annotations({"a3", "a1"});
  ASSERT_TRUE(editor.delete_selection());
  // The copy is numbered above the resources' 200, each annotation then
  // its path: a2 is 203.
  EXPECT_EQ(annotation_ids(editor.document(), 0), (Ids{"203"}));
  EXPECT_EQ(annotation_ids(editor.document(), 1), (Ids{"a1", "a2", "a3"}));
  const auto after = testing::saved_parts(editor.document());
  EXPECT_EQ(after.at("Doc_0/Pages/Page_0/Annotation.xml"), before.at("Doc_0/Pages/Page_0/Annotation.xml"));
  auto reopened = testing::save_and_reopen(editor.document());
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(annotation_ids(*reopened, 0), (Ids{"203"}));
  EXPECT_EQ(annotation_ids(*reopened, 1), (Ids{"a1", "a2", "a3"}));
  EXPECT_EQ(annotation_ids(*reopened, 2), (Ids{"c1"}));
  while (editor.can_undo()) ASSERT_TRUE(editor.undo());
  EXPECT_EQ(testing::saved_parts(editor.document()), before);
}

// What the user adds is written where the next open finds it, on its page
// alone: an index entry that names no place a file can be gets a file of
// its own; a public resource file Document.xml names but the package lacks
// is made where it is named, named once; a page whose ID is too long to
// name a file gets one all the same; a page whose ID another page carries
// too is refused, and nothing changes.
TEST(AddAnnotationCommand, WhatIsAddedIsFoundAgainOnItsPageAlone) {
  constexpr const char* kIndex = "Doc_0/Annotations.xml";
  const std::string page_1_entry = "<ofd:Page PageID=\"2\"><ofd:FileLoc>";
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t page;
    std::optional<EditError> refused;
  };
  // New text takes a font from the public resources when the document
  // resources are missing too.
  auto no_public_res = testing::sample_entries(Annotations::Indexed);
  std::erase_if(no_public_res,
                [](const auto& e) { return e.first == "Doc_0/PublicRes.xml" || e.first == "Doc_0/DocumentRes.xml"; });
  const Case cases[] = {
      {"IndexNamesTheRoot",
       sample_with({{kIndex, "</ofd:Annotations>", page_1_entry + "/</ofd:FileLoc></ofd:Page></ofd:Annotations>"}}),
       1, std::nullopt},
      {"IndexNamesAboveTheRoot",
       sample_with({{kIndex, "</ofd:Annotations>", page_1_entry + "../..</ofd:FileLoc></ofd:Page></ofd:Annotations>"}}),
       1, std::nullopt},
      {"IndexNamesAFolder",
       sample_with({{kIndex, "</ofd:Annotations>", page_1_entry + "Pages</ofd:FileLoc></ofd:Page></ofd:Annotations>"}}),
       1, std::nullopt},
      {"PublicResMissing", no_public_res, 1, std::nullopt},
      {"TwoPagesOfOneIdWithoutEntry", sample_with({{"Doc_0/Document.xml", R"(Page ID="3")", R"(Page ID="2")"}}), 1,
       EditError::PageIdShared},
      {"TwoPagesOfOneIdSharingAnEntry", sample_with({{"Doc_0/Document.xml", R"(Page ID="2")", R"(Page ID="1")"}}), 0,
       EditError::PageIdShared},
      // Pages 0 and 1 are "1", and each entry's place is its page's.
      {"TwoPagesOfOneIdEachWithItsEntry",
       sample_with({{"Doc_0/Document.xml", R"(Page ID="2")", R"(Page ID="1")"}, {kIndex, R"(PageID="3")", R"(PageID="1")"}}),
       0, std::nullopt},
      // The new file's name cannot carry an ID longer than an entry's name.
      {"PageOfALongId",
       sample_with({{"Doc_0/Document.xml", R"(Page ID="2")", "Page ID=\"" + std::string(200'000, '7') + "\""}}), 1,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentEditor editor = open(c.entries);
    const auto before = testing::saved_parts(editor.document());
    std::vector<std::vector<std::string>> ids_before;
    for (std::size_t page = 0; page < 3; ++page) ids_before.push_back(annotation_ids(editor.document(), page));
    Annotation added = note("n1");
    TextObject text = TextObject::make();
    text.boundary = "0 0 10 5";
    text.font.font_id.clear();
    TextCode run;
    run.text = "n1";
    text.text_codes.push_back(std::move(run));
    added.appearance = Appearance{"10 10 10 5", {ContentObject{std::move(text)}}, {}};

    const EditResult result = editor.add_annotation(c.page, added);
    if (c.refused) {
      EXPECT_EQ(result, std::unexpected(*c.refused));
      EXPECT_FALSE(editor.can_undo());
      EXPECT_FALSE(editor.is_changed_since_saved());
      EXPECT_EQ(testing::saved_parts(editor.document()), before);
      continue;
    }
    ASSERT_TRUE(result);
    const std::string id = editor.document().page_annotation_at(c.page)->annotations.back().id;
    auto reopened = testing::save_and_reopen(editor.document());
    ASSERT_TRUE(reopened) << reopened.error();
    for (std::size_t page = 0; page < 3; ++page) {
      std::vector<std::string> expected = ids_before[page];
      if (page == c.page) expected.push_back(id);
      EXPECT_EQ(annotation_ids(*reopened, page), expected) << page;
    }
    const auto& objects = reopened->page_annotation_at(c.page)->annotations.back().appearance->objects;
    EXPECT_NE(reopened->find_font(std::get<TextObject>(objects.at(0).value).font.font_id), nullptr);
    const std::string document = testing::saved_parts(editor.document()).at("Doc_0/Document.xml");
    std::size_t named = 0;
    for (auto at = document.find("<ofd:PublicRes>"); at != std::string::npos; at = document.find("<ofd:PublicRes>", at + 1)) {
      ++named;
    }
    EXPECT_EQ(named, 1u) << document;
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(testing::saved_parts(editor.document()), before);
  }
}

}  // namespace
}  // namespace tessaly::editor
