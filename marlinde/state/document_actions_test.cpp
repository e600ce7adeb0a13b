// The history, page, save, zoom and view actions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/file_replacement.h"
#include "marlinde/state/render_page.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/loaded_document.h"
#include "webui/hooks.h"

namespace marlinde::state {
namespace {

using testing::capture;
using testing::lines_starting_with;
using testing::make_package;
using testing::PageSpec;
using testing::read_bytes;
using testing::TempDir;
using testing::TestApp;
using testing::write_file;

// Counts the renders of a component that reads the document.
struct Reader {
  int renders = 0;
  webui::testing::Body body = [this](webui::Scope& cx) {
    (void)webui::use_context<AppState>(cx).document.read()->page_count;
    ++renders;
    return webui::el("p");
  };
};

class DocumentActions : public ::testing::Test {
 protected:
  // Loads three pages, each with a path of its own (so each page's SVG
  // differs), titled "Untitled".
  void SetUp() override {
    ASSERT_TRUE(t.load(make_package({.title = std::nullopt,
                                     .pages = {PageSpec{.content = testing::paths_layer({"a"})},
                                               PageSpec{.content = testing::paths_layer({"b", "b2"})},
                                               PageSpec{.content = testing::paths_layer({"c", "c2", "c3"})}}})));
    loaded = t.app().document.get().pages;
  }

  // Runs `action` with its diagnostics dropped, then settles.
  template <class F>
  void quietly(F action) {
    capture(action);
    t.settle();
  }

  DocumentState state() const { return t.app().document.get(); }
  tessaly::editor::DocumentEditor& editor() const { return t.editor()->editor; }

