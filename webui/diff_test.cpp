#include "webui/internal/diff.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/app.h"
#include "webui/component.h"
#include "webui/hooks.h"
#include "webui/testing/demo_app.h"
#include "webui/testing/dom.h"
#include "webui/testing/edit_log.h"
#include "webui/testing/harness.h"
#include "webui/testing/manual_loop.h"
#include "webui/testing/stage.h"

namespace webui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Body;
using testing::describe_batch;
using testing::Harness;
using testing::staged;

// The edits of the batches sent since `from`.
std::vector<std::string> edits_since(const Harness& h, std::size_t from) {
  std::vector<std::string> lines;
  for (std::size_t i = from; i < h.batches().size(); ++i) {
    for (auto& line : describe_batch(h.batches()[i])) lines.push_back(std::move(line));
  }
  return lines;
}

// A list of keyed items; each item holds a counter of its own.
struct ItemProps {
  std::string name;
  bool operator==(const ItemProps&) const = default;
};

Node item(Scope& cx, const ItemProps& props) {
  auto clicks = use_signal(cx, 0);
  return el("li")
      .on("click", [clicks](const Event&) { clicks.set(clicks.get() + 1); })
      .child(text(props.name + ":" + std::to_string(clicks.get())));
}

class KeyedList : public ::testing::Test {
 protected:
  void mount(std::vector<std::string> first) {
    initial_ = std::move(first);
    harness_.emplace(staged(body_));
    harness_->settle();
  }
  void show(std::vector<std::string> next) {
    from_ = harness_->batches().size();
    items_.set(std::move(next));
    harness_->settle();
  }
  std::vector<std::string> edits() const { return edits_since(*harness_, from_); }

  std::vector<std::string> initial_;
  Signal<std::vector<std::string>> items_;
  std::size_t from_ = 0;
  Body body_ = [this](Scope& cx) {
    items_ = use_signal(cx, initial_);
    std::vector<Node> rows;
    for (const auto& name : items_.get()) rows.push_back(el("li").key(name).child(text(name)));
    return el("ul").children(std::move(rows));
  };
  std::optional<Harness> harness_;
};

TEST_F(KeyedList, FirstRenderBuildsEachSubtreeBeforeInsertingIt) {
  mount({"a", "b"});
  EXPECT_THAT(edits_since(*harness_, 0),
              ElementsAre("create 1 ul", "create 2 li", "text 3 \"a\"", "insert 3 into 2 at end",
                          "insert 2 into 1 at end", "create 4 li", "text 5 \"b\"", "insert 5 into 4 at end",
                          "insert 4 into 1 at end", "insert 1 into 0 at end"));
  EXPECT_EQ(harness_->html(), "<ul><li>a</li><li>b</li></ul>");
}

TEST_F(KeyedList, SwapIsOneMove) {
  mount({"a", "b"});
  show({"b", "a"});
  EXPECT_THAT(edits(), ElementsAre("insert 4 into 1 before 2"));
  EXPECT_EQ(harness_->html(), "<ul><li>b</li><li>a</li></ul>");
}

TEST_F(KeyedList, RotationsMoveOnlyTheChildThatLeftTheRun) {
  mount({"a", "b", "c"});
  show({"b", "c", "a"});
  EXPECT_THAT(edits(), ElementsAre("insert 2 into 1 at end"));
  show({"a", "b", "c"});
  EXPECT_THAT(edits(), ElementsAre("insert 2 into 1 before 4"));
  EXPECT_EQ(harness_->html(), "<ul><li>a</li><li>b</li><li>c</li></ul>");
}

TEST_F(KeyedList, InsertAndRemoveTouchOnlyTheirChild) {
  mount({"a", "c"});
  show({"a", "b", "c"});
  EXPECT_THAT(edits(),
              ElementsAre("create 6 li", "text 7 \"b\"", "insert 7 into 6 at end", "insert 6 into 1 before 4"));
  show({"b", "c"});
  EXPECT_THAT(edits(), ElementsAre("remove 2"));
  EXPECT_EQ(harness_->html(), "<ul><li>b</li><li>c</li></ul>");
}

