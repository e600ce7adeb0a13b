#include "marlinde/components/page_viewer/page_viewer.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::page_viewer {
namespace {

using marlinde::testing::ComponentHarness;
using state::testing::capture;
using state::testing::make_package;
using state::testing::paths_layer;
using webui::testing::DomNode;

webui::Node viewer() { return webui::component(PageViewer, PageViewerProps{}); }

class PageViewerTest : public ::testing::Test {
 protected:
  const DomNode& root() { return t.h().get({.cls = "page-viewer"}); }
  const DomNode& scroll_area() { return t.h().get({.cls = "page-content"}); }
  // The page box, or null when the placeholder is shown.
  const DomNode* page_box() {
    const DomNode* child = scroll_area().children.empty() ? nullptr : scroll_area().children.front();
    return child != nullptr && !child->has_class("no-page-content") ? child : nullptr;
  }
  // How many times a batch set some element's inner HTML.
  int html_edits() {
    int count = 0;
    for (const std::string& batch : t.h().batches()) {
      for (auto at = batch.find("\"op\":\"inner_html\""); at != std::string::npos; at = batch.find("\"op\":\"inner_html\"", at + 1)) {
        ++count;
      }
    }
    return count;
  }
  webui::testing::FireResult key(std::string name, bool ctrl = false, webui::Event data = {}) {
    data.key = std::move(name);
    data.ctrl_key = ctrl;
    return t.fire({.cls = "page-viewer"}, "keydown", std::move(data));
  }
  bool can_redo() { return t.app().can_redo(); }

  ComponentHarness t{viewer};
};

TEST_F(PageViewerTest, WithoutAPageShowsThePlaceholder) {
  EXPECT_EQ(page_box(), nullptr);
  EXPECT_EQ(webui::testing::to_html(*scroll_area().children.at(0)),
            "<div class=\"no-page-content\" style=\"display: flex;\nflex-direction: column;\n"
            "justify-content: center;\nalign-items: center;\nheight: 100%;\ncolor: #9ca3af;\ntext-align: center;\">"
            "<div style=\"font-size: 48px; margin-bottom: 16px;\">\U0001F4C4</div><div>暂无页面内容</div></div>");
  EXPECT_EQ(root().attribute("tabindex"), "0");
  EXPECT_EQ(scroll_area().attribute("style"),
            "flex:1; overflow:auto; cursor:default; position:relative; justify-content: flex-start;");
  // Keys find nothing to act on.
  key("Delete");
  key("z", true);
  EXPECT_FALSE(t.app().document.get().editor);
}

TEST_F(PageViewerTest, APageThatCannotBeRenderedShowsWhyAndOneBeingRenderedIsNotEmpty) {
  // The second page has no usable area: the load goes through, and that
  // page shows its error when it is shown, as text.
  ASSERT_TRUE(t.load(make_package({.page_area = "0 0 0 0",
                                   .pages = {{.area = "0 0 210 297"}, {}, {.area = "0 0 210 297"}}})));
  ASSERT_NE(page_box(), nullptr);
  capture([&] { t.app().go_to_page(1); });
  t.settle();
  // The page as the status bar counts it, in the user's language, and why
  // in the library's words.
  const std::string why = "Invalid OFD structure: 页面区域不可用: 0 0 0 0";
  EXPECT_EQ(t.h().get({.cls = "page-render-error"}).text_content(), "\u26A0\uFE0F无法显示第 2 页" + why);
  EXPECT_EQ(t.h().find({.cls = "no-page-content"}), nullptr);
  t.app().language.set("en");
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "page-render-error"}).text_content(), "\u26A0\uFE0FPage 2 cannot be shown" + why);
  t.app().language.set("zh");

  // A page not rendered yet shows a neutral box, never "暂无页面内容".
  t.app().pages.write()->at(2) = state::PageView{};
  capture([&] { t.app().go_to_page(2); });
  EXPECT_EQ(t.h().find({.cls = "no-page-content"}), nullptr);
  t.settle();
  EXPECT_NE(page_box(), nullptr);
  EXPECT_EQ(t.h().find({.cls = "page-rendering"}), nullptr);

  // Where the page stands now: the first page gone, it is page 1.
  capture([&] {
    t.app().delete_page(0);
    t.app().go_to_page(0);
  });
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "page-render-error"}).text_content(), "\u26A0\uFE0F无法显示第 1 页" + why);
}

