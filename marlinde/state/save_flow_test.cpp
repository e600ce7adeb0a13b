// Saving as the user does it, the notices that say how it went, and the
// question about unsaved changes before a document is closed or replaced.
#include "marlinde/state/save_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/state/test_support.h"
#include "marlinde/state/unsaved_changes.h"
#include "tessaly/document/loaded_document.h"

namespace marlinde::state {
namespace {

using testing::capture;
using testing::FakePlatform;
using testing::make_package;
using testing::read_bytes;
using testing::TempDir;
using testing::TestApp;
using testing::write_file;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

class SaveFlow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.load(make_package({.title = "Report", .pages = {{}, {}}}))); }

  // Runs the save flow to its end; whether it said it saved, and what it
  // printed.
  std::pair<std::optional<bool>, testing::Output> save() {
    auto saved = std::make_shared<std::optional<bool>>();
    auto [future, completer] = webui::make_future<bool>();
    const auto output = capture([&] {
      t.spawner().spawn(save_flow(t.app(), platform, completer));
      t.spawner().spawn(wait_for(std::move(future), saved));
      t.settle();
    });
    return {*saved, output};
  }

  static webui::Task wait_for(webui::Future<bool> future, std::shared_ptr<std::optional<bool>> into) {
    *into = co_await future;
  }

  void edit() {
    capture([&] {
      t.app().add_page();
      t.settle();
    });
  }

  std::optional<Notice> notice() const { return t.app().ui.get().notice; }

  TempDir dir;
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
  TestApp t;
};

TEST(WithOfdExtension, AddsItOnlyToANameWithout) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/report", "/d/report.ofd"},   {"/d/report.ofd", "/d/report.ofd"}, {"/d/report.OFD", "/d/report.OFD"},
      {"/d/report.pdf", "/d/report.pdf"}, {"/d/.ofd", "/d/.ofd.ofd"},       {"/d.x/report", "/d.x/report.ofd"},
      {"report", "report.ofd"},
  };
  for (const auto& [chosen, saved] : cases) EXPECT_EQ(with_ofd_extension(chosen), saved) << chosen;
}

TEST(SaveSuggestion, BesideTheOpenedFileUnderItsNameElseTheTitle) {
  EXPECT_EQ(save_suggestion("/home/u/invoices/fapiao 7.ofd", "Report"),
            (SaveSuggestion{.folder = "/home/u/invoices", .name = "fapiao 7.ofd"}));
  EXPECT_EQ(save_suggestion("", "Report"), (SaveSuggestion{.name = "Report.ofd"}));
  EXPECT_EQ(save_suggestion("", ""), (SaveSuggestion{.name = ".ofd"}));
}

// The dialog starts where the document came from, with its file's name,
// whatever the document's title.
TEST_F(SaveFlow, TheDialogStartsBesideTheOpenedFile) {
  const std::filesystem::path opened = dir / "invoice-0042.ofd";
  capture([&] {
    ASSERT_TRUE(t.app().load_document(make_package({.title = "Report", .pages = {{}}}), opened));
    t.settle();
  });
  platform->save_answer.reset();
  EXPECT_EQ(save().first, false);
  EXPECT_EQ(platform->suggested_names, std::vector<std::string>{"invoice-0042.ofd"});
  EXPECT_EQ(platform->suggested_folders, std::vector<std::filesystem::path>{dir.path()});
  // Its file-type filter is named in the user's language.
  t.app().language.set("en");
  EXPECT_EQ(save().first, false);
  EXPECT_EQ(platform->suggested_filters, (std::vector<std::string>{"OFD 文件", "OFD Files"}));
}

TEST_F(SaveFlow, ASaveSaysSoBrieflyInTheMessageArea) {
  t.app().show_notice({.kind = NoticeKind::Error, .key = "load_failed", .detail = "earlier"});
  platform->save_answer = dir / "out.ofd";
  const auto [saved, output] = save();
  EXPECT_EQ(saved, true);
  EXPECT_EQ(platform->suggested_names, std::vector<std::string>{"Report.ofd"});
  EXPECT_NE(output.out.find("保存成功: " + (dir / "out.ofd").string() + "\n"), std::string::npos) << output.out;
  EXPECT_EQ(notice(), (Notice{.kind = NoticeKind::Success, .key = "save_success", .detail = "out.ofd"}));
  EXPECT_TRUE(tessaly::document::LoadedDocument::load(read_bytes(dir / "out.ofd")));
}

TEST_F(SaveFlow, AFailedSaveSaysWhyInTheMessageArea) {
  platform->save_answer = dir / "missing" / "out.ofd";
  const auto [saved, output] = save();
  EXPECT_EQ(saved, false);
  EXPECT_EQ(output.err, "保存失败: I/O error: No such file or directory\n");
  EXPECT_EQ(notice(), (Notice{.kind = NoticeKind::Error,
                              .key = "save_failed",
                              .detail = "out.ofd: I/O error: No such file or directory"}));
}

