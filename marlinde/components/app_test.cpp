/*
 * Checks the whole window and rules that span components: the layout, the context menu, the words
 * shown in both languages, keyboard focus, and views that match a fresh render through edits, undo
 * and redo. Further checks cover SVG identifiers unique across pages, the close guard and which
 * components each action re-renders. AppTest mounts App as main does, with a FakePlatform and the
 * argument list. Other tests mount chosen components in a ComponentHarness. Changes run inside
 * capture and are followed by settle before the DOM or the state is read.
 */
#include "marlinde/components/app.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/annot_panel/annotation_panel.h"
#include "marlinde/components/common_dialog/common_dialog.h"
#include "marlinde/components/component_test_support.h"
#include "marlinde/components/notice/notice_bar.h"
#include "marlinde/components/page_viewer/page_viewer.h"
#include "marlinde/components/slidebar/slidebar.h"
#include "marlinde/components/statusbar/status_bar.h"
#include "marlinde/components/stylesheet.h"
#include "marlinde/components/toolbar/toolbar.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/reports.h"
#include "marlinde/state/render_page.h"
#include "marlinde/state/test_support.h"
#include "marlinde/state/unsaved_changes.h"
#include "tessaly/document/test_package.h"
#include "webui/component.h"
#include "webui/testing/harness.h"