TEST_F(KeyedList, ReverseOfManyKeepsOneAndMovesTheRest) {
  mount({"a", "b", "c", "d", "e"});
  show({"e", "d", "c", "b", "a"});
  EXPECT_EQ(edits().size(), 4u);
  EXPECT_EQ(harness_->html(), "<ul><li>e</li><li>d</li><li>c</li><li>b</li><li>a</li></ul>");
}

TEST(Keys, AChangedKeyRebuildsTheSubtreeAndDropsItsState) {
  Signal<std::vector<std::string>> names;
  Body body = [&](Scope& cx) {
    names = use_signal(cx, std::vector<std::string>{"a", "b"});
    std::vector<Node> rows;
    for (const auto& name : names.get()) rows.push_back(component(item, ItemProps{name}).key(name));
    return el("ul").children(std::move(rows));
  };
  Harness h(staged(body));
  h.settle();
  h.fire(h.get({.text = "a:0"}), "click");
  h.fire(h.get({.text = "b:0"}), "click");
  h.fire(h.get({.text = "b:1"}), "click");
  ASSERT_EQ(h.html(), "<ul><li>a:1</li><li>b:2</li></ul>");

  names.set({"b", "a"});  // moved, state kept
  h.settle();
  EXPECT_EQ(h.html(), "<ul><li>b:2</li><li>a:1</li></ul>");

  names.set({"b", "a2"});  // a new key: a new instance
  h.settle();
  EXPECT_EQ(h.html(), "<ul><li>b:2</li><li>a2:0</li></ul>");
}

TEST(Keys, UnkeyedChildrenMatchByPositionAndKeepState) {
  Signal<std::vector<std::string>> names;
  Body body = [&](Scope& cx) {
    names = use_signal(cx, std::vector<std::string>{"a", "b"});
    std::vector<Node> rows;
    for (const auto& name : names.get()) rows.push_back(component(item, ItemProps{name}));
    return el("ul").children(std::move(rows));
  };
  Harness h(staged(body));
  h.settle();
  h.fire(h.get({.text = "a:0"}), "click");
  names.set({"x", "b"});  // position 0 keeps its instance, so its count
  h.settle();
  EXPECT_EQ(h.html(), "<ul><li>x:1</li><li>b:0</li></ul>");
}

TEST(Keys, AChangedTypeOrRootKeyReplacesTheOutput) {
  Signal<int> version;
  Body body = [&](Scope& cx) {
    version = use_signal(cx, 0);
    const int v = version.get();
    if (v == 1) return el("span").child(text("span"));
    return el("div").key("page-" + std::to_string(v)).child(text("div"));
  };
  Harness h(staged(body));
  h.settle();
  std::size_t from = h.batches().size();
  version.set(1);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("create 3 span", "text 4 \"span\"", "insert 4 into 3 at end",
                                                "insert 3 into 0 before 1", "remove 1"));
  version.set(2);
  h.settle();
  from = h.batches().size();
  version.set(3);  // same tag, another key
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("create 7 div", "text 8 \"div\"", "insert 8 into 7 at end",
                                                "insert 7 into 0 before 5", "remove 5"));
  EXPECT_EQ(h.html(), "<div>div</div>");
}

// ---- elements -------------------------------------------------------------

TEST(Elements, AttributesAndLivePropertiesAreDiffed) {
  Signal<int> step;
  Body body = [&](Scope& cx) {
    step = use_signal(cx, 0);
    const int s = step.get();
    Node input = el("input").attr("type", "text").flag("disabled", s == 1).prop("value", std::string("typed"));
    if (s == 0) input.attr("title", "tip");
    return input;
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.html(), "<input type=\"text\" title=\"tip\">");
  std::size_t from = h.batches().size();
  step.set(1);
  h.settle();
  // The live value is set again at every render: the user may have typed.
  EXPECT_THAT(edits_since(h, from),
              ElementsAre("set_attr 1 disabled=\"\"", "remove_attr 1 title", "set_prop 1 value=\"typed\""));
  EXPECT_EQ(h.html(), "<input type=\"text\" disabled=\"\">");
  EXPECT_EQ(std::get<std::string>(h.get({.tag = "input"}).properties.at("value")), "typed");
}

