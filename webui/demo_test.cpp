// The smallest whole app: a counter that appends to a keyed list, items with
// state of their own, reordering and removal, run headless end to end.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webui/component.h"
#include "webui/hooks.h"
#include "webui/node.h"
#include "webui/testing/harness.h"

namespace webui {
namespace {

struct Entry {
  int id = 0;
  std::string label;
  bool operator==(const Entry&) const = default;
};

struct EntryProps {
  std::string label;
  Callback<> on_remove;
  bool operator==(const EntryProps&) const = default;
};

Node entry_view(Scope& cx, const EntryProps& props) {
  auto starred = use_signal(cx, false);
  return el("li")
      .attr("class", starred.get() ? "entry starred" : "entry")
      .on("click", [starred](const Event&) { starred.set(!starred.get()); })
      .child(text(props.label))
      .child(el("button")
                 .attr("class", "remove")
                 .on("click", [remove = props.on_remove](const Event&) { remove(); },
                     {.stop_propagation = EventRule::always()})
                 .child(text("x")));
}

Node counter_app(Scope& cx) {
  auto count = use_signal(cx, 0);
  auto entries = use_signal(cx, std::vector<Entry>());
  std::vector<Node> rows;
  for (const Entry& entry : entries.get()) {
    auto remove = Callback<>::make([entries, id = entry.id] {
      auto list = entries.write();
      std::erase_if(*list, [&](const Entry& e) { return e.id == id; });
    });
    rows.push_back(component(entry_view, EntryProps{entry.label, remove}).key(std::to_string(entry.id)));
  }
  return el("div")
      .attr("class", "demo")
      .child(el("h1").child(text("Count: " + std::to_string(count.get()))))
      .child(el("button")
                 .attr("class", "add")
                 .on("click",
                     [count, entries](const Event&) {
                       const int n = count.get() + 1;
                       count.set(n);
                       entries.write()->push_back(Entry{n, "item " + std::to_string(n)});
                     })
                 .child(text("+")))
      .child(el("button")
                 .attr("class", "reverse")
                 .on("click", [entries](const Event&) {
                   auto list = entries.write();
                   std::reverse(list->begin(), list->end());
                 })
                 .child(text("reverse")))
      .child(el("ul").children(std::move(rows)));
}

TEST(DemoApp, CounterWithAKeyedList) {
  testing::Harness h(component(counter_app));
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
