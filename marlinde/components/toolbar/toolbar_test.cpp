#include "marlinde/components/toolbar/toolbar.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "marlinde/state/unsaved_changes.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "webui/component.h"

namespace marlinde::toolbar {
namespace {

using marlinde::testing::ComponentHarness;
using marlinde::testing::kSamplePath;
using state::testing::capture;
using state::testing::make_package;
using state::testing::paths_layer;
using webui::testing::DomNode;

webui::Node toolbar() { return webui::component(Toolbar); }

// The toolbar button whose icon is `icon`.
const DomNode* button_with_icon(ComponentHarness& t, const std::string& icon) {
  const DomNode* span = t.h().find({.tag = "span", .text = icon});
  return span == nullptr ? nullptr : span->parent;
}

void click_icon(ComponentHarness& t, const std::string& icon) {
  const DomNode* button = button_with_icon(t, icon);
  ASSERT_NE(button, nullptr) << icon;
  capture([&] { t.h().fire(*button, "click"); });
}

bool disabled(ComponentHarness& t, const std::string& icon) {
  return button_with_icon(t, icon)->attribute("disabled").has_value();
}

TEST(Toolbar, OpensTheCommandLineDocumentOnceAndOnlyIt) {
  ComponentHarness t(toolbar, {"marlinde", kSamplePath, "second.ofd"});
  EXPECT_EQ(t.platform().reads, std::vector<std::filesystem::path>{kSamplePath});
  EXPECT_EQ(t.app().document.get().title, "Marlinde sample");
  ASSERT_EQ(t.app().document.get().page_count, 2u);

  // Edits made after the start stay: nothing loads the file again.
  t.app().add_page();
  t.click({.cls = "toolbar-tab-button", .text = "视图"});
  click_icon(t, "+");
  t.click({.cls = "toolbar-tab-button", .text = "开始"});
  EXPECT_EQ(t.platform().reads.size(), 1u);
  EXPECT_EQ(t.app().document.get().page_count, 3u);
}

TEST(Toolbar, WithoutAnArgumentOpensNothing) {
  ComponentHarness t(toolbar);
  EXPECT_TRUE(t.platform().reads.empty());
  EXPECT_FALSE(t.app().document.get().editor);
  EXPECT_TRUE(disabled(t, "\u21A9\uFE0F")) << "undo";
  EXPECT_TRUE(disabled(t, "\u21AA\uFE0F")) << "redo";
}

TEST(Toolbar, TheFileInputLoadsTheChosenFileAndReportsEveryFailure) {
  ComponentHarness t(toolbar);
  const auto& input = t.h().get({.tag = "input"});
  EXPECT_EQ(input.attribute("type"), "file");
  EXPECT_EQ(input.attribute("accept"), ".ofd");

  t.fire({.tag = "input"}, "change", {.files = {}});
  EXPECT_TRUE(t.platform().reads.empty());

  t.fire({.tag = "input"}, "change", {.files = {kSamplePath}});
  EXPECT_EQ(t.app().document.get().page_count, 2u);
  EXPECT_EQ(t.app().ui.get().zoom, 100);

  // A file that cannot be read, then one that is no package: the sample
  // stays, and the message area says which file and why.
  t.platform().read_errors["/gone.ofd"] = "No such file or directory";
  const auto unread = capture([&] { t.h().fire(input, "change", {.files = {"/gone.ofd"}}); });
  EXPECT_EQ(unread.err, "Failed to load document: Failed to read file: No such file or directory\n");
  EXPECT_EQ(t.app().ui.get().notice,
            (state::Notice{.kind = state::NoticeKind::Error,
                           .key = "load_failed",
                           .detail = "gone.ofd: No such file or directory"}));
  state::testing::TempDir dir;
  state::testing::write_file(dir / "broken.ofd", {'P', 'K', 3, 4});
  const auto broken = capture([&] { t.h().fire(input, "change", {.files = {(dir / "broken.ofd").string()}}); });
  EXPECT_TRUE(broken.err.starts_with("Failed to load document: Failed to parse OFD document: ZIP archive error: "))
      << broken.err;
  ASSERT_TRUE(t.app().ui.get().notice);
  EXPECT_TRUE(t.app().ui.get().notice->detail.starts_with("broken.ofd: ZIP archive error: "))
      << t.app().ui.get().notice->detail;
  EXPECT_EQ(t.app().document.get().title, "Marlinde sample");
  EXPECT_EQ(t.app().document.get().page_count, 2u);
}

TEST(Toolbar, TheFileInputAsksBeforeUnsavedChangesAreReplaced) {
  ComponentHarness t(toolbar);
  t.fire({.tag = "input"}, "change", {.files = {kSamplePath}});
  capture([&] {
    t.app().add_page();
    t.settle();
  });
  t.platform().answers = {state::kKeepEditing};
  t.fire({.tag = "input"}, "change", {.files = {kSamplePath}});
  EXPECT_EQ(t.platform().questions.size(), 1u);
  EXPECT_EQ(t.platform().reads.size(), 1u) << "cancelled before reading";
  EXPECT_EQ(t.app().document.get().page_count, 3u) << "the edit stays";

  t.platform().answers = {state::kDiscardChanges};
  t.fire({.tag = "input"}, "change", {.files = {kSamplePath}});
  EXPECT_EQ(t.app().document.get().page_count, 2u);
}

TEST(Toolbar, TheDarkThemeDarkensTheWholeToolbar) {
  ComponentHarness t(toolbar);
  const auto root = [&]() -> const DomNode& { return t.h().get({.cls = "top-toolbar"}); };
  EXPECT_EQ(root().attribute("class"), "top-toolbar");
  EXPECT_TRUE(root().attribute("style")->starts_with("background: #f1ecec;"));
  t.app().toggle_theme();
  t.settle();
  EXPECT_EQ(root().attribute("class"), "top-toolbar") << "theme 0 looks light";
  t.app().toggle_theme();
  t.settle();
  EXPECT_EQ(root().attribute("class"), "top-toolbar theme-dark");
  EXPECT_TRUE(root().attribute("style")->starts_with("background: #1f2937;"));
}

TEST(Toolbar, SavesToTheChosenPathAndSaysHowItWent) {
  ComponentHarness t(toolbar);
  t.platform().save_answer = std::filesystem::path("/tmp/never-written.ofd");
  const auto nothing_open = capture([&] { t.h().fire(*button_with_icon(t, "\U0001F4BE"), "click"); });
  EXPECT_EQ(nothing_open.err, "保存失败: No editor available\n");
  EXPECT_EQ(t.platform().suggested_names, std::vector<std::string>{".ofd"});
  EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.ofd"));

  ASSERT_TRUE(t.load(tessaly::document::testing::read_file(kSamplePath)));
  state::testing::TempDir dir;
  const auto target = dir / "saved copy.ofd";
  t.platform().save_answer = target;
  const auto saved = capture([&] { t.h().fire(*button_with_icon(t, "\U0001F4BE"), "click"); });
  EXPECT_NE(saved.out.find("保存成功: " + target.string() + "\n"), std::string::npos) << saved.out;
  EXPECT_EQ(t.platform().suggested_names.back(), "Marlinde sample.ofd");
  std::optional<tessaly::Result<tessaly::document::LoadedDocument>> reopened;
  capture([&] { reopened = tessaly::document::LoadedDocument::load(state::testing::read_bytes(target)); });
  ASSERT_TRUE(reopened->has_value()) << reopened->error().display();
  EXPECT_EQ((*reopened)->page_count(), 2u);

  t.platform().save_answer.reset();  // cancelled
  const auto cancelled = capture([&] { t.h().fire(*button_with_icon(t, "\U0001F4BE"), "click"); });
  EXPECT_EQ(cancelled.out + cancelled.err, "");
}

TEST(Toolbar, UndoRedoAndDeleteTheSelection) {
  ComponentHarness t(toolbar);
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"7", "8"})}}})));
  EXPECT_TRUE(disabled(t, "\u21A9\uFE0F"));
  t.app().select_object("7", false);
  click_icon(t, "\U0001F5D1\uFE0F");
  t.settle();
  auto objects = [&] {
    std::lock_guard lock(t.app().document.get().editor->mutex);
    return t.app().document.get().editor->editor.document().page_at(0)->objects().size();
  };
  EXPECT_EQ(objects(), 1u);
  EXPECT_FALSE(disabled(t, "\u21A9\uFE0F"));
  EXPECT_TRUE(disabled(t, "\u21AA\uFE0F"));
  click_icon(t, "\u21A9\uFE0F");
  EXPECT_EQ(objects(), 2u);
  EXPECT_FALSE(disabled(t, "\u21AA\uFE0F"));
  click_icon(t, "\u21AA\uFE0F");
  EXPECT_EQ(objects(), 1u);
}

