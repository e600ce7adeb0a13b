/*
 * Checks the two language tables and the `Text` functions over them: that both tables hold the
 * same keys, each once, with non-empty texts; the exact texts of named keys; the fallback for
 * document names; counted forms; placeholder filling and agreement between languages; and that
 * only exactly "zh" selects Chinese. The last test mounts a provider that holds a language signal
 * and a status component that reads it through `use_translation`. It checks that each click
 * renders the status in the other language.
 */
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

using ::testing::IsEmpty;

// The set drops duplicates, so comparing its size with the table's size below reveals a key listed
// twice.
std::set<std::string_view> keys_of(std::span<const Entry> table) {
  std::set<std::string_view> keys;
  for (const Entry& entry : table) keys.insert(entry.key);
  return keys;
}

// Every key the interface names has a text in both languages: a key is a
// `Key`, which compiles only from text both tables hold, so the program
// itself is the walk over every key the components use. What is left to
// check here is that the tables agree.
static_assert(has_both_texts("print") && has_both_texts("no_annotations") && has_both_texts("save_tooltip"));
// Lookups are exact, so a name from the document, a key in another case and the empty string are
// not keys; none of them can be written as a `Key`.
static_assert(!has_both_texts("Squiggly") && !has_both_texts("PRINT") && !has_both_texts(""));

TEST(LanguageTables, HoldTheSameKeysEachOnce) {
  const auto zh = keys_of(zh_table());
  const auto en = keys_of(en_table());
  EXPECT_EQ(zh.size(), zh_table().size()) << "a key twice in the Chinese table";
  EXPECT_EQ(en.size(), en_table().size()) << "a key twice in the English table";
  std::vector<std::string_view> only_one;
  // Both sets are sorted, as `set_symmetric_difference` needs; the result holds every key that
  // appears in only one table.
  std::set_symmetric_difference(zh.begin(), zh.end(), en.begin(), en.end(), std::back_inserter(only_one));
  EXPECT_THAT(only_one, IsEmpty());
  // An empty text would be returned by the lookup and render as nothing, with no error, so each
  // entry must have one.
  for (const Entry& entry : zh_table()) EXPECT_FALSE(entry.text.empty()) << entry.key;
  for (const Entry& entry : en_table()) EXPECT_FALSE(entry.text.empty()) << entry.key;
}

// Building each row's `Key` from a literal also makes the compiler check that both tables hold
// that key.
struct Row {
  Key key;
  const char* zh;
  const char* en;
};

TEST(LanguageTables, Texts) {
  // "Text" and "text", and "stamp" and "Stamp", are separate keys; the two stamp keys have
  // different Chinese texts.
  const Row rows[] = {
      {"print", "打印", "Print"},
      {"print_failed", "打印失败", "Print failed"},
      {"dismiss", "关闭", "Dismiss"},
      {"load_failed", "加载失败", "Load failed"},
      {"annotations_unread", "批注未更改：此批注文件无法读取",
       "Annotations not changed: this annotation file could not be read"},
      {"annotation_page_id_shared", "批注未添加：此页与另一页的 ID 相同",
       "Annotation not added: this page has the same ID as another page"},
      {"page_not_deleted_index_unread", "页面未删除：批注索引文件无法读取",
       "Page not deleted: the annotation index could not be read"},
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
      {"undo", "撤销", "Undo"},
      {"add", "添加", "Add"},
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
      // The annotation panel's own words.
      {"text_annotation", "文本批注", "Text Note"},
      {"enter_annotation_content", "输入批注内容", "Annotation text"},
      {"no_annotations", "暂无批注", "No annotations"},
      {"cancel", "取消", "Cancel"},
      {"print_tooltip", "打印文档", "Print the document"},
  };
  for (const Row& row : rows) {
    // On failure, the key's view is streamed out so the message names the row.
    EXPECT_EQ(zh_text(row.key), row.zh) << row.key.view();
    EXPECT_EQ(en_text(row.key), row.en) << row.key.view();
  }
}

// A name the document gives (an annotation's kind) is its text when the
// table holds it, else itself, exactly as written.
TEST(LanguageTables, NamesFromTheDocument) {
  // Of these names, only "Highlight" is expected to have a Chinese text; the lower-case variant
  // with a suffix, the name with a leading blank and the empty string all come back unchanged.
  const std::pair<const char*, const char*> zh[] = {
      {"Highlight", "高亮"}, {"Squiggly", "Squiggly"}, {"highlightx", "highlightx"}, {" Text", " Text"}, {"", ""}};
  for (const auto& [name, text] : zh) EXPECT_EQ(zh_text.name(name), text) << name;
  EXPECT_EQ(en_text.name("Watermark"), "Watermark");
  EXPECT_EQ(en_text.name("Squiggly"), "Squiggly");
}