namespace marlinde {
namespace {

using state::testing::capture;
using state::testing::FakePlatform;
using webui::testing::DomNode;
using webui::testing::Harness;

// The whole app, as `main` mounts it.
class AppTest : public ::testing::Test {
 protected:
  // Both root contexts are provided before the first settle, because the components need them to
  // render; args[1], when given, is the file the toolbar opens.
  void start(std::vector<std::string> args) {
    h = std::make_unique<Harness>(webui::component(App));
    h->provide_root_context(AppProps{std::move(args)});
    h->provide_root_context(state::PlatformHandle(platform));
    capture([&] { h->settle(); });
  }
  std::vector<std::string> classes_of_children(const DomNode& node) {
    std::vector<std::string> classes;
    // An element without a class is named by its tag, which is how the style element shows as
    // "style".
    for (const DomNode* child : node.children) classes.push_back(child->attribute("class").value_or(child->tag));
    return classes;
  }

  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
  std::unique_ptr<Harness> h;
};

TEST_F(AppTest, LaysOutTheWindow) {
  start({"marlinde"});
  const DomNode& container = h->get({.cls = "app-container"});
  EXPECT_EQ(classes_of_children(container),
            (std::vector<std::string>{"style", "page-resources", "top-toolbar", "main-content", "status-bar-wrapper"}))
      << "the dialog host renders nothing while no dialog is open";
  EXPECT_EQ(container.children[0]->text_content(), std::string(kAppStylesheet));
  EXPECT_EQ(classes_of_children(h->get({.cls = "main-content"})),
            (std::vector<std::string>{"sidebar", "page-viewer", "annotation-panel-container "}));
  EXPECT_EQ(classes_of_children(h->get({.cls = "status-bar-wrapper"})), std::vector<std::string>{"page-controls"});
  EXPECT_EQ(classes_of_children(h->get({.cls = "annotation-panel-container"})),
            (std::vector<std::string>{"panel-header", "annotations-list"}));
  EXPECT_NE(h->find({.cls = "no-page-content"}), nullptr) << "started without a file, the window is empty";
  // With no document, the indicator shows page 1 of 0 pages.
  EXPECT_EQ(h->get({.cls = "page-indicator"}).text_content(), "1 / 0");
}

TEST_F(AppTest, TheWebViewMenuNeverOpensButTheEventGoesOn) {
  start({"marlinde"});
  // The event is fired on the page content and reaches the container's listener by bubbling, which
  // prevents the default but does not stop propagation.
  const auto result = h->fire(h->get({.cls = "page-content"}), "contextmenu");
  EXPECT_TRUE(result.default_prevented);
  EXPECT_FALSE(result.propagation_stopped);
}

TEST_F(AppTest, TheAnnotationPanelContainerFollowsItsSwitch) {
  start({"marlinde"});
  auto& ui = *h;
  capture([&] {
    // The annotation switch sits on the Review tab, so that tab is opened before its span is
    // clicked.
    ui.fire(ui.get({.cls = "toolbar-tab-button", .text = "审核"}), "click");
    ui.fire(ui.get({.tag = "span", .text = "批注"}), "click");
  });
  EXPECT_EQ(h->get({.cls = "annotation-panel-container"}).attribute("class"), "annotation-panel-container hidden");
}

TEST_F(AppTest, StartedWithTheSampleShowsItsFirstPage) {
  start({"marlinde", marlinde::testing::kSamplePath});
  const DomNode& scroll = h->get({.cls = "page-content"});
  ASSERT_EQ(scroll.children.size(), 1u);
  // rfind with position 0 only matches at the start, so this checks that the raw HTML begins with
  // the XML declaration.
  EXPECT_EQ(scroll.children[0]->raw_html.rfind("<?xml", 0), 0u);
  EXPECT_NE(scroll.children[0]->raw_html.find("<svg"), std::string::npos);
  EXPECT_EQ(h->get({.cls = "page-indicator"}).text_content(), "1 / 2");
  EXPECT_EQ(h->find_all({.cls = "thumbnail"}).size(), 2u);
  const auto props = page_viewer_props();
  EXPECT_TRUE(props.onclick.has_value() && props.on_selection_text.has_value());
}

TEST_F(AppTest, APageAddedShowsAtOnceInItsThumbnail) {
  start({"marlinde", marlinde::testing::kSamplePath});
  capture([&] {
    h->fire(h->get({.tag = "button", .text = "添加页面"}), "click");
    h->settle();
  });
  // Thumbnails may wait to be drawn, so all are shown first; afterwards no loading text may
  // remain.
  testing::show_all_thumbnails(*h);
  const auto thumbnails = h->find_all({.cls = "thumbnail"});
  ASSERT_EQ(thumbnails.size(), 3u);
  EXPECT_NE(thumbnails[2]->children.at(0)->raw_html.find("<svg"), std::string::npos);
  EXPECT_EQ(h->find({.text = "加载中..."}), nullptr);
}

// Every word the window shows, in text and in tooltips, placeholders and
// labels: none is a raw key of the language tables in either language, on
// any tab, with the annotation form and the print dialog open.
TEST_F(AppTest, NoRawKeyShowsInEitherLanguage) {
  start({"marlinde", marlinde::testing::kSamplePath});
  // A raw key is flagged by any word of letters and underscores that contains an underscore, such
  // as "no_annotations"; "Text Note" passes.
  const auto raw_keys = [&] {
    std::vector<std::string> found;
    std::function<void(const DomNode&)> walk = [&](const DomNode& node) {
      std::vector<std::string> shown;
      if (node.is_text) shown.push_back(node.text);
      for (const char* name : {"title", "placeholder", "aria-label"}) {
        if (auto value = node.attribute(name)) shown.push_back(*value);
      }
      for (const std::string& text : shown) {
        // A key is a word of letters joined by underscores ("no_annotations").
        std::string word;
        // The appended space ends the last word, so a key at the very end of a text is still
        // checked.
        for (const char c : text + " ") {
          if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
            continue;
          }
          if (word.find('_') != std::string::npos) found.push_back(text);
          word.clear();
        }
      }
      if (node.tag != "style") {
        for (const DomNode* child : node.children) walk(*child);
      }
    };
    walk(h->dom().root());
    return found;
  };
  capture([&] {
    h->fire(*h->get({.cls = "panel-header"}).children.at(2), "click");  // the annotation form
    h->fire(h->get({.tag = "span", .text = "打印"}), "click");           // the print dialog
    h->settle();
  });
  ASSERT_NE(h->find({.tag = "textarea"}), nullptr);
  // The first pass walks all five tabs in Chinese and then switches language from the Tools tab.
  // The second pass walks them in English and switches back.
  for (const char* tools : {"工具", "Tools"}) {
    std::vector<std::string> tabs;
    for (const DomNode* tab : h->find_all({.cls = "toolbar-tab-button"})) tabs.push_back(tab->text_content());
    ASSERT_EQ(tabs.size(), 5u);
    for (const std::string& name : tabs) {
      capture([&] {
        h->fire(h->get({.cls = "toolbar-tab-button", .text = name}), "click");
        h->settle();
      });
      EXPECT_EQ(raw_keys(), std::vector<std::string>{}) << name;
    }
    // To the other language.
    capture([&] {
      h->fire(h->get({.cls = "toolbar-tab-button", .text = tools}), "click");
      // The switch-language item is looked up by its label in the current language.
      h->fire(h->get({.tag = "span", .text = std::string(tools) == "工具" ? "切换语言" : "Switch Language"}), "click");
      h->settle();
    });
  }
}

// Whether `text` holds a Chinese character or a full-width sign (CJK
// symbols and punctuation, ideographs, full-width forms).
bool has_cjk(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The UTF-8 lead byte gives the sequence length. For U+3000 the bytes are E3 80 80, so the
    // length is 3, the lead keeps 0xE3 & 0x0F = 3, and two 6-bit shifts give 0x3000, which lies in
    // the ideographic range.
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? byte : byte & (0xFF >> (length + 1));
    // The bound on the string's size stops a truncated sequence from reading past the end.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    const bool ideographic = (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF);
    if (ideographic || (code >= 0xFF00 && code <= 0xFFEF)) return true;
    i += length;
  }
  return false;
}

