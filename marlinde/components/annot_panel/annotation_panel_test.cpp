/*
 * Checks the annotation panel from outside. The two pure mapping functions are checked first. Then
 * the panel is mounted in a ComponentHarness that loads generated packages and receives fired DOM
 * events. The fixture reaches into each card by child position: child 0 holds the kind line and
 * the delete button, child 1 the remark, child 2 the creator line. A change to the card's element
 * layout therefore breaks every helper at once. Events run inside state::testing::capture, and
 * after a direct change to the app each test calls settle so the panel renders again before
 * anything is read.
 */
#include "marlinde/components/annot_panel/annotation_panel.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "tessaly/document/unit_ids.h"
#include "webui/component.h"

namespace marlinde::annot_panel {
namespace {

using marlinde::testing::ComponentHarness;
using state::testing::make_package;
using state::testing::paths_layer;
using tessaly::AnnotationType;
using webui::testing::DomNode;

// Each pair is a kind text and the icon it must give. The lowercase "highlight" and the empty
// string fall to the pin, which shows that the match is exact and case-sensitive rather than a
// prefix or case-folded match.
TEST(CardIcon, ByTheExactTypeText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Highlight", "🟡"}, {"Strikeout", "❌"}, {"Underline", "📏"}, {"Watermark", "💧"},
      {"Text", "📝"},      {"Squiggly", "📌"},  {"highlight", "📌"}, {"", "📌"},
  };
  // Streaming the kind text into the failure message names the case that failed, since all cases
  // share one assertion.
  for (const auto& [type, icon] : cases) EXPECT_EQ(card_icon(type), icon) << type;
}

// "Stamp", the lowercase "underline" and the empty value all give Text, so only the four exact
// names pick another kind.
TEST(KindFromOption, NamesGiveTheirKindsAndAnythingElseText) {
  const std::vector<std::pair<std::string, AnnotationType>> cases = {
      {"Highlight", AnnotationType::Highlight}, {"Strikeout", AnnotationType::Strikeout},
      {"Underline", AnnotationType::Underline}, {"Watermark", AnnotationType::Watermark},
      {"Text", AnnotationType::Text},           {"Stamp", AnnotationType::Text},
      {"underline", AnnotationType::Text},      {"", AnnotationType::Text},
  };
  for (const auto& [value, kind] : cases) EXPECT_EQ(kind_from_option(value), kind) << value;
}

class AnnotationPanelTest : public ::testing::Test {
 protected:
  // Cards come back in DOM order, which the panel builds from the page's annotation order, so
  // index 0 is the page's first annotation.
  std::vector<const DomNode*> cards() { return t.h().find_all({.cls = "annotation-item"}); }
  // The texts of a card: the kind line, the remark, the creator line.
  std::vector<std::string> card_texts(std::size_t i) {
    // at() throws on a missing card or child, so a layout that lacks a part fails the test instead
    // of reading past the end.
    const DomNode& card = *cards().at(i);
    return {card.children.at(0)->children.at(0)->text_content(), card.children.at(1)->text_content(),
            card.children.at(2)->text_content()};
  }
  // The delete button is the second child of the card's first row, beside the kind line.
  const DomNode& delete_button(std::size_t i) { return *cards().at(i)->children.at(0)->children.at(1); }
  // The header's children are the title, the count and the add toggle, so the count is child 1 and
  // open_form clicks child 2.
  std::string count() { return t.h().get({.cls = "panel-header"}).children.at(1)->text_content(); }
  void fire(const DomNode& node, const std::string& type, webui::Event data = {}) {
    state::testing::capture([&] { t.h().fire(node, type, std::move(data)); });
  }
  const DomNode& button(const std::string& text) { return t.h().get({.tag = "button", .text = text}); }
  void open_form() { fire(*t.h().get({.cls = "panel-header"}).children.at(2), "click"); }
  // The panel reads the new text from Event::value, so the fired event carries it there rather
  // than in a changed DOM property.
  void type(const std::string& text) { fire(t.h().get({.tag = "textarea"}), "input", {.value = text}); }
  void choose(const std::string& kind) { fire(t.h().get({.tag = "select"}), "change", {.value = kind}); }
  std::vector<tessaly::Annotation> page_annotations(std::size_t page = 0) {
    // This reads the editor directly, not the cards, so it shows what the document holds whatever
    // the panel renders.
    return t.app().document.get().editor->editor.get_page_annotations(page).annotations;
  }
  // Adds `annotation` to page 0 behind the panel's back, then wakes it.
  void add_directly(tessaly::Annotation annotation) {
    // The annotation goes straight into the editor, around the app's actions, so the panel has not
    // seen it yet.
    ASSERT_TRUE(t.app().document.get().editor->editor.add_annotation(0, std::move(annotation)));
    // This write to the history signal is the wake-up the comment above names; settle then lets
    // the panel fetch and render its list again.
    t.app().history.write()->is_modified = true;
    t.settle();
  }