// Without a document nothing can be saved: the window says so in the
// user's language, about no file; the line on stderr stays as it was.
TEST_F(SaveFlow, WithoutADocumentTheNoticeSaysSoInTheUsersLanguage) {
  TestApp empty;
  platform->save_answer = dir / "out.ofd";
  const auto output = capture([&] {
    empty.spawner().spawn(save_flow(empty.app(), platform));
    empty.settle();
  });
  EXPECT_EQ(output.err, "保存失败: No editor available\n");
  const Notice expected{.kind = NoticeKind::Error, .key = "save_failed", .reason = lang::Message{.key = "no_document"}};
  EXPECT_EQ(empty.app().ui.get().notice, expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.ofd"));
}

TEST_F(SaveFlow, ACancelledDialogSavesNothingAndClearsTheOldNotice) {
  t.app().show_notice({.kind = NoticeKind::Error, .key = "save_failed", .detail = "earlier"});
  const auto [saved, output] = save();
  EXPECT_EQ(saved, false);
  EXPECT_EQ(output.out + output.err, "");
  EXPECT_EQ(notice(), std::nullopt) << "the next save is the next action";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SaveFlow, ANameWithoutExtensionGetsOfdAndAnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  platform->save_answer = dir / "report";  // typed without extension
  const auto [first, first_output] = save();
  EXPECT_EQ(first, true);
  EXPECT_TRUE(std::filesystem::exists(dir / "report.ofd"));
  EXPECT_FALSE(std::filesystem::exists(dir / "report"));
  EXPECT_TRUE(platform->questions.empty()) << "nothing was there to replace";

  // "report.ofd" is there now: the dialog showed "report", so the flow asks.
  write_file(dir / "report.ofd", kOld);
  platform->answers = {1};  // cancel
  const auto [kept, kept_output] = save();
  EXPECT_EQ(kept, false);
  ASSERT_EQ(platform->questions.size(), 1u);
  EXPECT_EQ(platform->questions[0], (Question{.message = "文件已存在，是否替换？",
                                              .detail = (dir / "report.ofd").string(),
                                              .answers = {"替换", "取消"},
                                              .cancel_answer = 1}));
  EXPECT_EQ(read_bytes(dir / "report.ofd"), kOld);
  EXPECT_EQ(kept_output.out + kept_output.err, "");

  platform->answers = {0};  // replace
  const auto [replaced, replaced_output] = save();
  EXPECT_EQ(replaced, true);
  EXPECT_TRUE(tessaly::document::LoadedDocument::load(read_bytes(dir / "report.ofd")));

  // A name with its extension was asked about by the dialog itself.
  write_file(dir / "again.ofd", kOld);
  platform->save_answer = dir / "again.ofd";
  const auto [again, again_output] = save();
  EXPECT_EQ(again, true);
  EXPECT_EQ(platform->questions.size(), 2u);
}

// ---- unsaved changes --------------------------------------------------------

class UnsavedChanges : public SaveFlow {
 protected:
  // Asks as opening another document does; whether to go on.
  std::optional<bool> ask() {
    auto go_on = std::make_shared<std::optional<bool>>();
    capture([&] {
      t.spawner().spawn(wait_for(ask_to_save_changes(t.app(), platform, t.spawner()), go_on));
      t.settle();
    });
    return *go_on;
  }
};

TEST_F(UnsavedChanges, NothingIsAskedWithoutChanges) {
  EXPECT_EQ(ask(), true);
  edit();
  capture([&] {
    ASSERT_TRUE(t.app().undo());
    t.settle();
  });
  EXPECT_EQ(ask(), true) << "undone back to the opened state";
  EXPECT_TRUE(platform->questions.empty());
}

TEST_F(UnsavedChanges, TheQuestionInBothLanguages) {
  edit();
  EXPECT_EQ(unsaved_changes_question(t.app()),
            (Question{.message = "文档有未保存的修改，是否保存？",
                      .detail = "如果不保存，修改将会丢失。",
                      .answers = {"保存", "不保存", "取消"},
                      .cancel_answer = kKeepEditing}));
  t.app().language.set("en");
  EXPECT_EQ(unsaved_changes_question(t.app()),
            (Question{.message = "The document has unsaved changes. Save them?",
                      .detail = "If you don't save, your changes will be lost.",
                      .answers = {"Save", "Don't Save", "Cancel"},
                      .cancel_answer = kKeepEditing}));
}

TEST_F(UnsavedChanges, EachAnswer) {
  struct Case {
    const char* name;
    std::size_t answer;
    std::optional<std::filesystem::path> save_to;
    bool go_on;
    bool still_unsaved;
  };
  const Case cases[] = {
      {"Cancel", kKeepEditing, std::nullopt, false, true},
      {"Discard", kDiscardChanges, std::nullopt, true, true},
      {"Save", kSaveChanges, dir / "saved.ofd", true, false},
      {"SaveButTheDialogIsCancelled", kSaveChanges, std::nullopt, false, true},
      {"SaveButItFails", kSaveChanges, dir / "missing" / "saved.ofd", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.load(make_package({.title = "Report", .pages = {{}, {}}})));
    edit();
    platform->answers = {c.answer};
    platform->save_answer = c.save_to;
    const std::size_t asked = platform->questions.size();
    EXPECT_EQ(ask(), c.go_on);
    EXPECT_EQ(platform->questions.size(), asked + 1);
    EXPECT_EQ(t.app().has_unsaved_changes(), c.still_unsaved);
  }
  EXPECT_EQ(tessaly::document::LoadedDocument::load(read_bytes(dir / "saved.ofd"))->page_count(), 3u);
}

TEST_F(UnsavedChanges, TheWindowClosesAtOnceOrAfterTheAnswer) {
  const std::function<bool()> guard = close_guard(t.app(), platform, t.spawner());
  EXPECT_TRUE(guard()) << "nothing unsaved";

  edit();
  platform->answers = {kKeepEditing};
  capture([&] {
    EXPECT_FALSE(guard());
    EXPECT_FALSE(guard()) << "asking already";
    t.settle();
  });
  EXPECT_EQ(platform->questions.size(), 1u) << "one question for both requests";
  EXPECT_EQ(platform->windows_closed, 0);

  platform->answers = {kDiscardChanges};
  capture([&] {
    EXPECT_FALSE(guard());
    t.settle();
  });
  EXPECT_EQ(platform->questions.size(), 2u);
  EXPECT_EQ(platform->windows_closed, 1);
}

}  // namespace
}  // namespace marlinde::state