// Every text the window shows: text nodes, tooltips, placeholders and
// labels for assistive technology; not the pages' SVG, which is the
// document's, nor style sheets.
std::vector<std::string> shown_texts(const DomNode& node) {
  std::vector<std::string> shown;
  if (node.is_text) shown.push_back(node.text);
  // The alt attribute is read here as well, which the raw-key walk does not read.
  for (const char* name : {"title", "placeholder", "aria-label", "alt"}) {
    if (auto value = node.attribute(name)) shown.push_back(*value);
  }
  if (node.tag != "style") {
    for (const DomNode* child : node.children) {
      for (std::string& text : shown_texts(*child)) shown.push_back(std::move(text));
    }
  }
  return shown;
}

// In English no Chinese shows anywhere in the window, whatever is open:
// each toolbar tab, the annotation form, the print dialog, the context menu
// and its note form, a page that cannot be shown, thumbnails still to
// draw, the placeholder of an empty window and the notices. Only words from
// outside the front end may be Chinese (the library's reason below).
TEST(EnglishWindow, NoChineseShowsButWordsFromOutside) {
  // The components are mounted without App, so the stylesheet and the window's container do not
  // take part.
  marlinde::testing::ComponentHarness t([] {
    return webui::el("div")
        .child(webui::component(toolbar::Toolbar))
        .child(webui::component(notice::NoticeBar))
        .child(webui::component(slidebar::Sidebar))
        .child(webui::component(page_viewer::PageViewer, page_viewer_props()))
        .child(webui::component(annot_panel::AnnotationPanel))
        .child(webui::component(statusbar::StatusBar))
        .child(webui::component(common_dialog::CommonDialog));
  });
  // The library's own words for the second page, which has no usable area.
  const std::string library_words = "页面区域不可用";
  std::vector<std::string> chinese;
  const auto look = [&](const std::string& what) {
    t.settle();
    for (std::string text : shown_texts(t.h().dom().root())) {
      // Only the library's reason is removed from each text; any other Chinese in the same text is
      // still reported.
      if (const auto at = text.find(library_words); at != std::string::npos) text.erase(at, library_words.size());
      if (has_cjk(text)) chinese.push_back(what + ": " + text);
    }
  };
  const auto click = [&](const webui::testing::Query& query) {
    capture([&] {
      t.h().fire(t.h().get(query), "click");
      t.settle();
    });
  };
  t.app().language.set("en");
  look("empty window");

  // The document's page area is empty. Pages 1 and 3 bring their own area and page 2 does not, so
  // page 2 has no usable area and cannot be shown.
  ASSERT_TRUE(t.load(state::testing::make_package(
      {.page_area = "0 0 0 0",
       .pages = {{.content = state::testing::paths_layer({"1"}),
                  .area = "0 0 210 297",
                  .annotations = std::vector<std::string>{"a1"}},
                 {},
                 {.area = "0 0 210 297"}}})));
  for (const char* tab : {"Insert", "Review", "View", "Tools", "Home"}) {
    click({.cls = "toolbar-tab-button", .text = tab});
    look(tab);
  }
  click({.tag = "button", .text = "+ Add"});
  look("annotation form");

  t.app().select_object("1", false);
  // The context menu is opened directly on object 1, so its note form can be reached without a
  // right click.
  t.app().context_menu.set(state::ContextMenuTarget{.target_id = "1", .x = 50, .y = 50, .boundary = {0, 0, 10, 10}});
  t.settle();
  click({.tag = "span", .text = "Text Note"});
  look("context menu and its note form");
  t.app().close_context_menu();

  t.app().panels.write()->show_print_dialog = true;
  look("print dialog");
  // All pages: the second cannot be shown, and the print says which.
  capture([&] {
    // The second radio input is taken to be the all-pages choice, as the comment above says, so
    // the print meets the page that cannot be shown.
    t.h().fire(*t.h().find_all({.tag = "input", .attribute = std::pair<std::string, std::string>{"type", "radio"}})
                    .at(1),
               "change");
    t.settle();
  });
  click({.tag = "button", .text = "Print"});
  ASSERT_TRUE(t.app().ui.get().notice);
  // The print reports the first failing page by its one-based number, followed by the library's
  // reason.
  EXPECT_TRUE(t.h().get({.cls = "notice-text"}).text_content().starts_with("Print failed: Page 2 cannot be shown: "))
      << t.h().get({.cls = "notice-text"}).text_content();
  look("print failed");

  capture([&] { t.app().go_to_page(1); });
  look("a page that cannot be shown");
  EXPECT_NE(t.h().get({.cls = "page-render-error"}).text_content().find("Page 2 cannot be shown"), std::string::npos);

  capture([&] { state::report_load_failure(t.app(), "notes.txt", state::messages::kNotAnOfdName); });
  look("load failed");
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(),
            "Load failed: The file name does not end in .ofd: notes.txt");

  EXPECT_EQ(chinese, std::vector<std::string>{});
}

