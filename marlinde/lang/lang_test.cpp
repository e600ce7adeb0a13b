#include "marlinde/lang/lang.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/component.h"
#include "webui/testing/harness.h"

namespace marlinde::lang {
namespace {

using ::testing::UnorderedElementsAre;

std::set<std::string_view> keys_of(std::span<const Entry> table) {
  std::set<std::string_view> keys;
  for (const Entry& entry : table) keys.insert(entry.key);
  return keys;
}

TEST(LanguageTables, HoldTheirKeysOnceEnglishWithinChinese) {
  const auto zh = keys_of(zh_table());
  const auto en = keys_of(en_table());
  EXPECT_EQ(zh_table().size(), 117u);
  EXPECT_EQ(en_table().size(), 97u);
  EXPECT_EQ(zh.size(), 117u) << "a key twice in the Chinese table";
  EXPECT_EQ(en.size(), 97u) << "a key twice in the English table";
  std::vector<std::string_view> only_zh;
  std::set_difference(zh.begin(), zh.end(), en.begin(), en.end(), std::back_inserter(only_zh));
  EXPECT_THAT(only_zh, UnorderedElementsAre("add", "Arrow", "Callout", "Circle", "delete_selected", "double_page",
                                            "Freehand", "Highlight", "Line", "Path", "Rectangle", "Signature",
                                            "single_page", "Stamp", "Strikeout", "Text", "thumbnails", "Underline",
                                            "undo", "Watermark"));
  EXPECT_TRUE(std::includes(zh.begin(), zh.end(), en.begin(), en.end()));
}

struct Row {
  const char* key;
  const char* zh;
  const char* en;
};

TEST(LanguageTables, TextsAndTheFallbackToTheKey) {
  const Row rows[] = {
      {"print", "打印", "Print"},
      {"print_failed", "打印失败", "Print failed"},
      {"dismiss", "关闭", "Dismiss"},
      {"load_failed", "加载失败", "Load failed"},
      {"annotations_unread", "批注未更改：此批注文件无法读取",
       "Annotations not changed: this annotation file could not be read"},
      {"save_failed", "保存失败", "Save failed"},
      {"save_success", "保存成功", "Saved successfully"},
      {"unsaved_changes", "文档有未保存的修改，是否保存？", "The document has unsaved changes. Save them?"},
      {"unsaved_changes_detail", "如果不保存，修改将会丢失。", "If you don't save, your changes will be lost."},
      {"save", "保存", "Save"},
      {"discard_changes", "不保存", "Don't Save"},
      {"dialog_cancel", "取消", "Cancel"},
      {"file_exists", "文件已存在，是否替换？", "The file already exists. Replace it?"},
      {"replace_file", "替换", "Replace"},
      {"redo", "重做", "Redo"},
      {"undo", "撤销", "undo"},  // Chinese only: English shows the key
      {"add", "添加", "add"},
      {"Text", "文本", "Text"},
      {"text", "文本", "Text"},
      {"stamp", "章", "Stamp"},
      {"Stamp", "印章", "Stamp"},
      {"title_label", "标题: ", "Title: "},
      {"author_label", "作者: ", "Author: "},
      {"zoom_label", "缩放: ", "Zoom: "},
      {"zoom_out", "\u2212", "\u2212"},
      {"next", "\u2192", "\u2192"},
      {"prev", "\u2190", "\u2190"},
      {"page_info", "第 {{current}} 页，共 {{total}} 页", "Page {{current}} of {{total}}"},
      {"loading", "加载 OFD 文档中...", "Loading OFD document..."},
      {"welcome_title", "欢迎使用 Marlinde", "Welcome to Marlinde"},
      {"welcome_subtitle", "上传 OFD 文件以查看和管理您的文档。",
       "Upload an OFD file to view and manage your documents."},
      // In neither table: the key itself in both languages.
      {"add_page_tooltip", "add_page_tooltip", "add_page_tooltip"},
      {"text_annotation", "text_annotation", "text_annotation"},
      {"enter_annotation_content", "enter_annotation_content", "enter_annotation_content"},
      {"no_annotations", "no_annotations", "no_annotations"},
      {"cancel", "cancel", "cancel"},
      {"Squiggly", "Squiggly", "Squiggly"},
      {"PRINT", "PRINT", "PRINT"},
      {" print", " print", " print"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(zh_text(row.key), row.zh) << row.key;
    EXPECT_EQ(en_text(row.key), row.en) << row.key;
  }
}

TEST(LanguageTables, OnlyExactlyZhSelectsChinese) {
  EXPECT_EQ(text_function("zh"), &zh_text);
  for (const char* other : {"en", "ZH", "", "zh-CN", "zh "}) EXPECT_EQ(text_function(other), &en_text) << other;
}

// ---- use_translation -----------------------------------------------------

struct FakeAppState {
  webui::Signal<std::string> language;
};

webui::Node status(webui::Scope& cx) {
  const auto t = use_translation<FakeAppState>(cx);
  return webui::el("span").child(webui::text(t("print") + "|" + t("undo")));
}

webui::Node provider(webui::Scope& cx) {
  auto language = webui::use_signal(cx, std::string("zh"));
  webui::provide_context(cx, FakeAppState{language});
  return webui::el("button")
      .on("click",
          [language](const webui::Event&) {
            auto value = language.write();
            *value = *value == "zh" ? "en" : "zh";
          })
      .child(webui::component(status));
}

TEST(UseTranslation, SwitchingTheLanguageRendersTheOtherTable) {
  webui::testing::Harness h(webui::component(provider));
  h.settle();
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "打印|撤销");
  h.fire(h.get({.tag = "button"}), "click");
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "Print|undo");
  h.fire(h.get({.tag = "button"}), "click");
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "打印|撤销");
}

}  // namespace
}  // namespace marlinde::lang
