// Random sequences of edits, as a user makes them, on real packages and on
// a package shaped to share its parts: whatever was done, undoing every
// step saves the package as opened, redoing every step saves what the edits
// made, and no save writes an ID twice or above MaxUnitID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tessaly/document/saved_forms.h"
#include "tessaly/document/test_package.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = "../shared/corpus";

// Plays random edits on one document, with undos and redos among them as a
// user makes them.
class Player {
 public:
  Player(DocumentEditor& editor, std::uint32_t seed) : editor_(editor), random_(seed) {}

  // One random edit (or undo, or redo); what it was, for the failure
  // messages. Every undo and redo must succeed.
  std::string step() {
    const std::size_t pages = editor_.document().page_count();
    if (pages == 0) return add_page();
    editor_.set_current_page(pick(pages));
    switch (pick(10)) {
      case 0:
      case 1:
        return adjust();
      case 2:
        return delete_objects();
      case 3:
      case 4:
        return add_annotation();
      case 5:
        return delete_annotation();
      case 6:
        return pages < 6 ? add_page() : delete_page();
      case 7:
        return delete_page();
      case 8: {
        const EditResult undone = editor_.undo();
        EXPECT_TRUE(undone) << "undo: " << undone.error();
        return "undo";
      }
      default: {
        const EditResult redone = editor_.redo();
        EXPECT_TRUE(redone) << "redo: " << redone.error();
        return "redo";
      }
    }
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  const Page& page() { return *editor_.document().page_at(editor_.current_page()); }

  std::vector<std::string> some_objects() {
    std::vector<std::string> names;
    for (const ContentObject* object : page().objects()) {
      if (pick(3) == 0) names.push_back(object->name());
    }
    return names;
  }

  std::string adjust() {
    editor_.set_select_objects(some_objects());
    const double d = static_cast<double>(pick(21)) - 10;
    (void)editor_.adjust_selection(d, -d / 2, pick(2) ? d / 4 : 0, 0);
    return "adjust on page " + std::to_string(editor_.current_page());
  }

  std::string delete_objects() {
    editor_.set_select_objects(some_objects());
    (void)editor_.delete_selection();
    return "delete objects on page " + std::to_string(editor_.current_page());
  }

  std::string add_annotation() {
    (void)editor_.add_annotation(editor_.current_page(), testing::line_annotation(pick(2) ? "Highlight" : "Underline"));
    return "add annotation on page " + std::to_string(editor_.current_page());
  }

  std::string delete_annotation() {
    const PageAnnotation* list = editor_.document().page_annotation_at(editor_.current_page());
    if (list == nullptr || list->annotations.empty()) return add_annotation();
    editor_.set_select_annotations({list->annotations[pick(list->annotations.size())].id});
    (void)editor_.delete_selection();
    return "delete annotation on page " + std::to_string(editor_.current_page());
  }

  std::string add_page() {
    (void)editor_.add_page(Page::make("new", 210, 297));
    return "add page";
  }

  std::string delete_page() {
    // The window never deletes a document's only page: a document holds one.
    if (editor_.document().page_count() < 2) return add_page();
    const std::size_t page = pick(editor_.document().page_count());
    (void)editor_.delete_page(page);
    return "delete page " + std::to_string(page);
  }

  DocumentEditor& editor_;
  std::mt19937 random_;
};

// Plays `steps` random steps from `seed` on the package, then undoes and
// redoes them all; each failure names the package and the seed.
void play(const std::string& name, const std::vector<std::uint8_t>& package, std::uint32_t seed, int steps) {
  SCOPED_TRACE(name + ", seed " + std::to_string(seed));
  std::ostream quiet(nullptr);  // the library's lines
  auto document = document::LoadedDocument::load(package, DiagnosticSink(quiet, quiet));
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  const std::map<std::string, std::string> opened = testing::saved_parts(editor.document());
  Player player(editor, seed);
  std::vector<std::string> done;
  for (int i = 0; i < steps; ++i) done.push_back(player.step());
  const std::string trail = ::testing::PrintToString(done);

  const std::vector<std::uint8_t> edited_bytes = testing::saved_package(editor.document());
  EXPECT_EQ(document::saved_form_faults(package, edited_bytes), std::vector<std::string>{}) << trail;
  EXPECT_EQ(testing::new_schema_errors_but_ids_left_out(package, edited_bytes), std::vector<std::string>{}) << trail;
  const std::map<std::string, std::string> edited = testing::saved_parts(editor.document());

  int undone = 0;
  while (editor.can_undo()) {
    const EditResult result = editor.undo();
    ASSERT_TRUE(result) << "undo " << undone + 1 << ": " << result.error() << " after " << trail;
    ++undone;
    // Every state the history passes through saves in the standard's forms.
    EXPECT_EQ(document::saved_form_faults(package, testing::saved_package(editor.document())), std::vector<std::string>{})
        << "after undo " << undone << " of " << trail;
  }
  EXPECT_FALSE(editor.is_changed_since_saved()) << trail;
  EXPECT_EQ(testing::differing_parts(testing::saved_parts(editor.document()), opened), std::vector<std::string>{})
      << "undo all of " << trail;

  for (int i = 0; i < undone; ++i) {
    const EditResult result = editor.redo();
    ASSERT_TRUE(result) << "redo " << i + 1 << ": " << result.error() << " after " << trail;
  }
  EXPECT_EQ(testing::differing_parts(testing::saved_parts(editor.document()), edited), std::vector<std::string>{})
      << "redo all of " << trail;
}

TEST(EditSequences, UndoAllSavesAsOpenedAndRedoAllAsEdited) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) play("shared parts", testing::shared_parts_package(), seed, 12);
  for (std::uint32_t seed = 1; seed <= 10; ++seed) play("sample", testing::sample_package(), seed, 12);
  for (std::uint32_t seed = 1; seed <= 10; ++seed) play("template part", testing::template_part_package(), seed, 12);
}

TEST(EditSequences, OnRealPackages) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  for (const char* name : {"ofdrw-reader__helloworld.ofd", "ofdrw-sign__v4signed.ofd", "ofdrw-layout__AddWatermarkAnnot.ofd",
                           "ofdrw-converter__ano.ofd", "ofdrw-layout__keyword2.ofd"}) {
    const fs::path file = kCorpus / name;
    if (!fs::exists(file)) continue;
    const std::vector<std::uint8_t> package = document::testing::read_file(file.string());
    for (std::uint32_t seed = 1; seed <= 6; ++seed) play(name, package, seed, 10);
  }
}

}  // namespace
}  // namespace tessaly::editor
