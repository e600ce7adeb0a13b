#include <gtest/gtest.h>

#include <string>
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
  // Ids need not be unique: the one appended is the one taken back.
  AddAnnotationCommand command(0, note("a1"));
  EXPECT_EQ(command.undo(*document), std::unexpected(EditError::NoState));

  ASSERT_TRUE(command.execute(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3", "a1"}));
  EXPECT_EQ(document->page_annotation_at(0)->annotations.back(), note("a1"));
  ASSERT_TRUE(command.undo(*document));
  EXPECT_EQ(*document->page_annotation_at(0), before);
  ASSERT_TRUE(command.redo(*document));
  EXPECT_EQ(annotation_ids(*document, 0), (Ids{"a1", "a2", "a3", "a1"}));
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
    EXPECT_EQ(annotation_ids(*document, 1), Ids{"n1"});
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
    EXPECT_FALSE(editor.can_undo());
    EXPECT_FALSE(editor.is_changed_since_saved());
    const document::UnreadPart* unread = editor.document().unread_annotation_part(c.page);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->part, c.part);
    EXPECT_NE(unread->reason.find("XML"), std::string::npos) << unread->reason;
    EXPECT_EQ(testing::saved_parts(editor.document()), saved_before);
  }
}

}  // namespace
}  // namespace tessaly::editor
