// The smallest whole app: a counter that appends to a keyed list, items with
// state of their own, reordering and removal, run headless end to end.
#include <gtest/gtest.h>

#include "webui/component.h"
#include "webui/testing/demo_app.h"
#include "webui/testing/harness.h"

namespace webui {
namespace {

TEST(DemoApp, CounterWithAKeyedList) {
  testing::Harness h(component(testing::counter_app, testing::DemoProps{}));
  h.settle();
  EXPECT_EQ(h.html(),
            "<div class=\"demo\"><h1>Count: 0</h1><button class=\"add\">+</button>"
            "<button class=\"reverse\">reverse</button><ul></ul></div>");

  for (int i = 0; i < 3; ++i) h.fire(h.get({.cls = "add"}), "click");
  EXPECT_EQ(h.get({.tag = "h1"}).text_content(), "Count: 3");
  ASSERT_EQ(h.find_all({.cls = "entry"}).size(), 3u);

  h.fire(h.get({.text = "item 2"}), "click");  // star the second item
  EXPECT_TRUE(h.get({.text = "item 2"}).has_class("starred"));

  h.fire(h.get({.cls = "reverse"}), "click");
  EXPECT_EQ(h.get({.tag = "ul"}).text_content(), "item 3xitem 2xitem 1x");
  EXPECT_TRUE(h.get({.text = "item 2"}).has_class("starred")) << "a keyed item keeps its state when moved";

  const auto* remove_item_3 = h.get({.text = "item 3"}).children.back();
  const auto removed = h.fire(*remove_item_3, "click");
  EXPECT_TRUE(removed.propagation_stopped) << "removing does not also star the item";
  EXPECT_EQ(h.get({.tag = "ul"}).text_content(), "item 2xitem 1x");
  EXPECT_TRUE(h.get({.text = "item 2"}).has_class("starred"));

  h.fire(h.get({.cls = "add"}), "click");
  EXPECT_EQ(h.html(),
            "<div class=\"demo\"><h1>Count: 4</h1><button class=\"add\">+</button>"
            "<button class=\"reverse\">reverse</button><ul>"
            "<li class=\"entry starred\">item 2<button class=\"remove\">x</button></li>"
            "<li class=\"entry\">item 1<button class=\"remove\">x</button></li>"
            "<li class=\"entry\">item 4<button class=\"remove\">x</button></li>"
            "</ul></div>");
}

}  // namespace
}  // namespace webui