TEST_F(PageViewerTest, ShowsTheCurrentPageZoomed) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1"})}, {}}})));
  const auto document = t.app().document.get();
  ASSERT_NE(page_box(), nullptr);
  EXPECT_EQ(page_box()->raw_html, *document.pages[0].svg);
  EXPECT_EQ(page_box()->attribute("style"),
            "background: white;\nbox-shadow: 0 8px 16px rgba(0, 0, 0, 0.2);\nborder: 1px solid #d0d0d0;\n"
            "transform-origin: center center;\nzoom: 1;\nmin-width: 200px;\nmin-height: 200px;\n"
            "flex: none;\nmargin: 0 auto;\nposition: relative;");
  for (auto [zoom, text] : {std::pair{80.0, "zoom: 0.8;"}, {125.0, "zoom: 1.25;"}, {25.0, "zoom: 0.25;"}}) {
    t.app().view.write()->zoom = zoom;
    t.settle();
    EXPECT_NE(page_box()->attribute("style")->find(std::string("\n") + text + "\n"), std::string::npos) << text;
  }
  t.app().go_to_page(1);
  t.settle();
  EXPECT_EQ(page_box()->raw_html, *document.pages[1].svg);
}

// The page box is rebuilt (and its SVG inserted) only when the page shown or
// its SVG changes, not at every render of the viewer.
TEST_F(PageViewerTest, KeepsThePageBoxWhileThePageAndItsSvgStay) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1", "2"})}, {}}})));
  const webui::NodeId first = page_box()->id;
  const int inserted = html_edits();

  t.app().zoom_in();
  t.settle();
  { auto drag = t.app().drag.write(); drag->mode = 9; drag->pressed = true; }
  t.settle();
  EXPECT_EQ(scroll_area().attribute("style"),
            "flex:1; overflow:auto; cursor:move; position:relative; justify-content: flex-start;");
  { auto drag = t.app().drag.write(); drag->mode = state::kDragNone; drag->pressed = false; }
  t.settle();
  EXPECT_EQ(page_box()->id, first);
  ASSERT_GT(inserted, 0);
  EXPECT_EQ(html_edits(), inserted) << "renders that change neither page nor SVG insert nothing";

  t.app().go_to_page(1);
  t.settle();
  EXPECT_NE(page_box()->id, first);
  const webui::NodeId second = page_box()->id;
  t.app().go_to_page(0);
  t.settle();
  const webui::NodeId back = page_box()->id;
  EXPECT_NE(back, second);

  // An edit has the page rendered again; its new SVG replaces the box.
  const std::string before = page_box()->raw_html;
  t.app().select_object("1", false);
  capture([&] {
    t.app().delete_selected();
    t.settle();
  });
  EXPECT_NE(page_box()->raw_html, before);
  EXPECT_EQ(page_box()->raw_html, *t.app().document.get().pages[0].svg);
  EXPECT_NE(page_box()->id, back);
}

// Showing, moving and clearing a selection edits the overlay alone: the
// page box keeps its node, its attributes and its SVG, and nothing is
// inserted into it or its ancestors, so the engine has nothing of the page
// to style or lay out again.
TEST_F(PageViewerTest, ASelectionShownMovedAndClearedEditsOnlyTheOverlay) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1", "2"})}}})));
  const DomNode* box = page_box();
  ASSERT_NE(box, nullptr);
  const webui::NodeId box_id = box->id;
  std::set<webui::NodeId> outside;  // the page box and its ancestors
  for (const DomNode* node = box; node != nullptr; node = node->parent) outside.insert(node->id);
  const std::size_t from = t.h().batches().size();

  const auto frames = [&] { return t.h().find_all({.cls = "selection-rect-container"}); };
  capture([&] {
    t.app().select_object("1", false);
    t.settle();
  });
  ASSERT_EQ(frames().size(), 1u);
  capture([&] {
    t.app().select_object("2", false);
    t.settle();
  });
  ASSERT_EQ(frames().size(), 1u);
  const std::optional<std::string> before = frames().front()->attribute("style");
  // The frame follows the rotate handle, which moves like a body drag.
  capture([&] {
    t.h().fire(t.h().get({.cls = "rotate-handle"}), "mousedown", {.client_x = 100, .client_y = 100, .buttons = 1});
    for (const double x : {104.0, 110.0, 121.0}) {
      t.h().fire_at_window("mousemove", {.client_x = x, .client_y = 100, .buttons = 1});
    }
  });
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_NE(frames().front()->attribute("style"), before) << "the frame moved";
  // Back where it started before the release, so that nothing is committed
  // (an edit has the page drawn again, rightly).
  capture([&] {
    t.h().fire_at_window("mousemove", {.client_x = 100, .client_y = 100, .buttons = 1});
    t.h().fire_at_window("mouseup");
    t.app().clear_selection();
    t.settle();
  });
  EXPECT_FALSE(t.app().can_undo());
  ASSERT_EQ(frames().size(), 0u);

  ASSERT_EQ(page_box()->id, box_id);
  int edits = 0;
  for (std::size_t i = from; i < t.h().batches().size(); ++i) {
    for (const nlohmann::json& edit : nlohmann::json::parse(t.h().batches()[i])) {
      ++edits;
      const std::string op = edit.at("op");
      EXPECT_NE(op, "inner_html") << edit;
      if (op == "insert") {
        EXPECT_FALSE(outside.contains(edit.at("parent").get<webui::NodeId>())) << edit;
      } else if (op != "listen" && op != "unlisten") {
        EXPECT_FALSE(outside.contains(edit.at("id").get<webui::NodeId>())) << edit;
      }
    }
  }
  EXPECT_GT(edits, 0) << "the frames were drawn, moved and cleared";
}

