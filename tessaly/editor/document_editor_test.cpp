#include "tessaly/editor/document_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using testing::Annotations;
using testing::annotation_ids;
using testing::layer_object_ids;
using testing::load_sample;

// A command that touches no document and writes what is done to it into a
// shared log.
class LoggedCommand : public EditCommand {
 public:
  struct Failures {
    bool execute = false;
    bool undo = false;
    bool redo = false;
  };

  LoggedCommand(std::string name, std::vector<std::string>* log, Failures failures)
      : name_(std::move(name)), log_(log), failures_(failures) {}

  EditResult execute(document::LoadedDocument&) override {
    return step("execute ", failures_.execute);
  }
  EditResult undo(document::LoadedDocument&) override { return step("undo ", failures_.undo); }
  EditResult redo(document::LoadedDocument&) override { return step("redo ", failures_.redo); }
  std::string description() const override { return name_; }
  PageChanges changes() const override { return {}; }

 private:
  EditResult step(const std::string& what, bool fail) {
    log_->push_back(what + name_);
    if (fail) return std::unexpected(EditError::InvalidOperation);
    return {};
  }

  std::string name_;
  std::vector<std::string>* log_;
  Failures failures_;
};

class DocumentEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto document = load_sample();
    ASSERT_TRUE(document) << document.error();
    editor_ = std::make_unique<DocumentEditor>(DocumentEditor::make(std::move(*document)));
  }

  EditResult run(const std::string& name, LoggedCommand::Failures failures = {false, false, false}) {
    return editor_->execute(std::make_unique<LoggedCommand>(name, &log_, failures));
  }

  // Undoes until nothing is left; the number of steps undone.
  int undo_all() {
    int steps = 0;
    while (editor_->can_undo()) {
      EXPECT_TRUE(editor_->undo());
      ++steps;
    }
    return steps;
  }

  std::unique_ptr<DocumentEditor> editor_;
  std::vector<std::string> log_;
};

TEST_F(DocumentEditorTest, StartsWithEmptyHistoryAndSelectionOnPageZero) {
  EXPECT_FALSE(editor_->can_undo());
  EXPECT_FALSE(editor_->can_redo());
  EXPECT_EQ(editor_->current_page(), 0u);
  EXPECT_TRUE(editor_->selection().empty());
  // Nothing to undo or redo is no failure.
  EXPECT_TRUE(editor_->undo());
  EXPECT_TRUE(editor_->redo());
}

TEST_F(DocumentEditorTest, HistoryKeepsTheNewestHundredSteps) {
  for (int i = 1; i <= 101; ++i) ASSERT_TRUE(run(std::to_string(i)));
  log_.clear();
  EXPECT_EQ(undo_all(), 100);
  ASSERT_EQ(log_.size(), 100u);
  EXPECT_EQ(log_.front(), "undo 101");
  EXPECT_EQ(log_.back(), "undo 2");  // the first step is gone
}

TEST_F(DocumentEditorTest, UndoAndRedoMoveOneStepBetweenTheStacks) {
  ASSERT_TRUE(run("a"));
  ASSERT_TRUE(run("b"));
  ASSERT_TRUE(editor_->undo());
  ASSERT_TRUE(editor_->undo());
  EXPECT_FALSE(editor_->can_undo());
  ASSERT_TRUE(editor_->redo());
  // Redo keeps the rest of the redo stack.
  EXPECT_TRUE(editor_->can_redo());
  ASSERT_TRUE(editor_->redo());
  EXPECT_FALSE(editor_->can_redo());
  EXPECT_EQ(log_, (std::vector<std::string>{"execute a", "execute b", "undo b", "undo a", "redo a",
                                            "redo b"}));
}

