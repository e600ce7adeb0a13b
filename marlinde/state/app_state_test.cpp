/*
 * Tests the app state's starting values, the translation hook's choice of language, and the
 * selection model's handle codes, equality and debug text. Each test builds its own TestApp, which
 * provides the app state, settling and a test harness for rendered output. The language test
 * renders a small component, sets the app's language and settles before it reads the rendered
 * text. The selection tests use plain values and need no app.
 */
#include "marlinde/state/app_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "marlinde/state/selection.h"
#include "marlinde/state/test_support.h"
#include "marlinde/state/translation.h"
#include "webui/component.h"

namespace marlinde::state {
namespace {

using testing::TestApp;

// Pins every starting value, so a change to any default shows up here. The drag state starts with
// handle code 11, the "no gesture" value that HandleKind::from_code refuses.
TEST(AppState, StartsEmptyInChineseAtZoom80) {
  TestApp t;
  const DocumentState document = t.app().document.get();
  EXPECT_EQ(document.title, "");
  EXPECT_TRUE(document.pages.empty());
  EXPECT_EQ(document.current_page, 0u);
  EXPECT_EQ(document.editor, nullptr);
  EXPECT_EQ(document.page_count, 0u);
  EXPECT_FALSE(document.is_modified);

  const UiState ui = t.app().ui.get();
  EXPECT_TRUE(ui.selected_annotation_ids.empty());
  EXPECT_TRUE(ui.selected_object_ids.empty());
  EXPECT_EQ(ui.language, "zh");
  EXPECT_EQ(ui.zoom, 80.0);
  EXPECT_TRUE(ui.show_sidebar);
  EXPECT_TRUE(ui.show_annotation_panel);
  EXPECT_FALSE(ui.show_print_dialog);
  EXPECT_EQ(ui.theme, 2);
  EXPECT_EQ(ui.view_mode, 0);

  EXPECT_EQ(t.app().edit.get().tool, 0);
  EXPECT_EQ(t.app().drag.get(), (DragState{0, 0, 0, 0, 0, 0, 0, 0, 11, false}));
}

// ---- language -------------------------------------------------------------

webui::Node labels(webui::Scope& cx) {
  // Joins three keys with "|" so that one text comparison checks all of their translations at
  // once.
  const auto t = lang::use_translation(cx);
  return webui::el("span").child(webui::text(t("print") + "|" + t("undo") + "|" + t("save_tooltip")));
}

TEST(UseTranslation, FollowsTheLanguageOfTheUiState) {
  struct Row {
    const char* language;
    const char* shown;
  };
  // Matching is exact: "ZH" and the empty string both fall back to English. The last row checks
  // that switching back to "zh" brings the Chinese labels back.
  const Row rows[] = {
      {"zh", "打印|撤销|保存 (Ctrl+S)"},
      {"en", "Print|Undo|Save (Ctrl+S)"},
      {"ZH", "Print|Undo|Save (Ctrl+S)"},
      {"", "Print|Undo|Save (Ctrl+S)"},
      {"zh", "打印|撤销|保存 (Ctrl+S)"},
  };
  TestApp t([] { return webui::component(labels); });
  for (const Row& row : rows) {
    t.app().language.set(row.language);
    // Settling lets the component render again with the new language before the span is read.
    t.settle();
    // The streamed language names the failing row.
    EXPECT_EQ(t.harness().get({.tag = "span"}).text_content(), row.shown) << '"' << row.language << '"';
  }
}

// ---- selection model --------------------------------------------------------

TEST(HandleKind, NamesAndCodes) {
  const char* const names[] = {"Top Left",    "Top Center",    "Top Right",    "Middle Left",
                               "Middle Right", "Bottom Left",  "Bottom Center", "Bottom Right",
                               "Rotate",      "Drag",          "None"};
  // Codes 0 to 10 must each map to a kind and back to the same code, with the name at the same
  // index of `names`.
  for (std::uint8_t code = 0; code <= 10; ++code) {
    const std::optional<HandleKind> kind = HandleKind::from_code(code);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->code(), code);
    EXPECT_EQ(kind->name(), names[code]);
  }
  EXPECT_EQ(HandleKind(HandleKind::BottomRight).name(), "Bottom Right");
  // 11 is the drag state's "no gesture", not a handle.
  EXPECT_FALSE(HandleKind::from_code(kDragNone));
  // None is code 10, a handle kind of its own, unlike the drag state's 11.
  EXPECT_NE(HandleKind(HandleKind::None).code(), kDragNone);
}

TEST(SelectionItem, EqualOnlyWhenEveryFieldIs) {
  const SelectionItem base{.id = "12",
                           .type_ = SelectionItemType::Path,
                           .boundary = {10, 40, 50, 20},
                           .rotation = 0,
                           .page_index = 1,
                           .transform = std::nullopt};
  EXPECT_EQ(base, base);
  SelectionItem copy = base;
  EXPECT_EQ(copy, base);

  // Copies `base` and applies one change, so each check below differs in exactly one field.
  auto changed = [&](auto change) {
    SelectionItem item = base;
    change(item);
    return item;
  };
  EXPECT_NE(changed([](SelectionItem& i) { i.id = "13"; }), base);
  EXPECT_NE(changed([](SelectionItem& i) { i.type_ = SelectionItemType::Text; }), base);
  EXPECT_NE(changed([](SelectionItem& i) { i.boundary.height = 20.5; }), base);
  EXPECT_NE(changed([](SelectionItem& i) { i.rotation = 0.1; }), base);
  EXPECT_NE(changed([](SelectionItem& i) { i.page_index = 0; }), base);
  EXPECT_NE(changed([](SelectionItem& i) { i.transform = tessaly::Matrix{}; }), base);
  // A box of zero size is still an item, equal to its copy.
  const SelectionItem flat = changed([](SelectionItem& i) { i.boundary = {5, 5, 0, 0}; });
  EXPECT_EQ(flat, SelectionItem(flat));

  const SelectionItem nan = changed([](SelectionItem& i) { i.rotation = std::nan(""); });
  // Equality compares the double fields directly, so a NaN rotation makes an item unequal even to
  // itself.
  EXPECT_NE(nan, nan);
}

TEST(SelectionItem, DebugText) {
  SelectionItem item{.id = "12",
                     .type_ = SelectionItemType::Annotation,
                     .boundary = {10, 40.5, 50, 0},
                     .rotation = 0,
                     .page_index = 3,
                     .transform = std::nullopt};
  // Whole numbers print with ".0" (10 as "10.0"), strings are quoted, and an empty transform
  // prints as None.
  EXPECT_EQ(debug_text(item),
            "SelectionItem { id: \"12\", type_: Annotation, boundary: Boundary { x: 10.0, y: 40.5, "
            "width: 50.0, height: 0.0 }, rotation: 0.0, page_index: 3, transform: None }");
  item.id = "a\"b\n";
  item.type_ = SelectionItemType::Unknown;
  item.transform = tessaly::Matrix::make(2, 0, 0, 2, 0, -1.5);
  // Quotes and newlines in the id come out escaped. A transform prints as Some(...) with its six
  // numbers and its ctm_str.
  EXPECT_EQ(debug_text(item),
            "SelectionItem { id: \"a\\\"b\\n\", type_: Unknown, boundary: Boundary { x: 10.0, y: 40.5, "
            "width: 50.0, height: 0.0 }, rotation: 0.0, page_index: 3, transform: Some(Matrix { a: 2.0, "
            "b: 0.0, c: 0.0, d: 2.0, e: 0.0, f: -1.5, ctm_str: Some(\"2 0 0 2 0 -1.5\") }) }");
  EXPECT_EQ(debug_text(SelectionItemType::TextBox), "TextBox");

  // A list, as the "selected_items: " line shows it.
  EXPECT_EQ(debug_text(std::vector<SelectionItem>{}), "[]");
  item.transform = std::nullopt;
  item.id = "1";
  const std::string one = debug_text(item);
  // A list prints each item's own text, joined by ", " inside brackets, and an empty list is "[]".
  EXPECT_EQ(debug_text(std::vector<SelectionItem>{item, item}), "[" + one + ", " + one + "]");
  EXPECT_EQ(float_debug_text(120), "120.0");
  EXPECT_EQ(float_debug_text(-2.5), "-2.5");
  EXPECT_EQ(quoted_debug_text("a\"b\n"), "\"a\\\"b\\n\"");
}

}  // namespace
}  // namespace marlinde::state
