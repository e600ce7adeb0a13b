#include "marlinde/components/slidebar/slidebar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "marlinde/state/page_queue.h"
#include "tessaly/types/number.h"
#include "webui/component.h"

namespace marlinde::slidebar {
namespace {

using marlinde::testing::ComponentHarness;
using state::testing::make_package;
using state::testing::paths_layer;

class SidebarTest : public ::testing::Test {
 protected:
  std::vector<const webui::testing::DomNode*> thumbnails() { return t.h().find_all({.cls = "thumbnail"}); }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto* thumbnail : thumbnails()) out.push_back(thumbnail->children.at(1)->text_content());
    return out;
  }
  const webui::testing::DomNode& delete_button() { return *t.h().find_all({.tag = "button"}).at(1); }

  ComponentHarness t{[] { return webui::component(Sidebar); }};
};

TEST_F(SidebarTest, HiddenIsOneEmptyCollapsedContainer) {
  ASSERT_TRUE(t.load(make_package({.pages = {{}, {}}})));
  t.app().toggle_sidebar();
  t.settle();
  EXPECT_EQ(t.h().html(), "<div class=\"sidebar-container hidden\"></div>");
}

TEST_F(SidebarTest, OneThumbnailPerPageWithItsSvgAndTheCurrentOneMarked) {
  ASSERT_TRUE(t.load(make_package({.pages = {{.content = paths_layer({"1"})}, {}}})));
  marlinde::testing::show_all_thumbnails(t.h());
  const auto document = t.app().document.get();
  ASSERT_EQ(thumbnails().size(), 2u);
  EXPECT_EQ(thumbnails()[0]->attribute("class"), "thumbnail selected");
  EXPECT_EQ(thumbnails()[1]->attribute("class"), "thumbnail");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(thumbnails()[i]->children.at(0)->raw_html, *document.pages[i].svg) << i;
    // The stylesheet scales the SVG to the preview's width; no fixed height
    // cuts it.
    EXPECT_EQ(thumbnails()[i]->children.at(0)->attribute("class"), "thumbnail-preview");
    EXPECT_EQ(thumbnails()[i]->children.at(0)->attribute("style")->find("height"), std::string::npos);
  }
  EXPECT_EQ(labels(), (std::vector<std::string>{"页 1", "页 2"}));

  t.click({.attribute = std::pair<std::string, std::string>{"class", "thumbnail"}});
  EXPECT_EQ(t.app().document.get().current_page, 1u);
  EXPECT_EQ(thumbnails()[0]->attribute("class"), "thumbnail");
  EXPECT_EQ(thumbnails()[1]->attribute("class"), "thumbnail selected");
  // The mark must be in the inline style, which wins over the class rule.
  EXPECT_NE(thumbnails()[0]->attribute("style").value().find("border: 2px solid #e5e7eb;"), std::string::npos);
  EXPECT_NE(thumbnails()[1]->attribute("style").value().find("border: 2px solid #4299e1;"), std::string::npos);

  t.app().language.set("en");
  t.settle();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Page 1", "Page 2"}));
  EXPECT_NE(t.h().find({.tag = "button", .text = "Add Page"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "button", .text = "Delete Page"}), nullptr);
  // A thumbnail scrolled away waits in the user's language too.
  state::testing::capture([&] {
    t.h().fire(*thumbnails().at(1), "inview", {.in_view = false});
    t.settle();
  });
  EXPECT_EQ(thumbnails().at(1)->children.at(0)->text_content(), "Loading...");
}

// A thumbnail draws its page only while it shows: a page held for the
// viewer is a box in a thumbnail scrolled away, and a page far from the
// shown one is rendered once its thumbnail shows and let go once it no
// longer does.
TEST_F(SidebarTest, AThumbnailDrawsItsPageOnlyWhileItShows) {
  const std::size_t n = state::kHeldPages + 2;
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(n)})));
  ASSERT_EQ(thumbnails().size(), n);
  const auto show = [&](std::size_t page, bool shown) {
    state::testing::capture([&] {
      t.h().fire(*thumbnails().at(page), "inview", {.in_view = shown});
      t.settle();
    });
  };
  const auto held = [&](std::size_t page) { return t.app().pages.read()->at(page).svg != nullptr; };
  const auto preview = [&](std::size_t page) { return thumbnails().at(page)->children.at(0); };
  ASSERT_TRUE(held(1));
  EXPECT_EQ(preview(1)->text_content(), "加载中...") << "held, but its thumbnail was never seen";
  show(0, true);
  EXPECT_TRUE(preview(0)->raw_html.starts_with("<svg") || preview(0)->raw_html.starts_with("<?xml"));
  EXPECT_EQ(preview(1)->text_content(), "加载中...");
  EXPECT_FALSE(held(n - 1));
  EXPECT_EQ(preview(n - 1)->text_content(), "加载中...");

  // The user goes to the last page and scrolls the list to its end.
  t.app().go_to_page(n - 1);
  show(0, false);
  show(n - 1, true);
  EXPECT_NE(preview(n - 1)->text_content(), "加载中...");
  EXPECT_FALSE(held(0)) << "let go when far";
  EXPECT_EQ(preview(0)->text_content(), "加载中...");
  // Scrolled back, it is rendered again.
  show(0, true);
  EXPECT_TRUE(held(0));
  EXPECT_NE(preview(0)->text_content(), "加载中...");
}