TEST(Toolbar, PrintRaisesTheDialogFlagAndThePencilDoesNothing) {
  ComponentHarness t(toolbar);
  const auto before = t.app().ui.get();
  click_icon(t, "\u270F\uFE0F");
  EXPECT_EQ(t.app().ui.get(), before);
  click_icon(t, "\U0001F5A8\uFE0F");
  EXPECT_TRUE(t.app().ui.get().show_print_dialog);
}

TEST(Toolbar, TheTabsShowTheirContents) {
  ComponentHarness t(toolbar, {"marlinde", kSamplePath});
  // Home: the page position and its buttons.
  EXPECT_NE(t.h().find({.tag = "div", .text = "1 / 2"}), nullptr);
  EXPECT_TRUE(disabled(t, "\u25C0"));
  click_icon(t, "\u25B6");
  EXPECT_NE(t.h().find({.tag = "div", .text = "2 / 2"}), nullptr);
  EXPECT_TRUE(disabled(t, "\u25B6"));
  EXPECT_FALSE(disabled(t, "\u25C0"));

  t.click({.cls = "toolbar-tab-button", .text = "插入"});
  EXPECT_EQ(t.h().find_all({.cls = "toolbar-group"}).size(), 2u + 3u) << "the left groups and three of the tab";
  click_icon(t, "\u270F\uFE0F");  // the first pencil is the right group's, which does nothing
  EXPECT_EQ(t.app().edit.get().tool, 0);
  t.click({.tag = "span", .text = "文本"});
  EXPECT_EQ(t.app().edit.get().tool, 1);

  t.click({.cls = "toolbar-tab-button", .text = "审核"});
  t.click({.tag = "span", .text = "批注"});
  EXPECT_FALSE(t.app().ui.get().show_annotation_panel);

  t.click({.cls = "toolbar-tab-button", .text = "视图"});
  EXPECT_NE(t.h().find({.tag = "button", .text = "100%"}), nullptr);
  click_icon(t, "\u2212");
  t.click({.tag = "span", .text = "多页"});
  EXPECT_EQ(t.app().ui.get().view_mode, 1);
  EXPECT_NE(t.h().find({.tag = "button", .text = "75%"}), nullptr);
  t.click({.tag = "button", .text = "75%"});
  EXPECT_EQ(t.app().ui.get().zoom, 100);
  const auto fullscreen = capture([&] { t.h().fire(t.h().get({.tag = "span", .text = "全屏"}), "click"); });
  EXPECT_EQ(fullscreen.out, "Fullscreen action triggered\n");

  t.click({.cls = "toolbar-tab-button", .text = "工具"});
  EXPECT_NE(t.h().find({.tag = "span", .text = "\U0001F319"}), nullptr);
  t.click({.tag = "span", .text = "切换主题"});
  EXPECT_NE(t.h().find({.tag = "span", .text = "\U0001F319"}), nullptr) << "the first toggle gives theme 0, still light";
  t.click({.tag = "span", .text = "切换主题"});
  EXPECT_NE(t.h().find({.tag = "span", .text = "\u2600\uFE0F"}), nullptr);
  EXPECT_NE(t.h().get({.cls = "toolbar-button"}).attribute("style")->find("color: #e5e7eb;"), std::string::npos);
}

TEST(Toolbar, TheLanguageSwitchRelabelsEverythingTooltipsIncluded) {
  ComponentHarness t(toolbar);
  EXPECT_NE(t.h().find({.tag = "span", .text = "打印"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "div", .attribute = std::pair<std::string, std::string>{"title", "保存 (Ctrl+S)"}}),
            nullptr);
  t.click({.cls = "toolbar-tab-button", .text = "工具"});
  t.click({.tag = "span", .text = "切换语言"});
  EXPECT_EQ(t.app().ui.get().language, "en");
  EXPECT_NE(t.h().find({.tag = "span", .text = "Print"}), nullptr);
  EXPECT_NE(t.h().find({.cls = "toolbar-tab-button", .text = "Home"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "div", .attribute = std::pair<std::string, std::string>{"title", "Save (Ctrl+S)"}}),
            nullptr);
  t.click({.tag = "span", .text = "Switch Language"});
  EXPECT_EQ(t.app().ui.get().language, "zh");
}

}  // namespace
}  // namespace marlinde::toolbar