TEST_F(PageViewerTest, ShortcutsUndoRedoAndDelete) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1", "2"})}}})));
  t.app().select_object("1", false);
  key("Backspace", false, {.shift_key = true});
  EXPECT_TRUE(t.app().can_undo()) << "Backspace deletes the selection whatever the modifiers";

  key("z", false);
  EXPECT_FALSE(can_redo());
  key("Z", true);
  EXPECT_FALSE(can_redo()) << "Caps Lock's Ctrl+Z is not undo";
  key("z", true);
  EXPECT_TRUE(can_redo());
  key("y", true);
  EXPECT_FALSE(can_redo());
  key("z", true);
  key("Z", true, {.shift_key = true});
  EXPECT_FALSE(can_redo()) << "Ctrl+Shift+Z redoes";
}

// Keys typed into a text field, a text area or an editable element are the
// field's.
TEST_F(PageViewerTest, ShortcutsIgnoreKeysTypedIntoTextFields) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1", "2"})}}})));
  t.app().select_object("1", false);
  key("Delete");
  ASSERT_TRUE(t.app().can_undo());

  struct Target {
    const char* tag;
    const char* type;
    bool editable;
    bool field;
  };
  const Target targets[] = {
      {"textarea", "", false, true},        {"input", "text", false, true},   {"input", "number", false, true},
      {"input", "search", false, true},     {"input", "date", false, true},   {"div", "", true, true},
      {"input", "checkbox", false, false}, {"input", "button", false, false}, {"div", "", false, false}};
  for (const Target& target : targets) {
    const webui::Event from{.target_tag = target.tag, .target_type = target.type, .target_editable = target.editable};
    key("z", true, from);
    EXPECT_EQ(can_redo(), !target.field) << target.tag << " " << target.type << " " << target.editable;
    if (can_redo()) key("y", true);
  }
  // Saving is a shortcut too.
  t.platform().save_answer = std::filesystem::path("/tmp/unused.ofd");
  key("s", true, {.target_tag = "input", .target_type = "text"});
  EXPECT_TRUE(t.platform().suggested_names.empty());
}

TEST_F(PageViewerTest, CtrlSSavesThroughTheDialog) {
  ASSERT_TRUE(t.load(make_package({.title = "Report", .pages = {{}}})));
  state::testing::TempDir dir;
  t.platform().save_answer = dir / "report.ofd";
  const auto saved = capture([&] { t.h().fire(root(), "keydown", {.ctrl_key = true, .key = "s"}); });
  EXPECT_EQ(t.platform().suggested_names, std::vector<std::string>{"Report.ofd"});
  EXPECT_TRUE(std::filesystem::exists(dir / "report.ofd"));
  EXPECT_NE(saved.out.find("保存成功: " + (dir / "report.ofd").string()), std::string::npos) << saved.out;
}

TEST_F(PageViewerTest, TheMenuKeysOpenNoWebViewMenu) {
  EXPECT_TRUE(key("ContextMenu").default_prevented);
  EXPECT_TRUE(key("F10", false, {.shift_key = true}).default_prevented);
  EXPECT_FALSE(key("F10").default_prevented);
  EXPECT_FALSE(key("Delete").default_prevented);
  EXPECT_FALSE(key("z", true).default_prevented) << "a text field's own undo stays";
  // Handled in the page, so that the engine hands nothing back to the
  // toolkit under the save dialog it opens.
  EXPECT_TRUE(key("s", true).default_prevented);
}

TEST(PageViewerHelpers, CursorPerGesture) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "nw-resize"}, {7, "nw-resize"}, {1, "ns-resize"}, {6, "ns-resize"}, {2, "ne-resize"},
      {5, "ne-resize"}, {3, "ew-resize"}, {4, "ew-resize"}, {9, "move"},      {19, "grabbing"},
      {8, "default"},   {10, "default"},  {11, "default"},  {24, "default"},  {200, "default"},
  };
  for (auto [mode, cursor] : cases) {
    EXPECT_EQ(cursor_for_mode(state::DragState{.mode = mode}), cursor) << int(mode);
  }
}

TEST(PageViewerHelpers, TheSelectionTextGoesToTheHandlerWhenThereIsOne) {
  std::string got;
  notify_selection_text(PageViewerProps{}, "dropped");
  notify_selection_text(PageViewerProps{.on_selection_text = webui::Callback<std::string>::make(
                                            [&](std::string text) { got = std::move(text); })},
                        "kept");
  EXPECT_EQ(got, "kept");
}

}  // namespace
}  // namespace marlinde::page_viewer