// A long document: only the blocks that show and the current page's block
// hold thumbnails; every other block is an empty box as high as its
// thumbnails would be.
TEST_F(SidebarTest, ALongListMakesOnlyTheThumbnailsOfTheBlocksThatShow) {
  const std::size_t n = 2 * kThumbnailBlock + 10;
  std::vector<state::testing::PageSpec> pages(n);
  pages[kThumbnailBlock + 1].area = "0 0 300 150";  // one landscape page in the second block
  ASSERT_TRUE(t.load(make_package({.pages = pages})));
  const auto blocks = [&] { return t.h().find_all({.cls = "thumbnail-block"}); };
  const auto block_thumbnails = [&](std::size_t block) { return blocks().at(block)->children.size(); };
  const auto show_block = [&](std::size_t block, bool shown) {
    state::testing::capture([&] {
      t.h().fire(*blocks().at(block), "inview", {.in_view = shown});
      t.settle();
    });
  };
  ASSERT_EQ(blocks().size(), 3u);
  EXPECT_EQ(thumbnails().size(), kThumbnailBlock) << "the current page's block alone";
  EXPECT_EQ(block_thumbnails(1), 0u);
  // As high as its thumbnails: 50 px each besides their previews, each
  // preview as high as the list's width less 22 px times its page's shape.
  double aspects = 0;
  for (std::size_t i = 0; i < kThumbnailBlock; ++i) aspects += i == 1 ? 0.5 : 297.0 / 210.0;
  std::string expected = "box-sizing: content-box; height: 2500px; padding-top: calc(";
  tessaly::text::append_number(expected, aspects * 100);
  expected += "% - ";
  tessaly::text::append_number(expected, aspects * 22);
  expected += "px)";
  EXPECT_EQ(blocks()[1]->attribute("style"), expected);

  // The web view says the last block shows: its thumbnails come; a page
  // before it is rendered is a box of its page's shape.
  show_block(2, true);
  EXPECT_EQ(block_thumbnails(2), 10u);
  state::testing::capture([&] { t.h().fire(*blocks()[2]->children[9], "inview", {.in_view = true}); });
  EXPECT_TRUE(t.app().thumbnails_in_view.get().contains(n - 1));
  show_block(1, true);
  const webui::testing::DomNode& landscape = *blocks()[1]->children.at(1)->children.at(0)->children.at(0);
  EXPECT_NE(landscape.attribute("style")->find("aspect-ratio: 1 / 0.5;"), std::string::npos)
      << *landscape.attribute("style");
  // Scrolled away, a block empties again and its thumbnails count as hidden.
  show_block(2, false);
  EXPECT_EQ(block_thumbnails(2), 0u);
  EXPECT_FALSE(t.app().thumbnails_in_view.get().contains(n - 1));
  // The current page's block keeps its thumbnails wherever the list is.
  t.app().go_to_page(n - 1);
  show_block(0, false);
  show_block(1, false);
  EXPECT_EQ(block_thumbnails(0), 0u);
  EXPECT_EQ(block_thumbnails(2), 10u);
  EXPECT_EQ(thumbnails().size(), 10u);
}

TEST_F(SidebarTest, AddsAPageThatShowsAtOnceAndDeletesTheCurrentOne) {
  ASSERT_TRUE(t.load(make_package({.pages = {{}}})));
  EXPECT_TRUE(delete_button().attribute("disabled").has_value()) << "one page cannot be deleted";
  t.click({.tag = "button", .text = "添加页面"});
  ASSERT_EQ(thumbnails().size(), 2u);
  marlinde::testing::show_all_thumbnails(t.h());
  EXPECT_NE(thumbnails()[1]->children.at(0)->text_content(), "加载中...");
  EXPECT_FALSE(delete_button().attribute("disabled").has_value());

  t.app().go_to_page(1);
  t.click({.tag = "button", .text = "删除页面"});
  ASSERT_EQ(thumbnails().size(), 1u);
  EXPECT_EQ(t.app().document.get().current_page, 0u);
  EXPECT_TRUE(delete_button().attribute("disabled").has_value());
  t.click({.tag = "button", .text = "删除页面"});
  EXPECT_EQ(thumbnails().size(), 1u) << "the disabled button's handler deletes nothing";
}

TEST_F(SidebarTest, WithoutADocumentShowsNoThumbnailsAndAddingDoesNothing) {
  EXPECT_TRUE(thumbnails().empty());
  EXPECT_TRUE(delete_button().attribute("disabled").has_value());
  t.click({.tag = "button", .text = "添加页面"});
  EXPECT_TRUE(thumbnails().empty());
}

}  // namespace
}  // namespace marlinde::slidebar