// The shortcuts act wherever the focus is: on nothing after the card that
// held it was deleted, on a toolbar button; keys typed into a text field
// stay there.
TEST_F(AppTest, TheShortcutsActWhereverTheFocusIs) {
  // The sample's first page has one annotation, and deleting its card leaves the focus on nothing.
  start({"marlinde", marlinde::testing::kSamplePath});
  const auto cards = [&] { return h->find_all({.cls = "annotation-item"}).size(); };
  ASSERT_EQ(cards(), 1u);
  capture([&] {
    h->fire(*h->get({.cls = "annotation-item"}).children.at(0)->children.at(1), "click");
    h->settle();
  });
  ASSERT_EQ(cards(), 0u) << "the card's delete";

  const auto key = [&](const DomNode& target, webui::Event data) {
    capture([&] {
      h->fire(target, "keydown", std::move(data));
      h->settle();
    });
  };
  // Ctrl+Z sent to the root restores the card, and Ctrl+Shift+Z on a toolbar button removes it
  // again, so both shortcuts work with the focus anywhere outside text fields.
  key(h->dom().root(), {.ctrl_key = true, .key = "z"});
  EXPECT_EQ(cards(), 1u) << "Ctrl+Z with the focus on nothing";
  key(h->get({.cls = "toolbar-tab-button", .text = "审核"}), {.ctrl_key = true, .shift_key = true, .key = "Z"});
  EXPECT_EQ(cards(), 0u) << "Ctrl+Shift+Z on a toolbar button";
  key(h->get({.cls = "toolbar-tab-button", .text = "审核"}), {.ctrl_key = true, .key = "z"});
  ASSERT_EQ(cards(), 1u);

  capture([&] {
    h->fire(*h->get({.cls = "panel-header"}).children.at(2), "click");  // "+ 添加": the form
    h->settle();
  });
  // In the textarea, Ctrl+Y and Delete stay with the field: the restored card is neither redone
  // away nor deleted.
  key(h->get({.tag = "textarea"}), {.ctrl_key = true, .key = "y"});
  key(h->get({.tag = "textarea"}), {.key = "Delete"});
  EXPECT_EQ(cards(), 1u) << "the text area keeps its keys";
}

