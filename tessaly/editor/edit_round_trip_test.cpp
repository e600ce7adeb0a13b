// Every command's edit survives a save, and undoing it leaves nothing that
// a save would show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using testing::Annotations;
using testing::annotation_ids;
using testing::differing_parts;
using testing::layer_object_ids;
using testing::load_sample;
using testing::page_ref_ids;
using testing::saved_parts;
using Ids = std::vector<std::string>;
using Layers = std::vector<std::vector<std::string>>;

struct RoundTripCase {
  std::string name;
  Annotations annotations;
  std::function<EditResult(DocumentEditor&)> edit;
  // Holds for the edited document, for it saved and opened again, and
  // after undo and redo.
  std::function<void(const document::LoadedDocument&)> check;
};

Annotation note(std::string id) {
  Annotation annotation;
  annotation.id = std::move(id);
  annotation.annot_type = "Highlight";
  annotation.subtype = "Highlight";
  annotation.creator = "tester";
  annotation.read_only = false;
  annotation.remark = "remember";
  annotation.appearance = Appearance{"10 10 40 8", {}, {}};
  return annotation;
}

std::string box_of(const document::LoadedDocument& document, const std::string& id) {
  const ContentObject* object = document.page_at(0)->find_object(id);
  return object == nullptr ? "" : object->boundary().value_or(Boundary{}).to_string();
}