TEST(Elements, LivePropertiesAreSetAfterTheChildrenExist) {
  Signal<std::string> choice;
  Signal<bool> more;
  Body body = [&](Scope& cx) {
    choice = use_signal(cx, std::string("b"));
    more = use_signal(cx, false);
    Node select = el("select").prop("value", choice.get());
    select.child(el("option").attr("value", "a")).child(el("option").attr("value", "b"));
    if (more.get()) select.child(el("option").attr("value", "c"));
    return select;
  };
  Harness h(staged(body));
  h.settle();
  // Mounted with a value: the options are inserted before the value is set.
  std::vector<std::string> mounted = edits_since(h, 0);
  const auto set_value = std::find(mounted.begin(), mounted.end(), "set_prop 1 value=\"b\"");
  ASSERT_NE(set_value, mounted.end());
  EXPECT_EQ(std::count_if(set_value, mounted.end(), [](const std::string& e) { return e.starts_with("insert"); }), 1)
      << "only the select itself is inserted after its value is set";

  // A new option and a value naming it arrive in one render: option first.
  const std::size_t from = h.batches().size();
  more.set(true);
  choice.set("c");
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("create 4 option", "set_attr 4 value=\"c\"",
                                                "insert 4 into 1 at end", "set_prop 1 value=\"c\""));
}

TEST(Elements, InnerHtmlIsUntouchedWhileUnchangedAndStaysBeforeManagedChildren) {
  Signal<std::string> svg;
  Signal<int> zoom;
  Body body = [&](Scope& cx) {
    svg = use_signal(cx, std::string("<svg><text>page</text></svg>"));
    zoom = use_signal(cx, 100);
    return el("div")
        .attr("style", "zoom: " + std::to_string(zoom.get()))
        .inner_html(svg.get())
        .child(el("div").attr("class", "overlay"));
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.html(),
            "<div style=\"zoom: 100\"><svg><text>page</text></svg><div class=\"overlay\"></div></div>");
  std::size_t from = h.batches().size();
  zoom.set(80);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("set_attr 1 style=\"zoom: 80\""));
  from = h.batches().size();
  svg.set("<svg/>");
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("inner_html 1 \"<svg/>\""));
}

TEST(Elements, TextIsAlwaysTextAndAttributesAreEscaped) {
  Body body = [&](Scope&) {
    return el("p")
        .attr("title", "say \"hi\" & <b>")
        .child(text("<script>alert(1)</script> & more"));
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.html(), "<p title=\"say &quot;hi&quot; &amp; &lt;b&gt;\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; more</p>");
  EXPECT_EQ(h.find({.tag = "script"}), nullptr);
  EXPECT_THAT(describe_batch(h.batches().front()),
              ::testing::Contains("text 2 \"<script>alert(1)</script> & more\""));
}

TEST(Elements, TextThatIsNotUtf8StillMakesAValidBatch) {
  Body body = [&](Scope&) { return el("p").attr("title", "bad \xff byte").child(text("cut \xe6\x96")); };
  Harness h(staged(body));
  h.settle();  // the harness ends the program on a batch it cannot read
  EXPECT_EQ(h.html(), "<p title=\"bad \uFFFD byte\">cut \uFFFD</p>");
}

TEST(Elements, StyleTextIsKeptAsCss) {
  Body body = [&](Scope&) { return el("style").child(text(".a > .b { color: red; }")); };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.html(), "<style>.a > .b { color: red; }</style>");
}

