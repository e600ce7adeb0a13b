#include "marlinde/components/slidebar/slidebar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "marlinde/state/page_queue.h"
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
}

TEST_F(SidebarTest, APageFarFromTheShownOneShowsLoadingUntilItIsWanted) {
  const std::size_t n = state::kHeldPages + 2;
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(n)})));
  ASSERT_EQ(thumbnails().size(), n);
  EXPECT_EQ(thumbnails()[n - 1]->children.at(0)->text_content(), "加载中...");
  EXPECT_TRUE(thumbnails()[0]->children.at(0)->raw_html.starts_with("<svg") ||
              thumbnails()[0]->children.at(0)->raw_html.starts_with("<?xml"));
  t.app().go_to_page(n - 1);
  t.settle();
  EXPECT_NE(thumbnails()[n - 1]->children.at(0)->text_content(), "加载中...");
  EXPECT_EQ(thumbnails()[0]->children.at(0)->text_content(), "加载中...") << "let go when far";
}

TEST_F(SidebarTest, AddsAPageThatShowsAtOnceAndDeletesTheCurrentOne) {
  ASSERT_TRUE(t.load(make_package({.pages = {{}}})));
  EXPECT_TRUE(delete_button().attribute("disabled").has_value()) << "one page cannot be deleted";
  t.click({.tag = "button", .text = "添加页面"});
  ASSERT_EQ(thumbnails().size(), 2u);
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