  // The harness mounts the panel alone, with no document until a test calls load.
  ComponentHarness t{[] { return webui::component(AnnotationPanel); }};
};

TEST_F(AnnotationPanelTest, ListsThePageAnnotationsInOrderWithTheirKindRemarkAndCreator) {
  // Page 0 gets annotations a1 and a2 of the package's default kind, and page 1 gets none; the
  // empty page is used at the end of the test.
  ASSERT_TRUE(t.load(make_package({.pages = {{.annotations = std::vector<std::string>{"a1", "a2"}}, {}}})));
  tessaly::Annotation squiggly;
  squiggly.id = "s";
  squiggly.annot_type = "Squiggly";
  squiggly.creator = "Zhang";
  // A remark that looks like markup checks that the card shows it as literal text.
  squiggly.remark = "<b>wavy</b>";
  add_directly(std::move(squiggly));
  ASSERT_EQ(cards().size(), 3u);
  // Chinese is the language before any change, so the count reads with the Chinese word.
  EXPECT_EQ(count(), "3 批注");
  // a1 has no remark and no creator, so its remark line is empty and the creator falls back to the
  // unknown label.
  EXPECT_EQ(card_texts(0), (std::vector<std::string>{"🟡 高亮", "", "创建者: 未知"}));
  // "Squiggly" has no entry in the language table, so the card shows the raw kind text behind the
  // pin in either language.
  EXPECT_EQ(card_texts(2), (std::vector<std::string>{"📌 Squiggly", "<b>wavy</b>", "创建者: Zhang"}))
      << "a remark is text, never markup";
  EXPECT_EQ(delete_button(0).text_content(), "✕");

  t.app().language.set("en");
  t.settle();
  // Three annotations take the plural "Annotations"; a later test shows that one takes the
  // singular.
  EXPECT_EQ(count(), "3 Annotations");
  EXPECT_EQ(card_texts(0)[0], "🟡 Highlight");
  EXPECT_EQ(card_texts(0)[2], "By: Unknown");
  EXPECT_EQ(card_texts(2)[0], "📌 Squiggly");

  // The list follows the shown page.
  t.app().go_to_page(1);
  t.settle();
  EXPECT_TRUE(cards().empty());
  EXPECT_EQ(count(), "0 Annotations");
  EXPECT_NE(t.h().find({.tag = "div", .text = "📭"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "div", .text = "No annotations"}), nullptr);
}

// A click on a card selects its annotation alone, as a click on the page
// selects what it hits: an object selected before is not deleted with it.
// Control adds to the selection and takes back out, as on the page.
TEST_F(AnnotationPanelTest, AClickedCardIsTheOneSelectedItemAndControlAddsIt) {
  // Page 0 holds the objects 11 and 12 and the annotations a1 and a2, so object and annotation
  // selection can be seen together.
  ASSERT_TRUE(t.load(make_package(
      {.pages = {{.content = paths_layer({"11", "12"}), .annotations = std::vector<std::string>{"a1", "a2"}}}})));
  const auto& editor = t.app().document.get().editor->editor;
  // Object 11 is selected first so the plain card click can be seen to deselect it.
  t.app().select_object("11", false);
  t.settle();
  fire(*cards()[1], "click");
  // The selection is checked both in UiState and in the editor, since the card action must keep
  // the two in step.
  EXPECT_EQ(t.app().ui.get().selected_annotation_ids, std::vector<std::string>{"a2"});
  EXPECT_EQ(editor.selection().selected_annotation_ids, std::vector<std::string>{"a2"});
  EXPECT_TRUE(t.app().ui.get().selected_object_ids.empty());
  EXPECT_TRUE(editor.selection().selected_object_ids.empty());
  // The selected card's style carries the blue border and background, while the unselected card
  // keeps the grey border.
  EXPECT_NE(cards()[1]->attribute("style")->find("border: 1px solid #3b82f6;"), std::string::npos);
  EXPECT_NE(cards()[1]->attribute("style")->find("background: #eff6ff;"), std::string::npos);
  EXPECT_EQ(delete_button(1).text_content(), "🗑️");
  EXPECT_NE(cards()[0]->attribute("style")->find("border: 1px solid #e5e7eb;"), std::string::npos);
  EXPECT_EQ(delete_button(0).text_content(), "✕");

  // A selection made elsewhere (the page viewer) shows here too.
  t.app().select_annotation("a1", false);
  t.settle();
  EXPECT_EQ(delete_button(0).text_content(), "🗑️");
  EXPECT_EQ(delete_button(1).text_content(), "✕");

  // Control adds the card to the selection, object included, and a second
  // one takes it out again.
  t.app().select_object("12", true);
  fire(*cards()[1], "click", {.ctrl_key = true});
  EXPECT_EQ(t.app().ui.get().selected_annotation_ids, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(t.app().ui.get().selected_object_ids, std::vector<std::string>{"12"});
  fire(*cards()[0], "click", {.ctrl_key = true});
  EXPECT_EQ(t.app().ui.get().selected_annotation_ids, std::vector<std::string>{"a2"});
  EXPECT_EQ(editor.selection().selected_annotation_ids, std::vector<std::string>{"a2"});

  // Delete after a plain click on a card takes the annotation only.
  fire(*cards()[0], "click");
  state::testing::capture([&] { t.app().delete_selected(); });
  t.settle();
  const tessaly::Page* page = editor.document().page_at(0);
  EXPECT_NE(page->find_object("11"), nullptr);
  EXPECT_NE(page->find_object("12"), nullptr);
  ASSERT_EQ(page_annotations().size(), 1u);
  EXPECT_EQ(page_annotations()[0].id, "a2");
}

TEST_F(AnnotationPanelTest, TheDeleteButtonDeletesThatAnnotationOnlyAndLeavesSelectedObjects) {
  ASSERT_TRUE(t.load(make_package(
      {.pages = {{.content = paths_layer({"11", "12"}), .annotations = std::vector<std::string>{"a1", "a2"}}}})));
  // Unlike a card click, select_annotation here leaves object 11 selected, so the state holds one
  // object and one annotation, as the later checks expect.
  t.app().select_object("11", false);
  t.app().select_annotation("a1", false);
  t.settle();

  // Delete the unselected card: the card's own click does not run first.
  webui::testing::FireResult fired;
  // The card's click would select a2 and deselect the object; propagation_stopped together with
  // the unchanged selection shows that only the button's handler ran.
  state::testing::capture([&] { fired = t.h().fire(delete_button(1), "click"); });
  EXPECT_TRUE(fired.propagation_stopped);
  ASSERT_EQ(page_annotations().size(), 1u);
  EXPECT_EQ(page_annotations()[0].id, "a1");
  const tessaly::Page* page = t.app().document.get().editor->editor.document().page_at(0);
  EXPECT_NE(page->find_object("11"), nullptr) << "the selected object stays";
  EXPECT_EQ(t.app().ui.get().selected_object_ids, std::vector<std::string>{"11"});
  EXPECT_EQ(t.app().ui.get().selected_annotation_ids, std::vector<std::string>{"a1"});
  // The deletion marks the document modified, and the card count drops to one after the panel
  // fetches its list again.
  EXPECT_TRUE(t.app().document.get().is_modified);
  ASSERT_EQ(cards().size(), 1u);

  // Deleting the selected one takes it out of the selection too; undo brings
  // it back.
  fire(delete_button(0), "click");
  EXPECT_TRUE(page_annotations().empty());
  EXPECT_TRUE(t.app().ui.get().selected_annotation_ids.empty());
  EXPECT_TRUE(t.app().document.get().editor->editor.selection().selected_annotation_ids.empty());
  EXPECT_EQ(t.app().document.get().editor->editor.selection().selected_object_ids, std::vector<std::string>{"11"});
  // One undo brings the annotation back, so each card deletion is a single undoable step.
  ASSERT_TRUE(t.app().undo());
  t.settle();
  EXPECT_EQ(cards().size(), 1u);
}

// A deletion the editor refuses, pressed on the card, shows the notice the
// Delete key shows on the same annotation, and changes nothing.
TEST(AnnotationPanelRefusals, TheCardsDeleteButtonSaysWhyAsTheDeleteKeyDoes) {
  // Each case is a package whose page index the editor cannot pair plainly with the pages,
  // together with the reason the notice must carry.
  struct Case {
    const char* name;
    state::testing::PackageSpec spec;
    lang::Message reason;
  };
  const Case cases[] = {
      {"the index lists the page twice", state::testing::page_listed_twice(), {"reason_page_listed_twice"}},
      {"two pages share an ID, the index pairs by place", state::testing::one_page_id_by_place(),
       {"reason_page_id_shared"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the Delete key on the annotation shows.
    std::optional<state::Notice> by_key;
    {
      // The first harness lives in its own block, so each path starts from a fresh load of the
      // same package.
      ComponentHarness t{[] { return webui::component(AnnotationPanel); }};
      ASSERT_TRUE(t.load(make_package(c.spec)));
      // x1 is the only annotation on page 0 of both packages, which the single card below
      // confirms.
      t.app().select_annotation("x1", false);
      state::testing::capture([&] { t.app().delete_selected(); });
      t.settle();
      by_key = t.app().notice.get();
    }
    ASSERT_TRUE(by_key);
    EXPECT_EQ(by_key->key, "annotation_not_deleted");
    EXPECT_EQ(by_key->reason, c.reason);

    ComponentHarness t{[] { return webui::component(AnnotationPanel); }};
    ASSERT_TRUE(t.load(make_package(c.spec)));
    const std::vector<const DomNode*> cards = t.h().find_all({.cls = "annotation-item"});
    ASSERT_EQ(cards.size(), 1u);
    state::testing::capture([&] { t.h().fire(*cards[0]->children.at(0)->children.at(1), "click"); });
    t.settle();
    // The whole notice must match the key path's notice, its key and its reason alike.
    EXPECT_EQ(t.app().notice.get(), by_key);
    EXPECT_EQ(t.app().document.get().editor->editor.get_page_annotations(0).annotations.size(), 1u);
    EXPECT_EQ(t.h().find_all({.cls = "annotation-item"}).size(), 1u);
    // Nothing can be undone and nothing is unsaved, so the refusal left no step and no mark
    // behind.
    EXPECT_FALSE(t.app().document.get().editor->editor.can_undo());
    EXPECT_FALSE(t.app().has_unsaved_changes());
  }
}

TEST_F(AnnotationPanelTest, TheAddFormAddsATrimmedAnnotationOfTheChosenKindOrNothingForBlanks) {
  ASSERT_TRUE(t.load(make_package({})));
  EXPECT_EQ(t.h().find({.tag = "textarea"}), nullptr) << "the form starts closed";
  open_form();
  const DomNode& select = t.h().get({.tag = "select"});
  // The kind select starts on "Text", and its options come in the order Text, Highlight,
  // Strikeout, Underline, Watermark.
  EXPECT_EQ(std::get<std::string>(select.properties.at("value")), "Text");
  EXPECT_EQ(t.h().get({.tag = "textarea"}).attribute("placeholder"), "输入批注内容...");
  std::vector<std::string> labels;
  for (const DomNode* option : select.children) labels.push_back(option->text_content());
  EXPECT_EQ(labels, (std::vector<std::string>{"文本批注", "高亮", "删除线", "下划线", "水印"}));

  // Blanks, the ideographic space among them, add nothing.
  const std::string blanks = " \t\u3000\n ";
  type(blanks);
  fire(button("添加"), "click");
  EXPECT_TRUE(page_annotations().empty());
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "textarea"}).properties.at("value")), blanks);