TEST(Elements, ListenersKeepTheirIdAndChangeOnlyWithTheirRules) {
  Signal<int> step;
  std::vector<int> clicks;
  Body body = [&](Scope& cx) {
    step = use_signal(cx, 0);
    const int s = step.get();
    Node button = el("button").on("click", [&clicks, s](const Event&) { clicks.push_back(s); },
                                  s == 2 ? ListenOptions{.prevent_default = EventRule::always()} : ListenOptions{});
    if (s < 3) button.on("mousedown", [](const Event&) {});
    return button;
  };
  Harness h(staged(body));
  h.settle();
  std::size_t from = h.batches().size();
  step.set(1);  // new closures, same rules: the page is not touched
  h.settle();
  EXPECT_THAT(edits_since(h, from), IsEmpty());
  h.fire(h.get({.tag = "button"}), "click");
  EXPECT_THAT(clicks, ElementsAre(1));

  from = h.batches().size();
  step.set(2);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("listen 1 click #1"));
  step.set(3);
  from = h.batches().size();
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("listen 1 click #1", "unlisten 1 mousedown"));
}

// A window listener lives as long as its element: added when the element is
// mounted, kept (same id) while it stays, dropped with it; it reaches the
// handler for events anywhere in the page and outside it.
TEST(Elements, WindowListenersLiveWithTheirElement) {
  Signal<int> step;
  std::vector<std::string> log;
  Body body = [&](Scope& cx) {
    step = use_signal(cx, 0);
    const int s = step.get();
    Node root = el("div").child(el("p").attr("class", "elsewhere"));
    if (s < 3) {
      Node viewer = el("section").on("mouseup", [&log](const Event&) { log.push_back("own"); });
      viewer.on_window("mouseup", [&log, s](const Event& e) { log.push_back("window " + std::to_string(s) + " " + std::to_string(e.button)); },
                       s == 2 ? ListenOptions{.stop_propagation = EventRule::always()} : ListenOptions{});
      root.child(std::move(viewer));
    }
    return root;
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_THAT(edits_since(h, 0), ::testing::Contains("listen 3 mouseup #1"));
  EXPECT_THAT(edits_since(h, 0), ::testing::Contains("listen 3 mouseup #2 on window"));

  h.fire(h.get({.tag = "section"}), "mouseup", {.button = 0});
  h.fire(h.get({.cls = "elsewhere"}), "mouseup", {.button = 1});
  h.fire_at_window("mouseup", {.button = 2});
  EXPECT_THAT(log, ElementsAre("own", "window 0 0", "window 0 1", "window 0 2"));

  log.clear();
  std::size_t from = h.batches().size();
  step.set(1);  // a new closure: the page is not touched
  h.settle();
  EXPECT_THAT(edits_since(h, from), IsEmpty());
  h.fire_at_window("mouseup");
  EXPECT_THAT(log, ElementsAre("window 1 0"));

  from = h.batches().size();
  step.set(2);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("listen 3 mouseup #2 on window"));

  log.clear();
  from = h.batches().size();
  step.set(3);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre("remove 3"));
  h.fire_at_window("mouseup");
  h.fire(h.get({.cls = "elsewhere"}), "mouseup");
  EXPECT_THAT(log, IsEmpty()) << "the listener went with its element";
}

// ---- speed shape ----------------------------------------------------------

TEST(Diff, OneChangedTextInALargeTreeIsOneEdit) {
  Signal<int> counter;
  Body body = [&](Scope& cx) {
    counter = use_signal(cx, 0);
    std::vector<Node> rows;
    for (int i = 0; i < 400; ++i) {
      const std::string label = i == 200 ? "count " + std::to_string(counter.get()) : "row " + std::to_string(i);
      rows.push_back(el("div").attr("class", "row").child(el("span").child(text(label))).child(el("b")));
    }
    return el("section").children(std::move(rows));
  };
  Harness h(staged(body));
  h.settle();
  ASSERT_EQ(h.dom().size(), 1u + 400u * 4u);
  const std::size_t from = h.batches().size();
  counter.set(1);
  h.settle();
  EXPECT_THAT(edits_since(h, from), ElementsAre(::testing::HasSubstr("set_text")));
}

// ---- replay ------------------------------------------------------------------

