#include "marlinde/components/statusbar/status_bar.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::statusbar {
namespace {

using marlinde::testing::ComponentHarness;
using state::testing::make_package;

class StatusBarTest : public ::testing::Test {
 protected:
  std::string indicator() { return t.h().get({.cls = "page-indicator"}).text_content(); }
  std::string zoom() {
    // The zoom text is the element after the zoom-out button.
    const auto& out = t.h().get({.cls = "zoom-button"});
    const auto& row = out.parent->children;
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
      if (row[i] == &out) return row[i + 1]->text_content();
    }
    return "";
  }
  bool disabled(const std::string& label) {
    return t.h().get({.cls = "nav-button", .text = label}).attribute("disabled").has_value();
  }

  ComponentHarness t{[] { return webui::component(StatusBar); }};
};

TEST_F(StatusBarTest, WithoutADocumentReadsOneOfNoneAndStillZooms) {
  EXPECT_EQ(indicator(), "1 / 0");
  EXPECT_TRUE(disabled("上一页"));
  EXPECT_TRUE(disabled("下一页"));
  EXPECT_EQ(zoom(), "80%");
  for (const char* expected : {"55%", "30%", "25%", "25%"}) {
    t.click({.cls = "zoom-button", .text = "\u2212"});
    EXPECT_EQ(zoom(), expected);
  }
  t.click({.cls = "zoom-reset-button"});
  EXPECT_EQ(zoom(), "100%");
  for (int i = 0; i < 13; ++i) t.click({.cls = "zoom-button", .text = "+"});
  EXPECT_EQ(zoom(), "400%");
}

TEST_F(StatusBarTest, TurnsThePagesWithinTheDocument) {
  ASSERT_TRUE(t.load(make_package({.pages = {{}, {}, {}}})));
  EXPECT_EQ(indicator(), "1 / 3");
  EXPECT_EQ(zoom(), "100%") << "a load sets zoom 100";
  EXPECT_TRUE(disabled("上一页"));
  t.click({.cls = "nav-button", .text = "下一页"});
  t.click({.cls = "nav-button", .text = "下一页"});
  EXPECT_EQ(indicator(), "3 / 3");
  EXPECT_TRUE(disabled("下一页"));
  // A click that reaches the disabled button's handler does nothing.
  t.click({.cls = "nav-button", .text = "下一页"});
  EXPECT_EQ(t.app().document.get().current_page, 2u);
  t.click({.cls = "nav-button", .text = "上一页"});
  EXPECT_EQ(indicator(), "2 / 3");
  EXPECT_FALSE(disabled("上一页"));
  EXPECT_FALSE(disabled("下一页"));
}

// Clicks that come together (the page held them while it was busy) each
// turn a page: a click acts on the page shown when it runs, not on the one
// the bar showed when it was drawn.
TEST_F(StatusBarTest, ClicksThatComeTogetherEachTurnAPage) {
  ASSERT_TRUE(t.load(make_package({.pages = {{}, {}, {}, {}}})));
  const auto clicks = [&](const std::string& label, int count) {
    const webui::ListenerId id = t.h().get({.cls = "nav-button", .text = label}).listeners.at("click").id;
    state::testing::capture([&] {
      for (int i = 0; i < count; ++i) t.h().app().post_event(webui::EventMessage{id, webui::Event{.type = "click"}});
      t.settle();
    });
  };
  clicks("下一页", 2);
  EXPECT_EQ(indicator(), "3 / 4");
  clicks("下一页", 3);
  EXPECT_EQ(indicator(), "4 / 4") << "no further than the last page";
  clicks("上一页", 2);
  EXPECT_EQ(indicator(), "2 / 4");
  clicks("上一页", 3);
  EXPECT_EQ(indicator(), "1 / 4");
}

TEST_F(StatusBarTest, FollowsTheLanguage) {
  t.app().language.set("en");
  t.settle();
  EXPECT_NE(t.h().find({.cls = "nav-button", .text = "Previous Page"}), nullptr);
  EXPECT_NE(t.h().find({.cls = "nav-button", .text = "Next Page"}), nullptr);
  EXPECT_NE(t.h().find({.cls = "zoom-reset-button", .text = "Reset Zoom"}), nullptr);
  EXPECT_EQ(indicator(), "1 / 0");
}

TEST(ZoomText, IsTheWholePercentageTruncatedAndClamped) {
  struct Case {
    double zoom;
    const char* text;
  };
  const Case cases[] = {
      {100.0, "100%"},  {87.9, "87%"}, {25.0, "25%"}, {0.4, "0%"}, {-5.0, "0%"},
      {std::nan(""), "0%"}, {1e12, "4294967295%"}, {std::numeric_limits<double>::infinity(), "4294967295%"},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_text(c.zoom), c.text) << c.zoom;
}

}  // namespace
}  // namespace marlinde::statusbar