  Reader reader;
  TestApp t{[this] { return webui::testing::staged<1>(reader.body); }};
  std::vector<PageView> loaded;  // the views of the three pages as loaded
};

TEST(DocumentActionsWithoutADocument, ReportOrDoNothing) {
  TempDir dir;
  Reader reader;
  TestApp t([&] { return webui::testing::staged<1>(reader.body); });
  const AppState& app = t.app();
  EXPECT_EQ(app.undo().error(), "No editor available");
  EXPECT_EQ(app.redo().error(), "No editor available");
  EXPECT_FALSE(app.can_undo());
  EXPECT_FALSE(app.can_redo());
  app.add_page();
  app.delete_page(0);
  app.go_to_page(1);
  EXPECT_EQ(app.document.get(), DocumentState{});
  const auto saved = capture([&] { EXPECT_EQ(app.save_to(dir / "x.ofd").error(), "No editor available"); });
  EXPECT_EQ(saved.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(app.has_unsaved_changes());
}

TEST_F(DocumentActions, UndoAndRedoFollowTheHistory) {
  EXPECT_FALSE(t.app().can_undo());
  // Nothing to undo is a success that changes nothing.
  const int renders = reader.renders;
  ASSERT_TRUE(t.app().undo());
  t.settle();
  EXPECT_EQ(reader.renders, renders);
  EXPECT_FALSE(state().is_modified);

  // `is_modified` says whether the document differs from the opened one.
  quietly([&] { t.app().add_page(); });
  EXPECT_TRUE(state().is_modified);
  EXPECT_TRUE(t.app().can_undo());
  EXPECT_FALSE(t.app().can_redo());
  ASSERT_TRUE(t.app().undo());
  EXPECT_FALSE(state().is_modified) << "back as opened";
  EXPECT_FALSE(t.app().can_undo());
  EXPECT_TRUE(t.app().can_redo());
  ASSERT_TRUE(t.app().redo());
  EXPECT_TRUE(state().is_modified);
  EXPECT_TRUE(t.app().can_undo());
  EXPECT_FALSE(t.app().can_redo());
}

TEST_F(DocumentActions, AddPageAppendsAnUnrenderedView) {
  t.app().go_to_page(1);
  capture([&] { t.app().add_page(); });
  const DocumentState after = state();
  ASSERT_EQ(after.pages.size(), 4u);
  EXPECT_EQ(after.page_count, 4u);
  EXPECT_EQ(after.current_page, 1u);
  EXPECT_TRUE(after.is_modified);
  EXPECT_EQ(std::vector<PageView>(after.pages.begin(), after.pages.begin() + 3), loaded);
  EXPECT_FALSE(after.pages[3].svg);
  const tessaly::Page* page = editor().document().page_at(3);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->id, "OFD_Untitled_PAGE_3");
  ASSERT_TRUE(page->area);
  EXPECT_EQ(page->area->boundary, "0 0 210 297");
  EXPECT_EQ(editor().current_page(), 1u);
  // Near the shown page, it is rendered as the app settles.
  quietly([] {});
  EXPECT_TRUE(state().pages[3].svg);
}

TEST_F(DocumentActions, GoToPageMovesTheEditorAlong) {
  // The page shown again keeps its selection.
  t.app().select_object("b", false);
  t.app().select_annotation("n", false);
  t.app().go_to_page(0);
  EXPECT_EQ(t.app().ui.get().selected_object_ids, std::vector<std::string>{"b"});
  EXPECT_FALSE(editor().selection().empty());

  // Another page: ids recur from page to page, so both selections go.
  t.app().go_to_page(1);
  EXPECT_EQ(state().current_page, 1u);
  EXPECT_EQ(editor().current_page(), 1u);
  EXPECT_TRUE(editor().selection().empty());
  EXPECT_TRUE(t.app().ui.get().selected_object_ids.empty());
  EXPECT_TRUE(t.app().ui.get().selected_annotation_ids.empty());

  // Past the pages: neither the view nor the editor moves, so edits keep
  // acting on the page shown.
  t.app().go_to_page(5);
  EXPECT_EQ(state().current_page, 1u);
  EXPECT_EQ(editor().current_page(), 1u);
}

TEST_F(DocumentActions, DeletingTheCurrentLastPageMovesBothBack) {
  t.app().go_to_page(2);
  quietly([&] { t.app().delete_page(2); });
  DocumentState after = state();
  EXPECT_EQ(after.pages, std::vector<PageView>(loaded.begin(), loaded.begin() + 2));
  EXPECT_EQ(after.page_count, 2u);
  EXPECT_EQ(after.current_page, 1u);
  EXPECT_TRUE(after.is_modified);
  EXPECT_EQ(editor().current_page(), 1u);  // edits act on the page shown, not past the end

  quietly([&] { t.app().delete_page(0); });
  quietly([&] { t.app().delete_page(0); });
  after = state();
  EXPECT_TRUE(after.pages.empty());
  EXPECT_EQ(after.page_count, 0u);
  EXPECT_EQ(after.current_page, 0u);
  EXPECT_EQ(editor().document().page_count(), 0u);
}

TEST_F(DocumentActions, TheSelectionGoesWhenTheShownPageChanges) {
  // Each row selects on the page shown, then changes the document; the ids
  // of the page that was shown must not survive onto another page, in the
  // selected ids or in the editor.
  struct Row {
    const char* name;
    std::size_t shown;
    std::function<void(const AppState&)> action;
    bool cleared;
  };
  const std::vector<Row> rows = {
      {"deleting the shown page", 1, [](const AppState& app) { app.delete_page(1); }, true},
      {"deleting the shown last page", 2, [](const AppState& app) { app.delete_page(2); }, true},
      {"deleting a page before it", 2, [](const AppState& app) { app.delete_page(0); }, false},
      {"deleting a page after it", 0, [](const AppState& app) { app.delete_page(2); }, false},
      {"adding a page", 1, [](const AppState& app) { app.add_page(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestApp fresh;
    ASSERT_TRUE(fresh.load(make_package({.pages = {PageSpec{.content = testing::paths_layer({"a"})},
                                                   PageSpec{.content = testing::paths_layer({"a"})},
                                                   PageSpec{.content = testing::paths_layer({"a"})}}})));
    fresh.app().go_to_page(row.shown);
    capture([&] { fresh.app().select_object("a", false); });
    capture([&] { row.action(fresh.app()); });
    fresh.settle();
    EXPECT_EQ(fresh.app().ui.get().selected_object_ids.empty(), row.cleared);
    EXPECT_EQ(fresh.editor()->editor.selection().empty(), row.cleared);
  }
}

TEST_F(DocumentActions, DeletingPastThePagesDoesNotEvenWrite) {
  const int renders = reader.renders;
  t.app().delete_page(3);
  t.settle();
  EXPECT_EQ(reader.renders, renders);
  EXPECT_EQ(state().pages, loaded);
  EXPECT_FALSE(state().is_modified);
}

TEST_F(DocumentActions, ThePageListFollowsUndoAndRedo) {
  // Undo of an added page takes its view away again; redo brings one back.
  quietly([&] { t.app().add_page(); });
  ASSERT_TRUE(t.app().undo());
  EXPECT_EQ(state().pages, loaded);
  EXPECT_EQ(state().page_count, 3u);
  ASSERT_TRUE(t.app().redo());
  EXPECT_EQ(state().page_count, 4u);
  ASSERT_EQ(state().pages.size(), 4u);
  EXPECT_FALSE(state().pages[3].svg);
  ASSERT_TRUE(t.app().undo());

  // Undo of a deleted page puts it back where it was; the kept pages keep
  // their views, the page that came back waits for its render.
  quietly([&] { t.app().delete_page(0); });
  EXPECT_EQ(state().pages, std::vector<PageView>(loaded.begin() + 1, loaded.end()));
  ASSERT_TRUE(t.app().undo());
  DocumentState after = state();
  ASSERT_EQ(after.pages.size(), 3u);
  EXPECT_EQ(after.page_count, 3u);
  EXPECT_FALSE(after.pages[0].svg);
  EXPECT_EQ(after.pages[1], loaded[1]);
  EXPECT_EQ(after.pages[2], loaded[2]);
  quietly([] {});  // the page queue renders it
  EXPECT_EQ(state().pages, loaded);

  // Undo of the deletion of the current last page: the current page had
  // moved back and stays there.
  t.app().go_to_page(2);
  quietly([&] { t.app().delete_page(2); });
  ASSERT_TRUE(t.app().undo());
  after = state();
  EXPECT_EQ(after.page_count, 3u);
  EXPECT_EQ(after.current_page, 1u);
  EXPECT_EQ(editor().current_page(), 1u);
}

TEST_F(DocumentActions, RedoOfADeletionKeepsTheCurrentPageInside) {
  t.app().go_to_page(2);
  quietly([&] { t.app().delete_page(0); });  // two pages left: the current page moves back
  EXPECT_EQ(state().current_page, 1u);
  ASSERT_TRUE(t.app().undo());
  t.app().go_to_page(2);
  ASSERT_TRUE(t.app().redo());
  EXPECT_EQ(state().page_count, 2u);
  EXPECT_EQ(state().current_page, 1u);
  EXPECT_EQ(editor().current_page(), 1u);
}

// ---- saving -----------------------------------------------------------------

// The save's own lines of `text` (the library writes its own too).
std::string save_lines(const std::string& text) {
  return lines_starting_with(text, {"Saving to ", "Document saved successfully. "});
}

TEST_F(DocumentActions, SaveWritesAPackageThatOpensAgain) {
  TempDir dir;
  const auto target = dir / "out.ofd";
  ActionResult saved;
  const auto output = capture([&] { saved = t.app().save_to(target); });
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(save_lines(output.out),
            "Saving to " + target.native() + "\nDocument saved successfully. " + target.native() + "\n");
  auto reopened = tessaly::document::LoadedDocument::load(read_bytes(target));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->page_count(), 3u);
  EXPECT_EQ(state().pages, loaded);
  EXPECT_FALSE(state().is_modified);
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.path()), {}),
            std::vector<std::filesystem::path>{target});