// The first element below `node` (itself included) with the class `cls`.
const testing::DomNode* find_class(const testing::DomNode& node, std::string_view cls) {
  if (!node.is_text && node.has_class(cls)) return &node;
  for (const testing::DomNode* child : node.children) {
    if (const auto* found = find_class(*child, cls)) return found;
  }
  return nullptr;
}

// Everything of two subtrees the page script keeps: ids, tags, texts,
// attributes, properties, listeners and raw HTML.
void expect_same_tree(const testing::DomNode& a, const testing::DomNode& b) {
  SCOPED_TRACE("node " + std::to_string(a.id));
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.tag, b.tag);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.attributes, b.attributes);
  EXPECT_EQ(a.properties, b.properties);
  EXPECT_EQ(a.raw_html, b.raw_html);
  ASSERT_EQ(a.listeners.size(), b.listeners.size());
  for (const auto& [type, listener] : a.listeners) {
    ASSERT_TRUE(b.listeners.contains(type)) << type;
    EXPECT_EQ(listener.id, b.listeners.at(type).id);
    EXPECT_EQ(listener.prevent, b.listeners.at(type).prevent);
    EXPECT_EQ(listener.stop, b.listeners.at(type).stop);
  }
  ASSERT_EQ(a.window_listeners.size(), b.window_listeners.size());
  for (const auto& [type, listener] : a.window_listeners) {
    ASSERT_TRUE(b.window_listeners.contains(type)) << type;
    EXPECT_EQ(listener.id, b.window_listeners.at(type).id);
  }
  ASSERT_EQ(a.children.size(), b.children.size());
  for (std::size_t i = 0; i < a.children.size(); ++i) expect_same_tree(*a.children[i], *b.children[i]);
}

Node replayed_page(Scope& cx) {
  auto note = use_signal(cx, std::string("first"));
  return fragment({
      component(testing::counter_app, testing::DemoProps{.style = "h1 { color: red; }"}),
      el("section")
          .attr("class", "raw")
          .inner_html("<svg><rect/></svg>")
          .on_window("mouseup", [](const Event&) {})
          .child(el("input")
                     .attr("class", "note")
                     .prop("value", note.get())
                     .on("input", [note](const Event& event) { note.set(event.value); },
                         {.prevent_default = EventRule::when({{"key", "F10"}})})),
  });
}

TEST(Replay, RebuildsThePageAsLastRenderedIntoAnEmptyContainer) {
  testing::ManualLoop loop;
  testing::Dom lost;
  testing::Dom fresh;
  testing::Dom* page = &lost;
  App app(
      loop,
      [&page](const std::string& batch) {
        const auto applied = page->apply(batch);
        ASSERT_TRUE(applied) << applied.error();
      },
      component(replayed_page));
  loop.run_until_idle();
  const auto click = [&](const testing::Dom& dom, std::string_view cls) {
    const testing::DomNode* target = find_class(dom.root(), cls);
    ASSERT_NE(target, nullptr) << cls;
    app.post_event({.listener = target->listeners.at("click").id, .event = {.type = "click"}});
    loop.run_until_idle();
  };
  click(lost, "add");
  click(lost, "add");
  const testing::DomNode* note = find_class(lost.root(), "note");
  ASSERT_NE(note, nullptr);
  app.post_event({.listener = note->listeners.at("input").id, .event = {.type = "input", .value = "typed"}});
  loop.run_until_idle();
  ASSERT_NE(lost.html().find("Count: 2"), std::string::npos) << lost.html();

  page = &fresh;
  app.replay();
  EXPECT_EQ(fresh.html(), lost.html());
  const testing::DomNode* raw = find_class(fresh.root(), "raw");
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->window_listeners.contains("mouseup")) << "a window listener goes back on the window";
  EXPECT_FALSE(raw->listeners.contains("mouseup"));
  expect_same_tree(fresh.root(), lost.root());

  // The page built again answers as the lost one did.
  click(fresh, "add");
  EXPECT_NE(fresh.html().find("Count: 3"), std::string::npos) << fresh.html();
  EXPECT_NE(fresh.html().find("item 3"), std::string::npos);
}

}  // namespace
}  // namespace webui
