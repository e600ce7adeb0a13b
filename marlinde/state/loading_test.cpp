// Loading a package, rendering its pages, and rendering them again after a
// step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "marlinde/state/app_state.h"
#include "marlinde/state/page_queue.h"
#include "marlinde/state/render_page.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/test_package.h"
#include "webui/hooks.h"

namespace marlinde::state {
namespace {

using testing::capture;
using testing::make_package;
using testing::PackageSpec;
using testing::PageSpec;
using testing::TestApp;

// Three pages; the middle one has no box of its own and the document's box
// is empty, so that page cannot be rendered.
std::vector<std::uint8_t> second_page_fails() {
  return make_package({.page_area = "0 0 0 0",
                       .pages = {PageSpec{.area = "0 0 210 297"}, PageSpec{}, PageSpec{.area = "0 0 210 297"}}});
}

std::vector<std::uint8_t> three_pages() {
  return make_package({.title = "Three",
                       .pages = {PageSpec{.content = testing::paths_layer({"p1", "p2"})}, PageSpec{}, PageSpec{}}});
}

// A page as a page of the open document renders: through its editor's
// renderer, the definitions it adds left out of the view.
std::expected<PageView, std::string> render_alone(SharedEditor& shared, std::size_t index) {
  std::string added;
  return render_page_svg(shared, index, added);
}

TEST(RenderPageSvg, OnePageOrTheIndexedError) {
  auto document = tessaly::document::LoadedDocument::load(second_page_fails());
  ASSERT_TRUE(document);
  SharedEditor shared(tessaly::editor::DocumentEditor::make(std::move(*document)));
  const auto page = render_alone(shared, 0);
  ASSERT_TRUE(page) << page.error();
  ASSERT_TRUE(page->svg);
  EXPECT_NE(page->svg->find("<svg"), std::string::npos);
  EXPECT_NE(page->svg->find("</svg>"), std::string::npos);

  // Why, in the library's words: the window names the page itself.
  EXPECT_EQ(render_alone(shared, 1).error(), "Invalid OFD structure: 页面区域不可用: 0 0 0 0");
  EXPECT_EQ(render_alone(shared, 7).error(), "RenderError:page_start (7) 超出文档总页数 (3)");
}

std::size_t occurrences(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LoadDocument, PublishesEveryPageAndResetsTheView) {
  TestApp t;
  {
    t.app().view.write()->zoom = 400;
    t.app().selection.set({.annotation_ids = {"old-annotation"}, .object_ids = {"old"}});
  }
  ASSERT_TRUE(t.load(three_pages()));

  const DocumentState document = t.app().document.get();
  EXPECT_EQ(document.title, "Three");
  ASSERT_EQ(document.pages.size(), 3u);
  for (const PageView& view : document.pages) {
    ASSERT_TRUE(view.svg);
    EXPECT_NE(view.svg->find("<svg"), std::string::npos);
  }
  EXPECT_EQ(document.page_count, 3u);
  EXPECT_EQ(document.current_page, 0u);
  ASSERT_NE(document.editor, nullptr);
  EXPECT_EQ(document.editor->editor.document().page_count(), 3u);
  EXPECT_EQ(document.editor->editor.current_page(), 0u);
  EXPECT_FALSE(document.editor->editor.can_undo());
  EXPECT_FALSE(document.is_modified);

  const UiState ui = t.app().ui.get();
  EXPECT_EQ(ui.zoom, 100.0);
  // The ids named objects of whatever was open before.
  EXPECT_TRUE(ui.selected_object_ids.empty());
  EXPECT_TRUE(ui.selected_annotation_ids.empty());
}

TEST(LoadDocument, TitleFallsBackOnlyWhenAbsent) {
  struct Row {
    std::optional<std::string> title;
    const char* published;
  };
  const Row rows[] = {{std::nullopt, "Untitled"}, {"", ""}, {"报告", "报告"}};
  for (const Row& row : rows) {
    TestApp t;
    ASSERT_TRUE(t.load(make_package({.title = row.title})));
    EXPECT_EQ(t.app().document.get().title, row.published);
  }
}

TEST(LoadDocument, APackageWithoutPagesOpens) {
  TestApp t;
  ASSERT_TRUE(t.load(make_package({.pages = {}})));
  const DocumentState document = t.app().document.get();
  EXPECT_TRUE(document.pages.empty());
  EXPECT_EQ(document.page_count, 0u);
  EXPECT_EQ(document.current_page, 0u);
  EXPECT_NE(document.editor, nullptr);
  EXPECT_EQ(t.app().ui.get().zoom, 100.0);
}

TEST(LoadDocument, AFailedLoadChangesNothing) {
  TestApp t;
  ASSERT_TRUE(t.load(three_pages()));
  t.app().view.write()->zoom = 250;
  t.app().selection.write()->object_ids = {"p1"};
  const DocumentState before = t.app().document.get();

  const std::vector<std::uint8_t> not_a_package = {'n', 'o', 't', ' ', 'z', 'i', 'p'};
  const ActionResult parse = t.load(not_a_package);
  ASSERT_FALSE(parse);
  EXPECT_TRUE(parse.error().starts_with("Failed to parse OFD document: ZIP archive error: ")) << parse.error();

  EXPECT_EQ(t.app().document.get(), before);  // the same editor, views and title
  EXPECT_EQ(t.app().ui.get().zoom, 250.0);
  EXPECT_EQ(t.app().ui.get().selected_object_ids, std::vector<std::string>{"p1"});
}

TEST(LoadDocument, APageThatCannotBeRenderedHoldsItsErrorAndTheLoadGoesThrough) {
  TestApp t;
  ASSERT_TRUE(t.load(second_page_fails()));  // the pages after the first are rendered as the app settles
  const DocumentState document = t.app().document.get();
  ASSERT_EQ(document.pages.size(), 3u);
  EXPECT_TRUE(document.pages[0].svg);
  EXPECT_FALSE(document.pages[1].svg);
  EXPECT_EQ(document.pages[1].error, "Invalid OFD structure: 页面区域不可用: 0 0 0 0");
  EXPECT_TRUE(document.pages[2].svg) << "the pages after it are rendered all the same";
}

TEST(LoadDocument, OnlyTheFirstPageIsRenderedByTheLoadAndTheRestWhenWanted) {
  TestApp t;
  std::vector<PageSpec> pages(40);
  ActionResult loaded;
  capture([&] { loaded = t.app().load_document(make_package({.pages = pages})); });
  ASSERT_TRUE(loaded);
  const auto rendered = [&] {
    std::vector<std::size_t> held;
    const std::vector<PageView> views = t.app().pages.get();
    for (std::size_t i = 0; i < views.size(); ++i) {
      if (views[i].svg) held.push_back(i);
    }
    return held;
  };
  EXPECT_EQ(rendered(), std::vector<std::size_t>{0});
  t.settle();
  EXPECT_EQ(rendered(), wanted_pages(0, 40));
  // Far from the start, the pages around the shown one are held and the
  // first ones let go: never more than the bound.
  t.app().go_to_page(30);
  t.settle();
  std::vector<std::size_t> wanted = wanted_pages(30, 40);
  std::ranges::sort(wanted);
  EXPECT_EQ(rendered(), wanted);
  EXPECT_LE(rendered().size(), kHeldPages);
}

TEST(PageQueue, TheShownPageComesFirstThenItsNeighboursThenThePagesAround) {
  struct Row {
    std::size_t current;
    std::size_t count;
    std::vector<std::size_t> wanted;
  };
  const std::vector<Row> rows = {
      {0, 0, {}},
      {0, 1, {0}},
      {0, 3, {0, 1, 2}},
      {5, 40, {5, 6, 4, 2, 3, 7, 8, 9, 10, 11, 12, 13}},
      {39, 40, {39, 38, 36, 37, 35, 34, 33, 32, 31, 30, 29, 28}},
      {3, 2, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.current << " of " << row.count);
    EXPECT_EQ(wanted_pages(row.current, row.count), row.wanted);
  }
}

TEST(LoadDocument, ALaterLoadReplacesTheDocumentAndItsHistory) {
  TestApp t;
  ASSERT_TRUE(t.load(three_pages()));
  const EditorHandle first = t.app().document.get().editor;
  ASSERT_TRUE(first->editor.add_page(tessaly::Page::make("extra", 100, 100)));
  ASSERT_TRUE(t.load(make_package({.title = "Second"})));
  const DocumentState second = t.app().document.get();
  EXPECT_EQ(second.title, "Second");
  EXPECT_EQ(second.page_count, 1u);
  EXPECT_NE(second.editor, first);
  EXPECT_FALSE(second.editor->editor.can_undo());
  EXPECT_EQ(first.use_count(), 1);  // the state no longer holds the old editor
}

// ---- rendering again after a step -------------------------------------------

// A stand-in for the window's readers of the document: counts its renders.
struct Viewer {
  int renders = 0;
  webui::testing::Body body = [this](webui::Scope& cx) {
    const AppState app = webui::use_context<AppState>(cx);
    (void)app.document.read()->current_page;
    ++renders;
    return webui::el("main");
  };
};

TEST(PageResources, APictureReachesTheViewOnceForEveryPageAndEveryStep) {
  Viewer viewer;
  TestApp t([&] { return webui::testing::staged<1>(viewer.body); });
  ASSERT_TRUE(t.load(testing::pages_with_a_picture(3)));
  t.settle();
  const auto resources_text = [&] {
    std::string all;
    for (const auto& text : *t.app().page_resources.read()) all += *text;
    return all;
  };
  const auto check_pages = [&] {
    const DocumentState document = t.app().document.get();
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i));
      ASSERT_TRUE(document.pages[i].svg);
      EXPECT_EQ(occurrences(*document.pages[i].svg, "\"#d-img1\""), 1u);
      EXPECT_EQ(occurrences(*document.pages[i].svg, ";base64,"), 0u);
    }
    EXPECT_EQ(occurrences(resources_text(), "id=\"d-img1\""), 1u);
    EXPECT_EQ(occurrences(resources_text(), ";base64,"), 1u);
  };
  check_pages();
  // A step makes the renderer again; the view keeps its definitions.
  capture([&] {
    ASSERT_TRUE(t.app().transform_objects({ObjectAdjustment{.id = "2", .dx = 5}}));
    t.settle();
  });
  check_pages();
  // Another document starts again.
  ASSERT_TRUE(t.load(three_pages()));
  EXPECT_EQ(resources_text(), "");
}