TEST_F(DocumentEditorTest, RevisionCountsEveryStepThatMayHaveChangedTheDocument) {
  const std::uint64_t start = editor_->revision();
  ASSERT_TRUE(editor_->undo());  // nothing to undo: the document is untouched
  EXPECT_EQ(editor_->revision(), start);
  ASSERT_TRUE(run("a"));
  EXPECT_FALSE(run("b", {.execute = true}));  // failed, maybe part-way
  EXPECT_EQ(editor_->revision(), start + 2);
  ASSERT_TRUE(editor_->undo());
  ASSERT_TRUE(editor_->redo());
  EXPECT_EQ(editor_->revision(), start + 4);
}

Annotation note(std::string id) {
  Annotation annotation;
  annotation.id = std::move(id);
  annotation.annot_type = "Highlight";
  return annotation;
}

// Every step says which pages it changed, the same for its execute, undo
// and redo, also when it fails; each change is taken once.
TEST_F(DocumentEditorTest, EachStepSaysWhichPagesItChanged) {
  struct Case {
    const char* name;
    std::function<EditResult(DocumentEditor&)> step;
    PageChanges changes;
  };
  const auto on_page = [](std::size_t page, std::vector<std::string> ids) {
    return [page, ids](DocumentEditor& editor) {
      editor.set_current_page(page);
      editor.set_select_objects(ids);
    };
  };
  const Case cases[] = {
      {"Move", [&](DocumentEditor& e) { on_page(2, {"31"})(e); return e.adjust_selection(5, 5, 0, 0); },
       PageChanges::page(2)},
      {"Resize", [&](DocumentEditor& e) { on_page(0, {"14"})(e); return e.adjust_selection(0, 0, 5, 5); },
       PageChanges::page(0)},
      {"DeleteObjects", [&](DocumentEditor& e) { on_page(1, {"21"})(e); return e.delete_selection(); },
       PageChanges::page(1)},
      {"AddAnnotation", [](DocumentEditor& e) { return e.add_annotation(1, note("n1")); },
       PageChanges::page(1)},
      {"DeleteAnnotation", [](DocumentEditor& e) { return e.delete_annotation(2, "c1"); }, PageChanges::page(2)},
      {"AddPage", [](DocumentEditor& e) { return e.add_page(Page::make("new", 100, 100)); }, PageChanges::list()},
      {"DeletePage", [](DocumentEditor& e) { return e.delete_page(1); }, PageChanges::list()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(c.step(*editor_));
    EXPECT_EQ(editor_->take_changes(), c.changes) << "execute";
    EXPECT_TRUE(editor_->take_changes().empty()) << "taken once";
    ASSERT_TRUE(editor_->undo());
    EXPECT_EQ(editor_->take_changes(), c.changes) << "undo";
    ASSERT_TRUE(editor_->redo());
    EXPECT_EQ(editor_->take_changes(), c.changes) << "redo";
    ::testing::internal::GetCapturedStdout();
  }

  // A step that failed may have done part of its edit; nothing to undo
  // changed nothing.
  SetUp();
  EXPECT_FALSE(editor_->delete_annotation(2, "missing"));
  EXPECT_EQ(editor_->take_changes(), PageChanges::page(2));
  ASSERT_TRUE(editor_->undo());
  EXPECT_TRUE(editor_->take_changes().empty());

  // Several steps before a take add up; pages changed before a change of
  // the page list may be anywhere after it.
  ::testing::internal::CaptureStdout();
  on_page(0, {"12"})(*editor_);
  editor_->set_select_annotations({"a1"});
  ASSERT_TRUE(editor_->delete_selection());
  EXPECT_EQ(editor_->take_changes(), PageChanges::page(0)) << "objects and an annotation of one page";
  ASSERT_TRUE(editor_->add_annotation(2, note("n1")));
  ASSERT_TRUE(editor_->delete_page(0));
  ::testing::internal::GetCapturedStdout();
  const PageChanges both = editor_->take_changes();
  EXPECT_EQ(both, (PageChanges{.pages = {2}, .page_list = true}));
  EXPECT_TRUE(both.may_have_changed(0));
  EXPECT_TRUE(both.may_have_changed(1));
  EXPECT_FALSE(PageChanges::page(2).may_have_changed(1));
  EXPECT_FALSE(PageChanges::list().may_have_changed(1));
}

TEST_F(DocumentEditorTest, ExecutingDropsTheUndoneSteps) {
  ASSERT_TRUE(run("a"));
  ASSERT_TRUE(editor_->undo());
  ASSERT_TRUE(run("b"));
  EXPECT_FALSE(editor_->can_redo());
  log_.clear();
  EXPECT_EQ(undo_all(), 1);
  EXPECT_EQ(log_, std::vector<std::string>{"undo b"});
}

TEST_F(DocumentEditorTest, AFailedStepIsNotRecorded) {
  ASSERT_TRUE(run("a"));
  EXPECT_EQ(run("b", {.execute = true}), std::unexpected(EditError::InvalidOperation));
  // A real command refused by the document is not recorded either.
  EXPECT_EQ(editor_->delete_page(3), std::unexpected(EditError::PageNotFound));
  log_.clear();
  EXPECT_EQ(undo_all(), 1);
  EXPECT_EQ(log_, std::vector<std::string>{"undo a"});
}

TEST_F(DocumentEditorTest, AStepThatFailsToUndoOrRedoLeavesTheHistory) {
  ASSERT_TRUE(run("a", {.redo = true}));
  ASSERT_TRUE(run("b", {.undo = true}));
  EXPECT_EQ(editor_->undo(), std::unexpected(EditError::InvalidOperation));
  EXPECT_FALSE(editor_->can_redo());
  ASSERT_TRUE(editor_->undo());  // "a"
  EXPECT_EQ(editor_->redo(), std::unexpected(EditError::InvalidOperation));
  EXPECT_FALSE(editor_->can_redo());
  EXPECT_FALSE(editor_->can_undo());
}

TEST_F(DocumentEditorTest, ChangedSinceSavedFollowsTheHistoryPosition) {
  EXPECT_FALSE(editor_->is_changed_since_saved()) << "as opened";
  ASSERT_TRUE(run("a"));
  EXPECT_TRUE(editor_->is_changed_since_saved());
  ASSERT_TRUE(editor_->undo());
  EXPECT_FALSE(editor_->is_changed_since_saved()) << "undone back to the opened state";
  ASSERT_TRUE(editor_->redo());
  EXPECT_TRUE(editor_->is_changed_since_saved());

  editor_->mark_saved();
  EXPECT_FALSE(editor_->is_changed_since_saved());
  ASSERT_TRUE(editor_->undo());
  EXPECT_TRUE(editor_->is_changed_since_saved()) << "before the save";
  ASSERT_TRUE(editor_->redo());
  EXPECT_FALSE(editor_->is_changed_since_saved()) << "redone up to the save";
  // Selection and the current page are no edits.
  editor_->set_select_objects({"12"});
  editor_->set_current_page(1);
  EXPECT_FALSE(editor_->is_changed_since_saved());
}

TEST_F(DocumentEditorTest, TheSavedStateOutOfReachOfTheHistoryCountsAsChanged) {
  struct Case {
    const char* name;
    std::function<void()> steps;
  };
  const Case cases[] = {
      // Undone past the save, then a new step replaces the undone ones.
      {"ReplacedAfterUndo",
       [this] {
         ASSERT_TRUE(run("a"));
         editor_->mark_saved();
         ASSERT_TRUE(editor_->undo());
         ASSERT_TRUE(run("b"));
         ASSERT_TRUE(editor_->undo());
       }},
      // The opened state dropped off the bottom of a full history.
      {"DroppedBeyondTheLimit",
       [this] {
         for (std::size_t i = 0; i <= kMaxHistory; ++i) ASSERT_TRUE(run(std::to_string(i)));
         while (editor_->can_undo()) ASSERT_TRUE(editor_->undo());
       }},
      // Steps that failed may have done part of their edit.
      {"FailedStep", [this] { ASSERT_FALSE(run("a", {.execute = true})); }},
      {"FailedUndo",
       [this] {
         ASSERT_TRUE(run("a", {.undo = true}));
         ASSERT_FALSE(editor_->undo());
       }},
      {"FailedRedo",
       [this] {
         ASSERT_TRUE(run("a", {.redo = true}));
         ASSERT_TRUE(editor_->undo());
         ASSERT_FALSE(editor_->redo());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.steps();
    EXPECT_TRUE(editor_->is_changed_since_saved());
    editor_->mark_saved();
    EXPECT_FALSE(editor_->is_changed_since_saved()) << "a new mark makes the state reachable again";
  }
  // The saved state one step above a dropped step stays in reach.
  SetUp();
  ASSERT_TRUE(run("first"));
  editor_->mark_saved();
  for (std::size_t i = 0; i < kMaxHistory; ++i) ASSERT_TRUE(run(std::to_string(i)));
  for (std::size_t i = 0; i < kMaxHistory; ++i) ASSERT_TRUE(editor_->undo());
  EXPECT_FALSE(editor_->can_undo());
  EXPECT_FALSE(editor_->is_changed_since_saved());
}

TEST_F(DocumentEditorTest, SelectingObjectsWritesTheList) {
  ::testing::internal::CaptureStdout();
  editor_->set_select_objects({"11", "14"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "set_select_objects: [\"11\", \"14\"]\n");
  ::testing::internal::CaptureStdout();
  editor_->set_select_objects({});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "set_select_objects: []\n");
}

TEST_F(DocumentEditorTest, ChangingThePageClearsTheSelection) {
  editor_->set_select_objects({"11"});
  editor_->set_select_annotations({"a1"});
  editor_->set_current_page(2);
  EXPECT_EQ(editor_->current_page(), 2u);
  EXPECT_TRUE(editor_->selection().empty());
  editor_->set_select_annotations({"c1"});
  editor_->clear_selection();
  EXPECT_TRUE(editor_->selection().empty());
}

TEST_F(DocumentEditorTest, DeletingNothingWritesALineAndRecordsNothing) {
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(editor_->delete_selection());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No selection to delete.\n");
  EXPECT_FALSE(editor_->can_undo());
}

// The editor's lines go into the sink its document was loaded with.
TEST(DocumentEditorSinkTest, WritesIntoTheDocumentsSink) {
  std::ostringstream out;
  std::ostringstream err;
  auto document = document::LoadedDocument::load(testing::sample_package(), DiagnosticSink(out, err));
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  out.str({});
  ::testing::internal::CaptureStdout();
  editor.set_select_objects({"12"});
  ASSERT_TRUE(editor.delete_selection());
  ASSERT_TRUE(editor.delete_selection());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(out.str(),
            "set_select_objects: [\"12\"]\n"
            "删除对象：[\"12\"]\n"
            "删除对象：12\n"
            "No selection to delete.\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(DocumentEditorTest, DeletingTheSelectionTakesOneStepForObjectsAndOnePerAnnotation) {
  editor_->set_select_objects({"12", "14"});
  editor_->set_select_annotations({"a1", "a3"});
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(editor_->delete_selection());
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(editor_->selection().empty());
  const document::LoadedDocument& document = editor_->document();
  EXPECT_EQ(layer_object_ids(document, 0),
            (std::vector<std::vector<std::string>>{{"11", "16"}, {"15"}}));
  EXPECT_EQ(annotation_ids(document, 0), std::vector<std::string>{"a2"});
  EXPECT_EQ(undo_all(), 3);
  EXPECT_EQ(layer_object_ids(document, 0),
            (std::vector<std::vector<std::string>>{{"11", "12", "16"}, {"14", "15"}}));
  EXPECT_EQ(annotation_ids(document, 0), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(DocumentEditorTest, DeletingTheSelectionStopsAtTheFirstFailure) {
  editor_->set_select_objects({"12"});
  editor_->set_select_annotations({"a1", "missing", "a3"});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(editor_->delete_selection(), std::unexpected(EditError::InvalidOperation));
  ::testing::internal::GetCapturedStdout();
  // The steps before the failure stay done; the selection stays.
  EXPECT_EQ(annotation_ids(editor_->document(), 0), (std::vector<std::string>{"a2", "a3"}));
  EXPECT_EQ(editor_->selection().selected_annotation_ids.size(), 3u);
  EXPECT_EQ(undo_all(), 2);
}

TEST_F(DocumentEditorTest, SelectionEditsOnAPagePastTheLastFail) {
  editor_->set_current_page(7);
  editor_->set_select_objects({"12"});
  EXPECT_EQ(editor_->delete_selection(), std::unexpected(EditError::PageNotFound));
  EXPECT_EQ(editor_->adjust_selection(1, 1, 0, 0), std::unexpected(EditError::PageNotFound));
  EXPECT_FALSE(editor_->can_undo());
}

TEST_F(DocumentEditorTest, AdjustingMovesOnlySelectedObjects) {
  editor_->set_select_annotations({"a1"});
  EXPECT_TRUE(editor_->adjust_selection(5, 5, 0, 0));
  EXPECT_FALSE(editor_->can_undo());
  EXPECT_EQ(annotation_ids(editor_->document(), 0), (std::vector<std::string>{"a1", "a2", "a3"}));

  editor_->set_select_objects({"12"});
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(editor_->adjust_selection(5, -3, 0, 0));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "移动对象 12 到 Boundary { x: 15.0, y: 37.0, width: 50.0, height: 20.0 }\n");
  EXPECT_EQ(editor_->selection().selected_object_ids, std::vector<std::string>{"12"});
  EXPECT_TRUE(editor_->can_undo());
}

TEST_F(DocumentEditorTest, PageAnnotationsAreCopiesAndEmptyWithoutAList) {
  const PageAnnotation first = editor_->get_page_annotations(0);
  ASSERT_EQ(first.annotations.size(), 3u);
  EXPECT_EQ(first.annotations[1].id, "a2");
  EXPECT_TRUE(editor_->get_page_annotations(1).annotations.empty());
  EXPECT_EQ(editor_->get_page_annotations(2).annotations.size(), 1u);
  EXPECT_TRUE(editor_->get_page_annotations(3).annotations.empty());
}

// A save without changes writes the package unchanged, OFD.xml (and its
// ModDate) included; a save after a change stamps ModDate.
TEST(DocumentEditorSaveTest, StampsModDateOnlyWhenTheDocumentChanged) {
  auto document = load_sample();
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  const auto save = [&] {
    std::ostringstream out;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(editor.save(out));
    ::testing::internal::GetCapturedStdout();
    const std::string bytes = out.str();
    auto archive = document::PackageArchive::open(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(archive);
    auto ofd = archive->get_bytes("OFD.xml");
    return ofd ? std::string((*ofd)->begin(), (*ofd)->end()) : std::string();
  };
  const auto mod_date = [&] {
    return editor.document().ofd_document().doc_body.doc_info.mod_date.value_or("");
  };
  std::string source_ofd;
  for (const auto& [name, text] : testing::sample_entries(Annotations::Indexed)) {
    if (name == "OFD.xml") source_ofd = text;
  }

  EXPECT_EQ(save(), source_ofd);
  EXPECT_EQ(mod_date(), "2024-03-02");

  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(editor.delete_page(2));
  ASSERT_TRUE(editor.undo());
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(save(), source_ofd);  // undone back to the opened state

  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(editor.redo());
  ::testing::internal::GetCapturedStdout();
  const std::string changed = save();
  EXPECT_NE(mod_date(), "2024-03-02");
  EXPECT_NE(changed.find("<ofd:ModDate>" + mod_date() + "</ofd:ModDate>"), std::string::npos);
  editor.mark_saved();
  const std::string stamp = mod_date();
  EXPECT_EQ(save(), changed);  // saved again without a change: the same stamp
  EXPECT_EQ(mod_date(), stamp);
}

}  // namespace
}  // namespace tessaly::editor
