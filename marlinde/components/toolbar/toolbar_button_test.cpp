#include "marlinde/components/toolbar/toolbar_button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::toolbar {
namespace {

using marlinde::testing::ComponentHarness;

// Four buttons: plain, active, disabled, active and disabled; the first
// counts its clicks.
class ToolbarButtonTest : public ::testing::Test {
 protected:
  std::string style(std::size_t i) { return *buttons().at(i)->attribute("style"); }
  std::vector<const webui::testing::DomNode*> buttons() { return t.h().find_all({.cls = "toolbar-button"}); }

  int clicks = 0;
  ClickHandler count = ClickHandler::make([this](const webui::Event&) { ++clicks; });
  ComponentHarness t{[this] {
    return webui::el("div")
        .child(webui::component(ToolbarButton, {.icon = "I", .label = "plain", .onclick = count}))
        .child(webui::component(ToolbarButton,
                                {.icon = "I", .label = "active", .tooltip = "tip", .onclick = count, .active = true}))
        .child(webui::component(ToolbarButton, {.icon = "I", .label = "off", .onclick = count, .disabled = true}))
        .child(webui::component(ToolbarButton,
                                {.icon = "I", .label = "both", .onclick = count, .disabled = true, .active = true}));
  }};
};

TEST_F(ToolbarButtonTest, MarkupOfAPlainButton) {
  EXPECT_EQ(webui::testing::to_html(*t.h().find({.tag = "div", .attribute = std::pair<std::string, std::string>{
                                                                       "title", ""}})),
            "<div title=\"\"><button class=\"toolbar-button\" style=\"background: none; border: 1px solid "
            "transparent; padding: 6px 10px; border-radius: 4px; cursor: pointer; font-size: 13px; display: flex; "
            "align-items: center; gap: 6px; color: #374151; opacity: 1;\"><span style=\"font-size: 16px;\">I</span>"
            "<span>plain</span></button></div>");
  EXPECT_EQ(buttons()[1]->parent->attribute("title"), "tip");
}

TEST_F(ToolbarButtonTest, ColoursFollowTheActiveMarkAndOnlyTheDarkTheme) {
  struct Case {
    std::uint8_t theme;
    std::vector<std::string> starts;  // the style's colour part, per button
  };
  const std::string light = "background: none; border: 1px solid transparent;";
  const std::string light_active = "background: #e5e7eb; border: 1px solid #d1d5db;";
  const std::string dark = "background: none; border: 1px solid transparent;";
  const std::string dark_active = "background: #374151; border: 1px solid #4b5563;";
  const Case cases[] = {
      {2, {light, light_active, light, light_active}},
      {0, {light, light_active, light, light_active}},
      {1, {dark, dark_active, dark, dark_active}},
  };
  for (const Case& c : cases) {
    t.app().panels.write()->theme = c.theme;
    t.settle();
    const std::string text_colour = c.theme == 1 ? "color: #e5e7eb;" : "color: #374151;";
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(style(i).rfind(c.starts[i], 0), 0u) << int(c.theme) << " " << i << ": " << style(i);
      EXPECT_NE(style(i).find(text_colour), std::string::npos) << int(c.theme) << " " << i;
      EXPECT_NE(style(i).find(i >= 2 ? "opacity: 0.5;" : "opacity: 1;"), std::string::npos) << i;
      EXPECT_EQ(buttons()[i]->attribute("disabled").has_value(), i >= 2) << i;
    }
  }
}

TEST_F(ToolbarButtonTest, AClickReachesTheHandler) {
  t.click({.cls = "toolbar-button"});
  EXPECT_EQ(clicks, 1);
}

TEST(TabButton, ActiveIsBlueWithAnUnderlineOfTheSameWidthAsInactive) {
  ComponentHarness t([] {
    return webui::el("div")
        .child(webui::component(TabButton, {.children = webui::text("on"), .active = true}))
        .child(webui::component(TabButton, {.children = webui::text("off"), .active = false}));
  });
  const auto tabs = t.h().find_all({.cls = "toolbar-tab-button"});
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0]->attribute("style"),
            "padding: 10px 16px; border: none; background: rgba(0, 103, 192, 0.05); cursor: pointer; "
            "font-weight: 600; color: #0067c0; border-bottom: 2px solid #0067c0; font-size: 14px; "
            "min-width: 80px; border-radius: 4px 4px 0 0; text-transform: capitalize; transition: all 0.2s;");
  EXPECT_EQ(tabs[1]->attribute("style"),
            "padding: 10px 16px; border: none; background: transparent; cursor: pointer; font-weight: 500; "
            "color: #333; border-bottom: 2px solid transparent; font-size: 14px; min-width: 80px; "
            "border-radius: 4px 4px 0 0; text-transform: capitalize; transition: all 0.2s;");
  EXPECT_EQ(tabs[0]->text_content(), "on");
}

}  // namespace
}  // namespace marlinde::toolbar