  // A change, then a save: the document is the saved one again.
  quietly([&] { t.app().add_page(); });
  EXPECT_TRUE(state().is_modified);
  capture([&] { ASSERT_TRUE(t.app().save_to(target)); });
  EXPECT_FALSE(state().is_modified);
}

TEST_F(DocumentActions, SaveReplacesAnExistingFileKeepingItsPermissionsAndOwner) {
  TempDir dir;
  const auto target = dir / "out.ofd";
  write_file(target, {'o', 'l', 'd'});
  // Another owner where the test may give one (as root); the user's own
  // group otherwise, which stays as it is.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 4321 : ::geteuid();
  const gid_t group = root ? 4322 : ::getegid();
  ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
  capture([&] { ASSERT_TRUE(t.app().save_to(target)); });
  EXPECT_TRUE(tessaly::document::LoadedDocument::load(read_bytes(target)));
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 02640u) << "the set-group-id bit survives the change of owner";
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
}

TEST_F(DocumentActions, ASaveThatRunsOutOfSpaceLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  const auto target = dir / "out.ofd";
  write_file(target, {'o', 'l', 'd'});
  // A file size limit stands in for a full disk: the write fails part-way
  // (EFBIG, with the signal it would send ignored).
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ActionResult saved;
  capture([&] { saved = t.app().save_to(target); });
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(saved.error(), "I/O error: File too large");
  EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.path()), {}),
            std::vector<std::filesystem::path>{target});
  EXPECT_FALSE(t.app().has_unsaved_changes()) << "nothing was edited";
}