  choose("Underline");
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "select"}).properties.at("value")), "Underline");
  // The leading U+3000 and the space and the trailing space and newline are trimmed, which leaves
  // "Check the total" as the remark.
  type("\u3000 Check the total \n");
  fire(button("添加"), "click");
  ASSERT_EQ(page_annotations().size(), 1u);
  const tessaly::Annotation added = page_annotations()[0];
  EXPECT_EQ(tessaly::annotation_kind(added), "Underline");
  EXPECT_EQ(added.remark, "Check the total");
  // The creator is the current-user label in the language of the moment, Chinese here.
  EXPECT_EQ(added.creator, "当前用户");
  // unit_id_number accepts the new id, so the id comes from the document's own numbering and not
  // from the panel.
  EXPECT_TRUE(tessaly::document::unit_id_number(added.id)) << added.id;  // the document's number
  EXPECT_EQ(t.h().find({.tag = "textarea"}), nullptr) << "the form closes";
  ASSERT_EQ(cards().size(), 1u);
  EXPECT_EQ(card_texts(0), (std::vector<std::string>{"📏 下划线", "Check the total", "创建者: 当前用户"}));

  // Reopened, the form is empty; cancel empties it as well.
  open_form();
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "textarea"}).properties.at("value")), "");
  type("draft");
  fire(button("取消"), "click");
  EXPECT_EQ(t.h().find({.tag = "textarea"}), nullptr);
  open_form();
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "textarea"}).properties.at("value")), "");
}

