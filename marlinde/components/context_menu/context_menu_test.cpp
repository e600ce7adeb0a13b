#include "marlinde/components/context_menu/context_menu.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::context_menu {
namespace {

using marlinde::testing::ComponentHarness;
using state::testing::make_package;
using state::testing::path_object;
using webui::testing::DomNode;

TEST(AnnotationProps, TheMapCarriesTheItemsBoxColourRemarkAndCreator) {
  struct Case {
    std::optional<std::string> remark;
    std::optional<std::string> color;
    state::AnnotationProps expected;
  };
  const Case cases[] = {
      {std::nullopt, "#FFFF00", {{"color", "#FFFF00"}, {"creator", "当前用户"}, {"boundary", "10 20 30 5"}}},
      {"abc", "#0000FF",
       {{"remark", "abc"}, {"color", "#0000FF"}, {"creator", "当前用户"}, {"boundary", "10 20 30 5"}}},
      {"  ", std::nullopt, {{"remark", "  "}, {"creator", "当前用户"}, {"boundary", "10 20 30 5"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(annotation_props(c.remark, c.color, "10 20 30 5", "当前用户"), c.expected);
}

// The menu mounted alone over a one-page document with one object, open
// on that object as the state says.
class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.load(make_package({.pages = {{.content = R"(<ofd:Layer ID="1">)" +
                                                           path_object("1", "10 20 30 5") + "</ofd:Layer>"}}})));
    t.app().context_menu.set(state::ContextMenuTarget{.target_id = "1", .x = 120.5, .y = 80, .boundary = {10, 20, 30, 5}});
    t.settle();
  }

  ContextMenuProps props{.x = 120.5,
                         .y = 80,
                         .boundary = "10 20 30 5",
                         .on_close = webui::Callback<>::make([this] { ++closed; })};
  int closed = 0;
  ComponentHarness t{[this] { return webui::component(ContextMenu, props); }};

  void click_item(const char* label) { t.click({.tag = "span", .text = label}); }
  void click_button(const char* label) { t.click({.tag = "button", .text = label}); }
  void type(const std::string& text) {
    t.fire({.tag = "input"}, "input", {.value = text});
  }
  std::vector<tessaly::Annotation> added() {
    const auto* notes = t.app().document.get().editor->editor.document().page_annotation_at(0);
    return notes != nullptr ? notes->annotations : std::vector<tessaly::Annotation>{};
  }
  // The swatches' border colours, in order.
  std::vector<std::string> borders() {
    std::vector<std::string> out;
    for (const DomNode* swatch : t.h().find_all({.tag = "div"})) {
      const std::string style = swatch->attribute("style").value_or("");
      if (!swatch->attribute("title")) continue;
      const auto at = style.find("border: 2px solid ");
      out.push_back(style.substr(at + 18, style.size() - at - 19));
    }
    return out;
  }
};

TEST_F(ContextMenuTest, ItsPlaceSwatchesAndItems) {
  const DomNode& menu = t.h().get({.cls = "context-menu"});
  // At the pointer, moved back by what would reach past the window's right
  // or bottom edge (a translation's percentages are of the menu's own size).
  EXPECT_EQ(menu.attribute("style"),
            "position: fixed; left: 120.5px; top: 80px; "
            "transform: translate(calc(-1 * min(120.5px, max(0px, 120.5px + 100% - 100vw))), "
            "calc(-1 * min(80px, max(0px, 80px + 100% - 100vh)))); background: white; border: 1px solid #ccc; "
            "border-radius: 8px; box-shadow: 0 4px 12px rgba(0,0,0,0.15); z-index: 1000; min-width: 160px;");
  EXPECT_EQ(borders(), (std::vector<std::string>{"#333", "transparent", "transparent", "transparent", "transparent"}));
  EXPECT_EQ(t.h().get({.attribute = std::pair{std::string("title"), std::string("紫色")}}).attribute("style"),
            "width: 24px; height: 24px; background: #FF00FF; border-radius: 4px; cursor: pointer; border: 2px solid "
            "transparent;");
  std::vector<std::string> items;
  for (const DomNode* li : t.h().find_all({.tag = "li"})) items.push_back(li->text_content());
  EXPECT_EQ(items, (std::vector<std::string>{"📝文本批注", "🟡高亮", "📏下划线", "❌删除线", "💧水印"}));
  EXPECT_EQ(t.h().find({.tag = "input"}), nullptr);
}

// In English every word of the menu and its note form is English, and the
// note is by the current user in English.
TEST_F(ContextMenuTest, InEnglishEveryWordIsEnglish) {
  t.app().language.set("en");
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "context-menu"}).children.at(0)->text_content(), "Color:");
  std::vector<std::string> names;
  for (const DomNode* swatch : t.h().find_all({.tag = "div"})) {
    if (auto title = swatch->attribute("title")) names.push_back(*title);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Yellow", "Red", "Green", "Blue", "Purple"}));
  std::vector<std::string> items;
  for (const DomNode* li : t.h().find_all({.tag = "li"})) items.push_back(li->text_content());
  EXPECT_EQ(items, (std::vector<std::string>{"📝Text Note", "🟡Highlight", "📏Underline", "❌Strikeout", "💧Watermark"}));
  click_item("Text Note");
  EXPECT_EQ(t.h().get({.tag = "input"}).attribute("placeholder"), "Annotation text...");
  ASSERT_NE(t.h().find({.tag = "button", .text = "Cancel"}), nullptr);
  type("Checked");
  click_button("Add");
  const auto notes = added();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].remark, "Checked");
  EXPECT_EQ(notes[0].creator, "Current User");
}