std::string ctm_of(const document::LoadedDocument& document, const std::string& id) {
  const ContentObject* object = document.page_at(0)->find_object(id);
  if (object == nullptr) return "";
  const auto& image = std::get<ImageObject>(object->value);
  return image.ctm ? image.ctm->to_ctm_string() : "none";
}

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class EditRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EditRoundTripTest, EditSavesAndUndoLeavesTheSavedDocumentUntouched) {
  const RoundTripCase& c = GetParam();
  auto untouched_document = load_sample(c.annotations);
  ASSERT_TRUE(untouched_document) << untouched_document.error();
  const auto untouched = saved_parts(*untouched_document);
  ASSERT_FALSE(untouched.empty());

  auto loaded = load_sample(c.annotations);
  ASSERT_TRUE(loaded) << loaded.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*loaded));
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(c.edit(editor));
  ::testing::internal::GetCapturedStdout();
  {
    SCOPED_TRACE("edited");
    c.check(editor.document());
  }
  {
    SCOPED_TRACE("saved and opened again");
    auto reopened = testing::save_and_reopen(editor.document());
    ASSERT_TRUE(reopened) << reopened.error();
    c.check(*reopened);
  }

  ASSERT_TRUE(editor.can_undo());
  while (editor.can_undo()) ASSERT_TRUE(editor.undo());
  EXPECT_EQ(differing_parts(saved_parts(editor.document()), untouched), Ids{});
  EXPECT_EQ(page_ref_ids(editor.document()), (Ids{"1", "2", "3"}));

  ::testing::internal::CaptureStdout();
  while (editor.can_redo()) ASSERT_TRUE(editor.redo());
  ::testing::internal::GetCapturedStdout();
  SCOPED_TRACE("redone");
  c.check(editor.document());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditRoundTripTest,
    ::testing::Values(
        RoundTripCase{"DeletePage", Annotations::Indexed,
                      [](DocumentEditor& e) { return e.delete_page(0); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(page_ref_ids(d), (Ids{"2", "3"}));
                        EXPECT_EQ(layer_object_ids(d, 0), Layers{{"21"}});
                        EXPECT_EQ(annotation_ids(d, 0), Ids{});
                        EXPECT_EQ(annotation_ids(d, 1), Ids{"c1"});
                      }},
        RoundTripCase{"AddPage", Annotations::Indexed,
                      [](DocumentEditor& e) {
                        return e.add_page(Page::make("OFD_Sample_PAGE_3", 210, 297));
                      },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(page_ref_ids(d), (Ids{"1", "2", "3", "201"}));
                        EXPECT_EQ(d.document_root().common_data.max_unit_id, 202u);
                        ASSERT_EQ(d.page_count(), 4u);
                        ASSERT_TRUE(d.page_at(3)->area);
                        EXPECT_EQ(d.page_at(3)->area->boundary, "0 0 210 297");
                        EXPECT_EQ(annotation_ids(d, 0), (Ids{"a1", "a2", "a3"}));
                      }},
        RoundTripCase{"DeleteObjects", Annotations::Indexed,
                      [](DocumentEditor& e) {
                        e.set_select_objects({"12", "14"});
                        return e.delete_selection();
                      },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(layer_object_ids(d, 0), (Layers{{"11", "16"}, {"15"}}));
                      }},
        RoundTripCase{"MoveObject", Annotations::Indexed,
                      [](DocumentEditor& e) {
                        e.set_select_objects({"14"});
                        return e.adjust_selection(5, -3, 0, 0);
                      },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(box_of(d, "14"), "25 97 80 60");
                        EXPECT_EQ(ctm_of(d, "14"), "80 0 0 60 0 0");
                      }},
        RoundTripCase{"ResizeObject", Annotations::Indexed,
                      [](DocumentEditor& e) {
                        e.set_select_objects({"14"});
                        return e.adjust_selection(0, 0, 10, 5);
                      },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(box_of(d, "14"), "20 100 90 65");
                        EXPECT_EQ(ctm_of(d, "14"), "90 0 0 65 0 0");
                      }},
        RoundTripCase{"AddAnnotation", Annotations::Indexed,
                      [](DocumentEditor& e) { return e.add_annotation(0, note("n1")); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(annotation_ids(d, 0), (Ids{"a1", "a2", "a3", "201"}));
                        ASSERT_NE(d.page_annotation_at(0), nullptr);
                        EXPECT_EQ(d.page_annotation_at(0)->annotations.back(), note("201"));
                      }},
        RoundTripCase{"AddAnnotationToPageWithoutList", Annotations::Indexed,
                      [](DocumentEditor& e) { return e.add_annotation(1, note("n1")); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(annotation_ids(d, 1), Ids{"201"});
                        EXPECT_EQ(annotation_ids(d, 2), Ids{"c1"});
                      }},
        RoundTripCase{"AddAnnotationWithoutIndex", Annotations::None,
                      [](DocumentEditor& e) { return e.add_annotation(2, note("n1")); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(annotation_ids(d, 2), Ids{"201"});
                        EXPECT_EQ(annotation_ids(d, 0), Ids{});
                      }},
        RoundTripCase{"AddAnnotationWhereTheIndexIsMissing", Annotations::Missing,
                      [](DocumentEditor& e) { return e.add_annotation(0, note("n1")); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(annotation_ids(d, 0), Ids{"201"});
                      }},
        RoundTripCase{"DeleteAnnotation", Annotations::Indexed,
                      [](DocumentEditor& e) { return e.delete_annotation(0, "a2"); },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(annotation_ids(d, 0), (Ids{"a1", "a3"}));
                      }},
        // Annotations follow their pages through page changes.
        RoundTripCase{"AnnotateThenDeleteAnEarlierPage", Annotations::Indexed,
                      [](DocumentEditor& e) {
                        if (auto added = e.add_annotation(1, note("n1")); !added) return added;
                        return e.delete_page(0);
                      },
                      [](const document::LoadedDocument& d) {
                        EXPECT_EQ(page_ref_ids(d), (Ids{"2", "3"}));
                        EXPECT_EQ(annotation_ids(d, 0), Ids{"201"});
                        EXPECT_EQ(annotation_ids(d, 1), Ids{"c1"});
                      }}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(EditRoundTrip, AnAnnotationAddedToADocumentWithoutIndexIsSavedInTheStandardPlaces) {
  auto loaded = load_sample(Annotations::None);
  ASSERT_TRUE(loaded) << loaded.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*loaded));
  ASSERT_TRUE(editor.add_annotation(1, note("n1")));
  const auto parts = saved_parts(editor.document());
  EXPECT_TRUE(parts.contains("Doc_0/Annots/Annotations.xml"));
  EXPECT_TRUE(parts.contains("Doc_0/Annots/Page_2/Annotation.xml"));
}

}  // namespace
}  // namespace tessaly::editor