TEST_F(AnnotationPanelTest, HidingKeepsTheOpenFormAndItsText) {
  ASSERT_TRUE(t.load(make_package({})));
  open_form();
  type("kept");
  t.app().toggle_annotation_panel();
  t.settle();
  // While hidden the panel renders only the empty container, yet the form's state survives because
  // the component stays mounted.
  EXPECT_EQ(t.h().html(), "<div class=\"annotation-panel-container hidden\"></div>");
  t.app().toggle_annotation_panel();
  t.settle();
  EXPECT_EQ(std::get<std::string>(t.h().get({.tag = "textarea"}).properties.at("value")), "kept");
}

TEST_F(AnnotationPanelTest, WithoutADocumentTheListIsEmptyAndAddingResetsTheForm) {
  // With no document the count is zero; the add click still closes the form, and no card appears.
  EXPECT_EQ(count(), "0 批注");
  open_form();
  type("note");
  fire(button("添加"), "click");
  EXPECT_EQ(t.h().find({.tag = "textarea"}), nullptr);
  EXPECT_TRUE(cards().empty());
  EXPECT_TRUE(t.app().document.get().is_modified);
}

TEST_F(AnnotationPanelTest, EnglishLabelsTheFormAndCountsInTheFormOfTheNumber) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.annotations = std::vector<std::string>{"n1"}}}})));
  t.app().language.set("en");
  t.settle();
  // One annotation takes the singular noun in English.
  EXPECT_EQ(count(), "1 Annotation");
  EXPECT_NE(t.h().find({.tag = "button", .text = "+ Add"}), nullptr);
  open_form();
  std::vector<std::string> labels;
  for (const DomNode* option : t.h().get({.tag = "select"}).children) labels.push_back(option->text_content());
  EXPECT_EQ(labels, (std::vector<std::string>{"Text Note", "Highlight", "Strikeout", "Underline", "Watermark"}));
  EXPECT_EQ(t.h().get({.tag = "textarea"}).attribute("placeholder"), "Annotation text...");
  EXPECT_NE(t.h().find({.tag = "button", .text = "Cancel"}), nullptr);
  // A note added in English is by the current user in English.
  type("Seen");
  fire(button("Add"), "click");
  // The new note is appended after n1, so it is the second annotation and its card is the second
  // card.
  ASSERT_EQ(page_annotations().size(), 2u);
  EXPECT_EQ(page_annotations()[1].creator, "Current User");
  EXPECT_EQ(card_texts(1)[2], "By: Current User");
}

}  // namespace
}  // namespace marlinde::annot_panel