// Every view of every page shows the document as it is after each step,
// done on one page and undone and redone from another: the page shown, the
// pages held around it, the thumbnails and a print.
TEST_F(AppTest, EveryViewShowsTheDocumentAfterEachStepUndoneAndRedoneFromAnotherPage) {
  struct Row {
    const char* name;
    std::function<void(const state::AppState&)> step;  // on the first page of the sample
  };
  // Object 100 and annotation 90 are on the first page of the sample, and every step leaves a step
  // that can be undone.
  const std::vector<Row> rows = {
      {"move", [](const state::AppState& app) { ASSERT_TRUE(app.transform_objects({{.id = "100", .dx = 10}})); }},
      {"resize", [](const state::AppState& app) { ASSERT_TRUE(app.transform_objects({{.id = "100", .dw = 20, .dh = 5}})); }},
      {"delete",
       [](const state::AppState& app) {
         app.select_object("100", false);
         app.delete_selected();
       }},
      {"add annotation",
       [](const state::AppState& app) {
         ASSERT_TRUE(app.add_annotation({{"boundary", "14 16 134 12"}}, tessaly::AnnotationType::Highlight));
       }},
      {"delete annotation",
       [](const state::AppState& app) {
         app.select_annotation("90", false);
         app.delete_selected();
       }},
  };
  std::unique_ptr<testing::ComponentHarness> t;
  // What the document gives for each page now, rendered afresh.
  const auto fresh = [&](std::size_t page) {
    const state::EditorHandle editor = t->app().session.read()->editor;
    // The fresh render holds the editor's mutex, as the components do when they read the editor.
    std::lock_guard lock(editor->mutex);
    std::string added;
    auto view = state::render_page_svg(*editor, page, added);
    EXPECT_TRUE(view) << view.error();
    return view ? *view->svg : std::string();
  };
  const auto every_view_is_fresh = [&](const char* when) {
    SCOPED_TRACE(when);
    const state::AppState& app = t->app();
    const std::vector<state::PageView> views = app.pages.get();
    for (std::size_t page = 0; page < views.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      ASSERT_TRUE(views[page].svg) << "held";
      EXPECT_EQ(*views[page].svg, fresh(page));
      // A held view must carry the fresh SVG and must not be marked outdated.
      EXPECT_FALSE(views[page].outdated);
    }
    EXPECT_EQ(t->h().get({.cls = "page-content"}).children.at(0)->raw_html, fresh(app.current_page.get()));
    const auto previews = t->h().find_all({.cls = "thumbnail-preview"});
    ASSERT_EQ(previews.size(), views.size());
    for (std::size_t page = 0; page < previews.size(); ++page) EXPECT_EQ(previews[page]->raw_html, fresh(page));
    // The print path collects its own SVGs, so it is compared with the fresh render as well.
    auto printed = common_dialog::collect_page_svgs(app, {.kind = print::PrintRange::Kind::AllPages});
    ASSERT_TRUE(printed) << printed.error().detail;
    ASSERT_EQ(printed->pages.size(), views.size());
    for (std::size_t page = 0; page < views.size(); ++page) EXPECT_EQ(printed->pages[page].svg, fresh(page));
  };
  const std::vector<std::uint8_t> sample = tessaly::document::testing::read_file(marlinde::testing::kSamplePath);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new harness for each row means each step starts from the unchanged sample.
    t = std::make_unique<testing::ComponentHarness>([] {
      return webui::el("div")
          .child(webui::component(slidebar::Sidebar))
          .child(webui::component(page_viewer::PageViewer, page_viewer::PageViewerProps{}));
    });
    ASSERT_TRUE(t->load(sample));
    testing::show_all_thumbnails(t->h());
    const state::AppState app = t->app();
    capture([&] {
      row.step(app);
      t->settle();
    });
    ASSERT_TRUE(app.can_undo());
    every_view_is_fresh("done");
    const std::string done = fresh(0);
    // The undo and the redo run while page 1 is shown, so the views of page 0 must follow a change
    // made off-screen.
    app.go_to_page(1);
    capture([&] {
      ASSERT_TRUE(app.undo());
      t->settle();
    });
    every_view_is_fresh("undone on the second page");
    // Undo must really change page 0, and redo must restore exactly the state after the step.
    EXPECT_NE(fresh(0), done);
    capture([&] {
      ASSERT_TRUE(app.redo());
      t->settle();
    });
    every_view_is_fresh("redone on the second page");
    EXPECT_EQ(fresh(0), done);
    capture([&] {
      ASSERT_TRUE(app.undo());
      app.go_to_page(0);
      t->settle();
    });
    every_view_is_fresh("undone, then back on the first page");
  }
}