TEST(LanguageTables, CountsTakeTheFormOfTheirNumber) {
  // Zero takes the `many` form, because only a count of exactly 1 selects `one`.
  EXPECT_EQ(en_text.count(0, "annotation", "annotations"), "0 Annotations");
  EXPECT_EQ(en_text.count(1, "annotation", "annotations"), "1 Annotation");
  EXPECT_EQ(en_text.count(2, "annotation", "annotations"), "2 Annotations");
  // Chinese gives both keys the same text, so the number alone differs.
  EXPECT_EQ(zh_text.count(1, "annotation", "annotations"), "1 批注");
  EXPECT_EQ(zh_text.count(12, "annotation", "annotations"), "12 批注");
}

// The placeholders of a text ("{{page}}"), in order of first use.
std::vector<std::string_view> placeholders(std::string_view text) {
  std::vector<std::string_view> names;
  for (std::size_t open = text.find("{{"); open != std::string_view::npos; open = text.find("{{", open + 2)) {
    const std::size_t close = text.find("}}", open);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 2, close - open - 2);
    // Duplicates are dropped, so a placeholder used twice in one language and once in the other
    // still yields the same list.
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  // Sorting makes the comparison below ignore the order in which a translation uses its
  // placeholders.
  std::ranges::sort(names);
  return names;
}

// A value given in one language stands in the text of the other too.
TEST(LanguageTables, BothLanguagesOfAKeyHaveTheSamePlaceholders) {
  for (const Entry& zh : zh_table()) {
    // The English entry is found by projecting on `Entry::key`; ASSERT stops the test at the first
    // key English lacks, because `en` would then be the end iterator.
    const auto en = std::ranges::find(en_table(), zh.key, &Entry::key);
    ASSERT_NE(en, en_table().end()) << zh.key;
    EXPECT_EQ(placeholders(zh.text), placeholders(en->text)) << zh.key;
  }
}

TEST(LanguageTables, PlaceholdersTakeTheirValues) {
  // The "3" given for "page" replaces "{{page}}" in each language's text.
  EXPECT_EQ(zh_text("page_unreadable", {{"page", "3"}}), "无法显示第 3 页");
  EXPECT_EQ(en_text("page_unreadable", {{"page", "3"}}), "Page 3 cannot be shown");
  // The values can come in any order, because each placeholder is matched to its value by name.
  EXPECT_EQ(zh_text("print_page_header", {{"total", "11"}, {"page", "3"}}), "第 3 页 / 共 11 页");
  EXPECT_EQ(en_text("print_page_header", {{"page", "3"}, {"total", "11"}}), "Page 3 of 11");
  // A value is never read as a placeholder; a placeholder without one stays.
  EXPECT_EQ(en_text("print_page_header", {{"page", "{{total}}"}}), "Page {{total}} of {{total}}");
  // A value whose name the text lacks is ignored.
  EXPECT_EQ(en_text("print", {{"page", "3"}}), "Print");
  // The message keeps its key and values, so either language's function can render it later.
  const Message message{.key = "print_time", .values = {{"time", "2026-12-13 19:30:05"}}};
  EXPECT_EQ(zh_text(message), "打印时间: 2026-12-13 19:30:05");
  EXPECT_EQ(en_text(message), "Printed: 2026-12-13 19:30:05");
}

TEST(LanguageTables, OnlyExactlyZhSelectsChinese) {
  // `Text` equality compares table addresses, so this checks which table was chosen.
  EXPECT_EQ(text_function("zh"), zh_text);
  // A prefix, a case difference, a trailing blank and the empty string all fall to English.
  for (const char* other : {"en", "ZH", "", "zh-CN", "zh "}) EXPECT_EQ(text_function(other), en_text) << other;
}

// ---- use_translation -----------------------------------------------------

struct FakeAppState {
  webui::Signal<std::string> language;
};

// This reads the language through `use_translation`, which ties its rendering to the language
// signal.
webui::Node status(webui::Scope& cx) {
  const auto t = use_translation<FakeAppState>(cx);
  return webui::el("span").child(webui::text(t("print") + "|" + t("undo")));
}

webui::Node provider(webui::Scope& cx) {
  auto language = webui::use_signal(cx, std::string("zh"));
  // The same signal is placed in the context and captured by the click handler, so a click changes
  // what `status` reads.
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
  // Settling renders the first frame; the signal starts as "zh", so Chinese shows first.
  h.settle();
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "打印|撤销");
  // Each click toggles between "zh" and "en".
  h.fire(h.get({.tag = "button"}), "click");
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "Print|Undo");
  h.fire(h.get({.tag = "button"}), "click");
  EXPECT_EQ(h.get({.tag = "span"}).text_content(), "打印|撤销");
}

}  // namespace
}  // namespace marlinde::lang
