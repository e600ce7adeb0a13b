// Edits the editor refuses, asked for as the window asks: each shows a
// notice in the user's language saying what did not happen and why, and
// leaves the document as it was, without an unsaved mark.
#include "marlinde/state/refusal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/lang/lang.h"
#include "marlinde/state/annotations.h"
#include "marlinde/state/test_support.h"

namespace marlinde::state {
namespace {

using testing::capture;
using testing::make_package;
using testing::PackageSpec;
using testing::PageSpec;
using testing::TestApp;
using tessaly::AnnotationType;
using Ids = std::vector<std::string>;

// One row of the table below: the package loaded, the page shown, what the user asks for there,
// and the notice the refusal must raise.
struct Refusal {
  const char* name;
  PackageSpec spec;
  std::size_t page;  // the page shown
  // What the user asks for on it.
  enum class Ask { MenuAdd, PanelAdd, AddPage, DeleteAnnotation } ask;
  // Read only by the DeleteAnnotation request, which selects this annotation before deleting; the
  // other rows leave it empty.
  const char* annotation = "";  // the annotation selected for a deletion
  // The notice: its headline, its reason, the start of its detail, and
  // both as they read in English.
  lang::Key key;
  std::optional<lang::Message> reason;
  // Compared whole with the notice's detail, not just its start.
  std::string detail;
  // The headline, reason and detail joined with ": ", the way the loop builds the English text.
  std::string english;
};

// Each row gets a fresh TestApp, so one refusal never leaves state behind for the next.
TEST(Refusals, EachSaysWhyAndChangesNothing) {
  // An ID as large as an ID may be, in a part no page reads.
  const PackageSpec largest_id{.pages = {PageSpec{.annotations = Ids{"x1"}}},
                               .files = {{"Doc_0/Extra.xml", R"(<Extra ID="4294967295"/>)"}}};
  // These packages come from the test support; each row's expected detail names the page ID and
  // part concerned.
  const PackageSpec listed_twice = testing::page_listed_twice();
  const PackageSpec one_id_by_place = testing::one_page_id_by_place();
  using Ask = Refusal::Ask;
  // Shared by the three rows on the largest ID: the note from the menu, the note from the panel,
  // and the new page.
  const lang::Message no_id{"reason_no_unit_id_left"};
  const Refusal cases[] = {
      {"a note from the menu with no ID left", largest_id, 0, Ask::MenuAdd, "", "annotation_not_added", no_id,
       R"(ID="4294967295")",
       R"(Annotation not added: the document's IDs have reached the largest value an ID may have: ID="4294967295")"},
      {"a note from the panel with no ID left", largest_id, 0, Ask::PanelAdd, "", "annotation_not_added", no_id,
       R"(ID="4294967295")",
       R"(Annotation not added: the document's IDs have reached the largest value an ID may have: ID="4294967295")"},
      {"a page with no ID left", largest_id, 0, Ask::AddPage, "", "page_not_added", no_id, R"(ID="4294967295")",
       R"(Page not added: the document's IDs have reached the largest value an ID may have: ID="4294967295")"},
      {"the last annotation of a page listed twice", listed_twice, 0, Ask::DeleteAnnotation, "x1",
       "annotation_not_deleted", lang::Message{"reason_page_listed_twice"},
       R"(Doc_0/Annots/Annotations.xml: PageID="100")",
       R"(Annotation not deleted: the annotation index lists this page twice: Doc_0/Annots/Annotations.xml: PageID="100")"},
      {"the last annotation of a page whose ID another carries", one_id_by_place, 0, Ask::DeleteAnnotation, "x1",
       "annotation_not_deleted", lang::Message{"reason_page_id_shared"}, R"(Doc_0/Document.xml: Page ID="7")",
       R"(Annotation not deleted: two pages of the document have the same ID: Doc_0/Document.xml: Page ID="7")"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    ASSERT_TRUE(t.load(make_package(c.spec)));
    // The page is shown and pending work is settled first, so the request reaches an app at rest
    // and the notice checked is the refusal's own.
    t.app().go_to_page(c.page);
    t.settle();
    // Lists every annotation as "page:id", so an annotation lost, added or moved by a refused edit
    // changes the list.
    const auto annotations_shown = [&] {
      Ids ids;
      for (std::size_t page = 0; page < t.app().document.get().page_count; ++page) {
        for (const auto& annotation : t.editor()->editor.get_page_annotations(page).annotations) {
          ids.push_back(std::to_string(page) + ":" + annotation.id);
        }
      }
      return ids;
    };
    const Ids before = annotations_shown();
    // Kept to show that a refused page addition adds no page.
    const std::size_t pages = t.app().document.get().page_count;

    switch (c.ask) {
      case Ask::MenuAdd:
        // The add's own result is discarded; the notice is what is checked.
        capture([&] { (void)t.app().add_annotation({{"remark", "hi"}}, AnnotationType::Text); });
        break;
      case Ask::PanelAdd:
        // The panel's add runs as a task, so nothing is refused until it has run.
        t.spawner().spawn(annot_panel::add_annotation_task(t.app(),
                                                           new_highlight_annotation(AnnotationType::Text, "hi", "me"),
                                                           c.page, t.new_annotation_text(), t.show_add_form()));
        break;
      case Ask::AddPage:
        capture([&] { t.app().add_page(); });
        break;
      case Ask::DeleteAnnotation:
        t.app().select_annotation(c.annotation, false);
        capture([&] { t.app().delete_selected(); });
        break;
    }
    // Runs spawned tasks, the panel's add among them, before the notice is read.
    capture([&] { t.settle(); });

    const std::optional<Notice> notice = t.app().notice.get();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, NoticeKind::Error);
    EXPECT_EQ(notice->key, c.key);
    EXPECT_EQ(notice->reason, c.reason);
    EXPECT_EQ(notice->detail, c.detail);
    // The reason and the detail are joined only when present.
    std::string english = lang::en_text(notice->key);
    if (notice->reason) english += ": " + lang::en_text(*notice->reason);
    if (!notice->detail.empty()) english += ": " + notice->detail;
    EXPECT_EQ(english, c.english);

    EXPECT_EQ(annotations_shown(), before);
    EXPECT_EQ(t.app().document.get().page_count, pages);
    // No undo step and no unsaved mark, in the editor or the app's history: the document stays as
    // it was loaded.
    EXPECT_FALSE(t.editor()->editor.can_undo());
    EXPECT_FALSE(t.editor()->editor.is_changed_since_saved());
    EXPECT_FALSE(t.app().has_unsaved_changes());
    EXPECT_FALSE(t.app().history.get().is_modified);
  }
}

// A step the history can no longer take says so, and leaves the step
// after it where it was.
class FailsToUndo final : public tessaly::editor::EditCommand {
 public:
  // Succeeds with no changes, so the step enters the history as a step that can be undone.
  tessaly::editor::EditResult execute(tessaly::document::LoadedDocument&) override { return {}; }
  tessaly::editor::EditResult undo(tessaly::document::LoadedDocument&) override {
    return std::unexpected(tessaly::EditError::InvalidOperation);
  }
  std::string description() const override { return "fails to undo"; }
  // Reports no changed pages, so executing the step drops no page view.
  tessaly::editor::PageChanges changes() const override { return {}; }
};

TEST(Refusals, AnUndoThatFailsSaysSo) {
  TestApp t;
  ASSERT_TRUE(t.load(make_package({})));
  // Executed on the editor directly, so the only step in the history is one whose undo fails.
  ASSERT_TRUE(t.editor()->editor.execute(std::make_unique<FailsToUndo>()));
  ActionResult undone;
  capture([&] { undone = t.app().undo(); });
  // The app's undo fails with the editor's text for InvalidOperation, and that same text becomes
  // the notice's detail.
  EXPECT_EQ(undone, std::unexpected(std::string("Invalid operation")));
  const std::optional<Notice> notice = t.app().notice.get();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->key, "undo_failed");
  EXPECT_EQ(notice->detail, "Invalid operation");
  // The headline key also has its Chinese text.
  EXPECT_EQ(lang::zh_text(notice->key), "无法撤销");
}

}  // namespace
}  // namespace marlinde::state