namespace {

// The identifiers a page document defines.
std::vector<std::string> defined_ids(const std::string& svg) {
  std::vector<std::string> ids;
  constexpr std::string_view kId = " id=\"";
  // The leading space in the pattern skips attributes such as data-id. Searching on from just
  // after the match finds each definition once.
  for (std::size_t at = svg.find(kId); at != std::string::npos; at = svg.find(kId, at)) {
    at += kId.size();
    const std::size_t end = svg.find('"', at);
    ids.push_back(svg.substr(at, end - at));
  }
  return ids;
}

}  // namespace

// All views stand in one HTML document, where an identifier names the
// first element that has it: after pages are added or deleted, and those
// steps undone and redone, and after an edit of a page that moved, no
// identifier is defined by the views of two pages, and every view (held,
// shown, thumbnail) is what rendering its page afresh gives; also where a
// producer gave pages one ID.
TEST_F(AppTest, NoTwoPagesDefineOneIdentifierWhilePagesComeAndGo) {
  // Page `n` draws a clipped path of its own place.
  const auto page_spec = [](int n, std::optional<std::string> ref_id) {
    // Every page carries the same object IDs 1 and 2 and differs only in x, 10 for page 0 and 70
    // for page 3. Only the renderer can keep the pages' identifiers apart.
    const std::string x = std::to_string(10 + 20 * n);
    return state::testing::PageSpec{
        .content = "<ofd:Layer ID=\"1\"><ofd:PathObject ID=\"2\" Boundary=\"" + x +
                   " 10 50 50\"><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 30 30\"><ofd:AbbreviatedData>"
                   "M 0 0 L 30 0 L 30 30 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>"
                   "<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 50 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>",
        .ref_id = std::move(ref_id)};
  };
  struct Package {
    const char* name;
    std::vector<std::optional<std::string>> ref_ids;
  };
  // In the second package the first two pages share reference ID 7.
  const Package packages[] = {
      {"IDs of their own", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"the first two pages of one ID", {"7", "7", "8", "9"}},
  };
  struct Step {
    const char* name;
    std::function<void(const state::AppState&)> run;
  };
  // The steps run in order on one harness, each starting from the state the previous step left.
  const Step steps[] = {
      {"first page deleted", [](const state::AppState& app) { app.delete_page(0); }},
      {"object moved on the page now second",
       [](const state::AppState& app) {
         app.go_to_page(1);
         ASSERT_TRUE(app.transform_objects({{.id = "2", .dx = 5}}));
       }},
      {"page added", [](const state::AppState& app) { app.add_page(); }},
      {"add undone", [](const state::AppState& app) { ASSERT_TRUE(app.undo()); }},
      {"move undone", [](const state::AppState& app) { ASSERT_TRUE(app.undo()); }},
      {"deletion undone", [](const state::AppState& app) { ASSERT_TRUE(app.undo()); }},
      {"deletion redone", [](const state::AppState& app) { ASSERT_TRUE(app.redo()); }},
      {"move redone", [](const state::AppState& app) { ASSERT_TRUE(app.redo()); }},
      {"both undone, object moved on the first page",
       [](const state::AppState& app) {
         ASSERT_TRUE(app.undo());
         ASSERT_TRUE(app.undo());
         app.go_to_page(0);
         ASSERT_TRUE(app.transform_objects({{.id = "2", .dy = 5}}));
       }},
  };
  for (const Package& package : packages) {
    SCOPED_TRACE(package.name);
    testing::ComponentHarness t([] {
      return webui::el("div")
          .child(webui::component(slidebar::Sidebar))
          .child(webui::component(page_viewer::PageViewer, page_viewer::PageViewerProps{}));
    });
    state::testing::PackageSpec spec{.pages = {}};
    for (std::size_t n = 0; n < package.ref_ids.size(); ++n) spec.pages.push_back(page_spec(int(n), package.ref_ids[n]));
    ASSERT_TRUE(t.load(state::testing::make_package(spec)));
    testing::show_all_thumbnails(t.h());
    const state::AppState app = t.app();
    const auto fresh = [&](std::size_t page) {
      const state::EditorHandle editor = app.session.read()->editor;
      std::lock_guard lock(editor->mutex);
      std::string added;
      auto view = state::render_page_svg(*editor, page, added);
      EXPECT_TRUE(view) << view.error();
      return view ? *view->svg : std::string();
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      capture([&] {
        step.run(app);
        t.settle();
      });
      const std::vector<state::PageView> views = app.pages.get();
      std::map<std::string, std::size_t> page_of;
      for (std::size_t page = 0; page < views.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_TRUE(views[page].svg) << "held";
        EXPECT_EQ(*views[page].svg, fresh(page));
        for (const std::string& id : defined_ids(*views[page].svg)) {
          // emplace fails when another page already defined the identifier, and the message names
          // both pages.
          const auto [at, added] = page_of.emplace(id, page);
          EXPECT_TRUE(added) << id << " is defined by pages " << at->second << " and " << page;
        }
      }
      EXPECT_EQ(t.h().get({.cls = "page-content"}).children.at(0)->raw_html, fresh(app.current_page.get()));
      const auto previews = t.h().find_all({.cls = "thumbnail-preview"});
      ASSERT_EQ(previews.size(), views.size());
      for (std::size_t page = 0; page < previews.size(); ++page) EXPECT_EQ(previews[page]->raw_html, fresh(page));
    }
  }
}