TEST_F(DocumentActions, UnsavedChangesFollowEditUndoRedoAndSave) {
  TempDir dir;
  EXPECT_FALSE(t.app().has_unsaved_changes()) << "as opened";
  quietly([&] { t.app().add_page(); });
  EXPECT_TRUE(t.app().has_unsaved_changes());
  quietly([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_FALSE(t.app().has_unsaved_changes()) << "undone back to the opened state";
  quietly([&] { ASSERT_TRUE(t.app().redo()); });
  EXPECT_TRUE(t.app().has_unsaved_changes());

  // A failed save changes nothing; a save that goes through is the new mark.
  capture([&] { EXPECT_FALSE(t.app().save_to(dir / "missing" / "out.ofd")); });
  EXPECT_TRUE(t.app().has_unsaved_changes());
  capture([&] { ASSERT_TRUE(t.app().save_to(dir / "out.ofd")); });
  EXPECT_FALSE(t.app().has_unsaved_changes());
  quietly([&] { t.app().delete_page(0); });
  EXPECT_TRUE(t.app().has_unsaved_changes());
  quietly([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_FALSE(t.app().has_unsaved_changes()) << "undone back to the saved state";
  quietly([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_TRUE(t.app().has_unsaved_changes()) << "before the save";

  // A new document starts unchanged.
  ASSERT_TRUE(t.load(make_package({})));
  EXPECT_FALSE(t.app().has_unsaved_changes());
}

TEST_F(DocumentActions, SaveKeepsTheNativePathAndLinks) {
  TempDir dir;
  // A name that is not UTF-8 (GBK) is written under exactly its bytes.
  const std::filesystem::path gbk = dir.path() / std::string("\xB1\xA8\xB8\xE6.ofd");
  capture([&] { ASSERT_TRUE(t.app().save_to(gbk)); });
  EXPECT_TRUE(std::filesystem::is_regular_file(gbk));

  // Saving through a link replaces the file it points to; the link stays.
  const auto real = dir / "real.ofd";
  const auto link = dir / "link.ofd";
  write_file(real, {'o', 'l', 'd'});
  std::filesystem::create_symlink(real, link);
  capture([&] { ASSERT_TRUE(t.app().save_to(link)); });
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(tessaly::document::LoadedDocument::load(read_bytes(real)));
}

TEST_F(DocumentActions, AFailedSaveLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  // No such folder: nothing is created, nothing printed.
  const auto nowhere = dir / "missing" / "out.ofd";
  ActionResult saved;
  auto output = capture([&] { saved = t.app().save_to(nowhere); });
  EXPECT_EQ(saved.error(), "I/O error: No such file or directory");
  EXPECT_EQ(save_lines(output.out), "");

  // A folder where the file should go: the package is written, then cannot
  // take the folder's place; the folder stays, the written file goes.
  const auto folder = dir / "taken.ofd";
  std::filesystem::create_directory(folder);
  write_file(folder / "inside", {'x'});
  output = capture([&] { saved = t.app().save_to(folder); });
  EXPECT_EQ(saved.error(), "I/O error: Is a directory");
  EXPECT_EQ(save_lines(output.out), "Saving to " + folder.native() + "\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "inside"));
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.path()), {}),
            std::vector<std::filesystem::path>{folder});
}

TEST(FileReplacement, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  const auto target = dir / "doc.ofd";
  write_file(target, {'o', 'l', 'd'});
  std::filesystem::path temporary;
  {
    auto replacement = FileReplacement::begin(target);
    ASSERT_TRUE(replacement) << replacement.error();
    temporary = replacement->temporary_path();
    EXPECT_EQ(temporary.parent_path(), dir.path());
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }  // given up
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

  auto replacement = FileReplacement::begin(target);
  ASSERT_TRUE(replacement);
  ASSERT_TRUE(replacement->commit("new"));
  EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_FALSE(std::filesystem::exists(replacement->temporary_path()));

  // A name as long as the file system allows still has room for the new
  // file's name beside it.
  const auto long_name = dir / (std::string(251, 'n') + ".ofd");
  auto long_replacement = FileReplacement::begin(long_name);
  ASSERT_TRUE(long_replacement) << long_replacement.error();
  ASSERT_TRUE(long_replacement->commit("long"));
  EXPECT_EQ(read_bytes(long_name).size(), 4u);
}

// ---- zoom and view ----------------------------------------------------------

TEST(ViewActions, ZoomStaysWithin25And400) {
  struct Row {
    double from;
    void (AppState::*action)() const;
    double to;
  };
  const Row rows[] = {
      {80, &AppState::zoom_in, 105},  {390, &AppState::zoom_in, 400}, {400, &AppState::zoom_in, 400},
      {30, &AppState::zoom_out, 25},  {25, &AppState::zoom_out, 25},  {100, &AppState::zoom_out, 75},
      {400, &AppState::reset_zoom, 100},
  };
  TestApp t;
  for (const Row& row : rows) {
    t.app().view.write()->zoom = row.from;
    (t.app().*row.action)();
    EXPECT_EQ(t.app().ui.get().zoom, row.to) << "from " << row.from;
  }
}

TEST(ViewActions, SwitchesAndCopiesOfTheState) {
  TestApp t;
  const AppState app = t.app();  // a copy reaches the same signals
  EXPECT_EQ(app, t.app());
  app.toggle_theme();
  EXPECT_EQ(t.app().ui.get().theme, 0);  // the start value 2 looks light too
  app.toggle_theme();
  EXPECT_EQ(t.app().ui.get().theme, 1);
  app.toggle_theme();
  EXPECT_EQ(t.app().ui.get().theme, 0);

  app.toggle_sidebar();
  app.toggle_annotation_panel();
  EXPECT_FALSE(t.app().ui.get().show_sidebar);
  EXPECT_FALSE(t.app().ui.get().show_annotation_panel);
  app.toggle_sidebar();
  EXPECT_TRUE(t.app().ui.get().show_sidebar);

  app.set_view_mode(2);
  app.set_tool(6);
  EXPECT_EQ(t.app().ui.get().view_mode, 2);
  EXPECT_EQ(t.app().edit.get().tool, 6);
}

}  // namespace
}  // namespace marlinde::state