// A step drops the rendering of the pages it changed and of no other; the
// dropped one stays shown as outdated until the page queue has rendered the
// page again, and a page whose render failed is tried again.
TEST(PageQueue, AStepHasThePagesItChangedRenderedAgain) {
  TestApp t;
  ASSERT_TRUE(t.load(make_package({.pages = {PageSpec{.content = testing::paths_layer({"p1", "p2"})},
                                             PageSpec{.content = testing::paths_layer({"q1"})}, PageSpec{}}})));
  t.settle();
  const std::vector<PageView> before = t.app().pages.get();
  ASSERT_TRUE(before[0].svg && before[1].svg && before[2].svg);

  capture([&] { ASSERT_TRUE(t.app().transform_objects({ObjectAdjustment{.id = "p1", .dx = 5}})); });
  std::vector<PageView> views = t.app().pages.get();
  EXPECT_FALSE(views[0].svg);
  EXPECT_EQ(views[0].outdated, before[0].svg);
  EXPECT_EQ(views[0].shown(), before[0].svg) << "shown until rendered again";
  EXPECT_EQ(views[1], before[1]);
  EXPECT_EQ(views[2], before[2]);
  capture([&] { t.settle(); });
  views = t.app().pages.get();
  ASSERT_TRUE(views[0].svg);
  EXPECT_FALSE(views[0].outdated);
  EXPECT_NE(*views[0].svg, *before[0].svg);
  EXPECT_EQ(views[0], *render_alone(*t.editor(), 0));
  EXPECT_EQ(views[1], before[1]) << "not rendered again";
}

