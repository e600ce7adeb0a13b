#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessaly/editor/add_page_command.h"
#include "tessaly/editor/delete_page_command.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using testing::annotation_ids;
using testing::load_sample;
using testing::page_ref_ids;
using Ids = std::vector<std::string>;

std::vector<std::string> page_texts(const document::LoadedDocument& document) {
  std::vector<std::string> texts;
  for (const Page& page : document.pages()) {
    texts.push_back(page.content ? page.content->layers.front().id : "");
  }
  return texts;
}

TEST(DeletePageCommand, UndoPutsThePageBackInPlaceWithItsReferenceAndAnnotations) {
  for (std::size_t position : {0u, 1u, 2u}) {
    SCOPED_TRACE(position);
    auto document = load_sample();
    ASSERT_TRUE(document) << document.error();
    const std::vector<Page> before(document->pages().begin(), document->pages().end());
    DeletePageCommand command(position);

    ASSERT_TRUE(command.execute(*document));
    EXPECT_EQ(document->page_count(), 2u);
    Ids refs{"1", "2", "3"};
    refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(position));
    EXPECT_EQ(page_ref_ids(*document), refs);
    // Annotations stay with their pages, whatever moved.
    for (std::size_t i = 0; i < refs.size(); ++i) {
      const Ids expected =
          refs[i] == "1" ? Ids{"a1", "a2", "a3"} : refs[i] == "3" ? Ids{"c1"} : Ids{};
      EXPECT_EQ(annotation_ids(*document, i), expected);
    }

    ASSERT_TRUE(command.undo(*document));
    EXPECT_EQ(page_ref_ids(*document), (Ids{"1", "2", "3"}));
    EXPECT_EQ(std::vector<Page>(document->pages().begin(), document->pages().end()), before);
    EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3"}));
    EXPECT_EQ(annotation_ids(*document, 2), Ids{"c1"});

    ASSERT_TRUE(command.redo(*document));
    EXPECT_EQ(page_ref_ids(*document), refs);
  }
}

TEST(DeletePageCommand, FailsPastTheLastPageAndWithoutState) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  DeletePageCommand past(3);
  EXPECT_EQ(past.execute(*document), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(past.undo(*document), std::unexpected(EditError::NoState));
  EXPECT_EQ(document->page_count(), 3u);
  EXPECT_EQ(DeletePageCommand(12).description(), "删除页面 12");
}

TEST(AddPageCommand, AppendsWithANewUnitIdThatUndoGivesBack) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  AddPageCommand command(Page::make("OFD_Sample_PAGE_3", 210, 297));
  EXPECT_EQ(command.undo(*document), std::unexpected(EditError::NoState));

  ASSERT_TRUE(command.execute(*document));
  // Above the resources' 200, which MaxUnitID falls short of.
  EXPECT_EQ(page_ref_ids(*document), (Ids{"1", "2", "3", "201"}));
  EXPECT_EQ(document->document_root().common_data.max_unit_id, 202u);  // its layer is 202
  EXPECT_EQ(document->page_at(3)->id, "OFD_Sample_PAGE_3");
  EXPECT_TRUE(annotation_ids(*document, 3).empty());

  ASSERT_TRUE(command.undo(*document));
  EXPECT_EQ(page_ref_ids(*document), (Ids{"1", "2", "3"}));
  EXPECT_EQ(document->document_root().common_data.max_unit_id, 50u);
  EXPECT_EQ(page_texts(*document), (Ids{"10", "20", "30"}));

  // Redo appends the page again with the same reference ID.
  ASSERT_TRUE(command.redo(*document));
  EXPECT_EQ(page_ref_ids(*document), (Ids{"1", "2", "3", "201"}));
  EXPECT_EQ(document->page_at(3)->id, "OFD_Sample_PAGE_3");
  EXPECT_EQ(command.description(), "添加页面");
}

TEST(AddPageCommand, UndoLeavesADocumentWithoutMaxUnitIdAsItWas) {
  auto untouched = load_sample(testing::Annotations::Indexed, testing::MaxUnitId::Absent);
  auto document = load_sample(testing::Annotations::Indexed, testing::MaxUnitId::Absent);
  ASSERT_TRUE(untouched) << untouched.error();
  ASSERT_TRUE(document) << document.error();
  AddPageCommand command(Page::make("new", 210, 297));
  ASSERT_TRUE(command.execute(*document));
  // The IDs the document holds are passed over.
  EXPECT_EQ(page_ref_ids(*document), (Ids{"1", "2", "3", "201"}));
  ASSERT_TRUE(command.undo(*document));
  EXPECT_EQ(testing::differing_parts(testing::saved_parts(*document),
                                     testing::saved_parts(*untouched)),
            Ids{});
}

TEST(AddPageCommand, UndoRefusesWhenItsPageIsNoLongerLast) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  AddPageCommand first(Page::make("a", 210, 297));
  AddPageCommand second(Page::make("b", 210, 297));
  ASSERT_TRUE(first.execute(*document));
  ASSERT_TRUE(second.execute(*document));
  EXPECT_EQ(first.undo(*document), std::unexpected(EditError::InvalidOperation));
  EXPECT_EQ(document->page_count(), 5u);
}

// Undo gives back the package paths an add took: undo then redo saves the
// names the first add saved. (They used to stay taken, so the redone page
// and the redone annotation index came out under new names.)
TEST(AddCommands, UndoThenRedoSavesTheNamesOfTheFirstAdd) {
  struct Case {
    std::string_view what;
    testing::Annotations annotations;
    bool (*add)(DocumentEditor&);
    std::vector<std::string> names;  // the entries the add brings
  };
  const Case cases[] = {
      {"page", testing::Annotations::Indexed,
       [](DocumentEditor& e) { return e.add_page(Page::make("new", 210, 297)).has_value(); },
       {"Doc_0/Pages/Page_3/Content.xml"}},
      {"annotation, no index yet", testing::Annotations::None,
       [](DocumentEditor& e) {
         Annotation annotation;
         annotation.id = "n1";
         annotation.annot_type = "Highlight";
         annotation.appearance = Appearance{"1 1 2 2", {}, {}};
         return e.add_annotation(0, annotation).has_value();
       },
       {"Doc_0/Annots/Annotations.xml", "Doc_0/Annots/Page_1/Annotation.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = load_sample(c.annotations);
    ASSERT_TRUE(document) << document.error();
    DocumentEditor editor = DocumentEditor::make(std::move(*document));
    ::testing::internal::CaptureStdout();
    const auto before = testing::saved_parts(editor.document());
    ASSERT_TRUE(c.add(editor));
    const auto first = testing::saved_parts(editor.document());
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.redo());
    const auto again = testing::saved_parts(editor.document());
    ::testing::internal::GetCapturedStdout();
    std::vector<std::string> added;
    for (const auto& [name, text] : first) {
      if (!before.contains(name)) added.push_back(name);
    }
    EXPECT_EQ(added, c.names);
    EXPECT_EQ(testing::differing_parts(again, first), Ids{});
  }
}

}  // namespace
}  // namespace tessaly::editor