TEST_F(AppTest, ClosingTheWindowAsksAboutUnsavedChangesOnly) {
  start({"marlinde", marlinde::testing::kSamplePath});
  // AppProvider installed the guard at startup; it returns true when the close may go ahead, as it
  // does when nothing changed.
  ASSERT_TRUE(platform->close_guard) << "the app guards the window's close";
  EXPECT_TRUE(platform->close_guard()) << "nothing changed: the window closes";
  capture([&] {
    h->fire(h->get({.tag = "button", .text = "添加页面"}), "click");
    h->settle();
  });
  // The fake platform answers the next question with the queued answer. Keep-editing refuses the
  // close, and the later discard answer lets the window close.
  platform->answers = {state::kKeepEditing};
  capture([&] {
    EXPECT_FALSE(platform->request_close());
    h->settle();
  });
  EXPECT_EQ(platform->questions.size(), 1u);
  EXPECT_EQ(platform->windows_closed, 0);
  platform->answers = {state::kDiscardChanges};
  capture([&] {
    platform->request_close();
    h->settle();
  });
  EXPECT_EQ(platform->windows_closed, 1);
}

// Each action wakes the components that show what it changed, and no
// other: the rows name the components that may render, every other must
// not (the toolbar's home tab shows the page position, not the zoom).
TEST(WindowRenders, EachActionWakesOnlyTheComponentsThatShowIt) {
  using testing::CountingWindow;
  // CountingWindow counts renders per component name while an action runs.
  CountingWindow w;
  const std::string content = state::testing::paths_layer({"1", "2"});
  const auto package = state::testing::make_package({.pages = {{.content = content}, {.content = content}}});
  struct Row {
    const char* action;
    std::function<void(const state::AppState&)> run;
    std::set<std::string> may_render;
  };
  const std::vector<Row> rows = {
      {"open", [&](const state::AppState& app) { (void)app.load_document(package); },
       {"Toolbar", "Sidebar", "PageViewer", "AnnotationPanel", "StatusBar"}},
      {"page turn", [](const state::AppState& app) { app.go_to_page(1); },
       {"Toolbar", "Sidebar", "PageViewer", "AnnotationPanel", "StatusBar"}},
      {"zoom", [](const state::AppState& app) { app.zoom_in(); }, {"PageViewer", "StatusBar"}},
      {"selection", [](const state::AppState& app) { app.select_object("2", false); },
       {"PageViewer", "AnnotationPanel"}},
      {"edit", [](const state::AppState& app) { (void)app.transform_selected(1, 0, 0, 0); },
       {"Toolbar", "Sidebar", "PageViewer", "AnnotationPanel"}},
      {"undo", [](const state::AppState& app) { (void)app.undo(); },
       {"Toolbar", "Sidebar", "PageViewer", "AnnotationPanel"}},
      {"sidebar hidden", [](const state::AppState& app) { app.toggle_sidebar(); }, {"Sidebar"}},
      {"language", [](const state::AppState& app) { app.language.set("en"); },
       {"Toolbar", "NoticeBar", "Sidebar", "AnnotationPanel", "StatusBar"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    w.run([&] { row.run(w.app()); });
    for (const std::string& name : CountingWindow::names()) {
      // Only components outside the row's set are checked; a listed component may render or not.
      if (!row.may_render.contains(name)) {
        EXPECT_EQ(w.renders(name), 0) << name;
      }
    }
  }
}

}  // namespace
}  // namespace marlinde