TEST(PageQueue, APageThatCannotBeRenderedIsTriedAgainAfterAStepOnIt) {
  TestApp t;
  ASSERT_TRUE(t.load(second_page_fails()));
  t.settle();
  ASSERT_TRUE(t.app().pages.get()[1].error);
  t.app().go_to_page(1);
  // An annotation on the page: its error goes, it is rendered again and
  // fails again with the same error.
  std::vector<PageView> views;
  capture([&] {
    ASSERT_TRUE(t.app().add_annotation({{"boundary", "1 1 5 5"}}, tessaly::AnnotationType::Highlight));
    views = t.app().pages.get();
    t.settle();
  });
  EXPECT_FALSE(views[1].error);
  EXPECT_EQ(t.app().pages.get()[1].error, "Invalid OFD structure: 页面区域不可用: 0 0 0 0");
}

TEST(PageQueue, RendersEveryPageThatHasNoViewYet) {
  TestApp t;
  ASSERT_TRUE(t.load(three_pages()));
  // Two pages added while the first is shown: both show at once.
  capture([&] {
    t.app().add_page();
    t.app().add_page();
    t.settle();
  });
  const DocumentState document = t.app().document.get();
  ASSERT_EQ(document.pages.size(), 5u);
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    EXPECT_TRUE(document.pages[i].svg != nullptr) << "page " << i;
  }
  auto expected = render_alone(*t.editor(), 4);
  ASSERT_TRUE(expected);
  EXPECT_EQ(document.pages[4], *expected);
}

// ---- real packages ------------------------------------------------------------

TEST(LoadDocument, CorpusPackages) {
  const std::filesystem::path corpus = "../shared/corpus";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  TestApp t;
  ASSERT_TRUE(t.load(tessaly::document::testing::read_file((corpus / "ofdrw-converter__helloworld.ofd").string())));
  const DocumentState document = t.app().document.get();
  ASSERT_GE(document.pages.size(), 1u);
  EXPECT_EQ(document.page_count, document.pages.size());
  EXPECT_TRUE(document.pages[0].svg);

  const ActionResult empty = t.load(tessaly::document::testing::read_file((corpus / "bad__empty.ofd").string()));
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error().starts_with("Failed to parse OFD document: ")) << empty.error();
  EXPECT_EQ(t.app().document.get(), document);
}

}  // namespace
}  // namespace marlinde::state