TEST_F(ContextMenuTest, HighlightAtOnceAddsAYellowHighlightOverTheItemAndCloses) {
  click_item("高亮");
  EXPECT_EQ(closed, 1);
  const auto notes = added();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].annot_type, "Highlight");
  EXPECT_EQ(notes[0].creator, "当前用户");
  EXPECT_FALSE(notes[0].remark);
  ASSERT_TRUE(notes[0].appearance);
  EXPECT_EQ(notes[0].appearance->boundary, "10 20 30 5");
  ASSERT_EQ(notes[0].appearance->objects.size(), 1u) << "a yellow fill, and no text without a remark";
  EXPECT_EQ(std::get<tessaly::PathObject>(notes[0].appearance->objects[0].value).fill_color,
            (tessaly::ColorValue{.value = "255 255 0", .alpha = 110}));
}

TEST_F(ContextMenuTest, TheChosenSwatchColoursTheNextKind) {
  t.click({.attribute = std::pair{std::string("title"), std::string("蓝色")}});
  EXPECT_EQ(borders(), (std::vector<std::string>{"transparent", "transparent", "transparent", "#333", "transparent"}));
  click_item("下划线");
  const auto notes = added();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(tessaly::annotation_kind(notes[0]), "Underline");
  const auto& line = std::get<tessaly::PathObject>(notes[0].appearance->objects.at(0).value);
  EXPECT_EQ(line.stroke_color, tessaly::ColorValue{.value = "0 0 255"});
  EXPECT_EQ(line.abbreviated_data, "M 0 4.5 L 30 4.5") << "as wide as the item, along its foot";
  EXPECT_EQ(closed, 1);
}

TEST_F(ContextMenuTest, ANoteIsAddedWithItsTextAndAnEmptyOneOnlyHidesTheForm) {
  click_item("文本批注");
  ASSERT_NE(t.h().find({.tag = "input"}), nullptr);
  EXPECT_EQ(t.h().get({.tag = "input"}).attribute("autofocus"), "");
  click_button("添加");
  EXPECT_EQ(t.h().find({.tag = "input"}), nullptr);
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(closed, 0) << "the menu stays open";

  click_item("文本批注");
  type("abc");
  click_button("取消");
  click_item("文本批注");
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "input"}).properties.at("value")), "") << "discarded";

  type("  ");
  click_button("添加");
  const auto notes = added();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(tessaly::annotation_kind(notes[0]), "Text");
  EXPECT_EQ(notes[0].remark, "  ") << "not trimmed";
  EXPECT_EQ(closed, 1);
}

// A step that came in just before the click (queued before it, so the menu
// is still drawn) closed the menu: the click adds nothing.
TEST_F(ContextMenuTest, AClickAfterAStepClosedTheMenuAddsNothing) {
  const webui::ListenerId highlight = t.h().get({.tag = "span", .text = "高亮"}).parent->listeners.at("click").id;
  state::testing::capture([&] {
    (void)t.app().undo();
    t.h().app().post_event(webui::EventMessage{highlight, webui::Event{.type = "click"}});
    t.settle();
  });
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(closed, 1);
}

TEST(ContextMenuWithoutADocument, AnyKindClosesWithoutAddingOrAMessage) {
  int closed = 0;
  ContextMenuProps props{.on_close = webui::Callback<>::make([&] { ++closed; })};
  ComponentHarness t{[&] { return webui::component(ContextMenu, props); }};
  const auto output =
      state::testing::capture([&] { t.h().fire(t.h().get({.tag = "span", .text = "水印"}), "click"); });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(output.err, "");
  EXPECT_FALSE(t.app().document.get().editor);
}

}  // namespace
}  // namespace marlinde::context_menu
