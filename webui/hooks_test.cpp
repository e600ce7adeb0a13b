#include "webui/hooks.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/component.h"
#include "webui/testing/harness.h"
#include "webui/testing/stage.h"

namespace webui {
namespace {

using ::testing::ElementsAre;
using testing::Body;
using testing::Harness;
using testing::staged;

// ---- effects --------------------------------------------------------------

TEST(Effect, RunsAfterTheRenderIsCommittedInRenderOrder) {
  std::vector<std::string> log;
  Harness* harness = nullptr;
  Body child = [&](Scope& cx) {
    log.push_back("render child");
    use_effect(cx, [&] { log.push_back("effect child sees: " + harness->html()); });
    return el("i").child(text("child"));
  };
  Body parent = [&](Scope& cx) {
    log.push_back("render parent");
    use_effect(cx, [&] { log.push_back("effect parent 1"); });
    use_effect(cx, [&] { log.push_back("effect parent 2"); });
    return el("b").child(staged<1>(child));
  };
  Harness h(staged(parent));
  harness = &h;
  h.settle();
  EXPECT_THAT(log, ElementsAre("render parent", "render child", "effect parent 1", "effect parent 2",
                               "effect child sees: <b><i>child</i></b>"));
}

TEST(Effect, RunsAgainAtMostOncePerFlushWhenASignalItReadIsWritten) {
  Signal<int> watched;
  Signal<int> ignored;
  std::vector<int> seen;
  Body body = [&](Scope& cx) {
    watched = use_signal(cx, 0);
    ignored = use_signal(cx, 0);
    use_effect(cx, [&seen, w = watched] { seen.push_back(w.get()); });
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  ASSERT_THAT(seen, ElementsAre(0));

  watched.set(1);
  watched.set(2);  // two writes, one pending run
  h.settle();
  EXPECT_THAT(seen, ElementsAre(0, 2));

  ignored.set(9);
  h.settle();
  EXPECT_THAT(seen, ElementsAre(0, 2));
}

TEST(Effect, UsesTheClosureOfTheLatestRender) {
  Signal<int> rendered_value;
  Signal<bool> poke;
  std::vector<int> seen;
  Body body = [&](Scope& cx) {
    rendered_value = use_signal(cx, 10);
    poke = use_signal(cx, false);
    const int captured = rendered_value.get();
    use_effect(cx, [&seen, captured, p = poke] {
      (void)p.get();
      seen.push_back(captured);
    });
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  rendered_value.set(11);  // re-renders; the effect did not read it, so it does not run
  h.settle();
  poke.set(true);
  h.settle();
  EXPECT_THAT(seen, ElementsAre(10, 11));
}

TEST(Effect, AWriteFromAnEffectRendersInTheNextFlush) {
  Signal<int> value;
  Body body = [&](Scope& cx) {
    value = use_signal(cx, 0);
    use_effect(cx, [v = value] {
      if (v.get() < 3) v.set(v.get() + 1);  // wakes itself until it stops writing
    });
    return text(std::to_string(value.get()));
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.html(), "3");
}

// ---- contexts -------------------------------------------------------------

struct Theme {
  std::string name;
};
struct Count {
  int value = 0;
};

TEST(Context, NearestProviderWinsAndRootContextIsTheFallback) {
  std::vector<std::string> seen;
  Body leaf = [&](Scope& cx) {
    seen.push_back(use_context<Theme>(cx).name + "/" + std::to_string(use_context<Count>(cx).value));
    return Node();
  };
  Body inner = [&](Scope& cx) {
    provide_context(cx, Theme{"inner"});
    return staged<3>(leaf);
  };
  Body outer = [&](Scope& cx) {
    provide_context(cx, Theme{"outer"});
    return fragment({staged<3>(leaf), staged<2>(inner)});
  };
  Harness h(staged<1>(outer));
  h.provide_root_context(Count{7});
  h.settle();
  EXPECT_THAT(seen, ElementsAre("outer/7", "inner/7"));
}

TEST(Context, EachLookupGetsItsOwnCopy) {
  std::vector<int> seen;
  Body body = [&](Scope& cx) {
    auto first = use_context<Count>(cx);
    first.value = 100;
    seen.push_back(first.value);
    seen.push_back(use_context<Count>(cx).value);
    return Node();
  };
  Harness h(staged(body));
  h.provide_root_context(Count{1});
  h.settle();
  EXPECT_THAT(seen, ElementsAre(100, 1));
}

using ContextDeathTest = ::testing::Test;

TEST_F(ContextDeathTest, AMissingContextEndsTheProgramNamingTheType) {
  Body body = [&](Scope& cx) {
    (void)use_context<Theme>(cx);
    return Node();
  };
  Harness h(staged(body));
  EXPECT_DEATH(h.settle(), "no context of type webui::\\(anonymous namespace\\)::Theme");
}

TEST_F(ContextDeathTest, HooksInADifferentOrderEndTheProgram) {
  Signal<bool> flip;
  Body body = [&](Scope& cx) {
    flip = use_signal(cx, false);
    if (flip.get()) {
      (void)use_memo(cx, [] { return 1; });
    } else {
      (void)use_signal(cx, 1);
    }
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  flip.set(true);
  EXPECT_DEATH(h.settle(), "hooks called in a different order");
}

// ---- components and props -------------------------------------------------

struct LabelProps {
  std::string label;
  double weight = 0.0;
  std::vector<int> marks;
  Callback<> on_pick;
  int* renders = nullptr;
  bool operator==(const LabelProps&) const = default;
};

Node label_component(Scope&, const LabelProps& props) {
  ++*props.renders;
  return el("span").on("click", [pick = props.on_pick](const Event&) { pick(); }).child(text(props.label));
}

TEST(Component, RendersAgainOnlyWhenItsPropsDiffer) {
  Signal<int> tick;
  Signal<double> weight;
  Signal<std::vector<int>> marks;
  int child_renders = 0;
  Body parent = [&](Scope& cx) {
    tick = use_signal(cx, 0);
    weight = use_signal(cx, 1.5);
    marks = use_signal(cx, std::vector<int>{1, 2});
    (void)tick.get();
    auto pick = use_callback<>(cx, [] {});
    return component(label_component, LabelProps{"fixed", weight.get(), marks.get(), pick, &child_renders});
  };
  Harness h(staged(parent));
  h.settle();
  ASSERT_EQ(child_renders, 1);

  tick.set(1);  // parent renders, child props equal
  h.settle();
  EXPECT_EQ(child_renders, 1);

  weight.set(1.5);  // the same float
  h.settle();
  EXPECT_EQ(child_renders, 1);

  marks.set({1, 2});  // an equal list
  h.settle();
  EXPECT_EQ(child_renders, 1);

  marks.set({1, 3});
  h.settle();
  EXPECT_EQ(child_renders, 2);

  weight.set(2.5);
  h.settle();
  EXPECT_EQ(child_renders, 3);
}

TEST(Component, StableCallbackKeepsTheChildAsleepButCallsTheNewestClosure) {
  Signal<int> generation;
  std::vector<int> picked;
  int child_renders = 0;
  Body parent = [&](Scope& cx) {
    generation = use_signal(cx, 1);
    const int g = generation.get();
    auto pick = use_callback<>(cx, [&picked, g] { picked.push_back(g); });
    return component(label_component, LabelProps{"x", 0.0, {}, pick, &child_renders});
  };
  Harness h(staged(parent));
  h.settle();
  generation.set(2);
  h.settle();
  EXPECT_EQ(child_renders, 1);
  h.fire(h.get({.tag = "span"}), "click");
  EXPECT_THAT(picked, ElementsAre(2));
}

TEST(Component, AFreshCallbackIsADifferentProp) {
  Signal<int> tick;
  int child_renders = 0;
  Body parent = [&](Scope& cx) {
    tick = use_signal(cx, 0);
    (void)tick.get();
    return component(label_component, LabelProps{"x", 0.0, {}, Callback<>::make([] {}), &child_renders});
  };
  Harness h(staged(parent));
  h.settle();
  tick.set(1);
  h.settle();
  EXPECT_EQ(child_renders, 2);
}

TEST(Component, ASignalItReadWakesTheChildAloneAndItKeepsItsState) {
  Signal<int> child_count;
  int parent_renders = 0;
  int child_renders = 0;
  Body child = [&](Scope& cx) {
    ++child_renders;
    child_count = use_signal(cx, 0);
    return el("em").child(text(std::to_string(child_count.get())));
  };
  Body parent = [&](Scope&) {
    ++parent_renders;
    return el("p").child(text("before")).child(staged<1>(child)).child(text("after"));
  };
  Harness h(staged(parent));
  h.settle();
  child_count.set(5);
  h.settle();
  EXPECT_EQ(parent_renders, 1);
  EXPECT_EQ(child_renders, 2);
  EXPECT_EQ(h.html(), "<p>before<em>5</em>after</p>");
}

struct FrameProps {
  Node children;
  bool operator==(const FrameProps&) const = default;
};

Node frame(Scope& cx, const FrameProps& props) {
  provide_context(cx, Theme{"framed"});
  return el("section").child(props.children);
}

TEST(Component, ChildrenPropRendersInsideAndSeesItsContexts) {
  std::string seen;
  Body leaf = [&](Scope& cx) {
    seen = use_context<Theme>(cx).name;
    return text("leaf");
  };
  Body root = [&](Scope&) { return component(frame, FrameProps{el("div").child(staged<1>(leaf))}); };
  Harness h(staged(root));
  h.settle();
  EXPECT_EQ(h.html(), "<section><div>leaf</div></section>");
  EXPECT_EQ(seen, "framed");
}

TEST(Component, SeveralRootNodesKeepTheirPlaceAmongSiblings) {
  Signal<int> count;
  Body pair = [&](Scope& cx) {
    count = use_signal(cx, 1);
    std::vector<Node> items;
    for (int i = 0; i < count.get(); ++i) items.push_back(el("li").child(text("item " + std::to_string(i))));
    return fragment(std::move(items));
  };
  Body list = [&](Scope&) {
    return el("ul").child(el("li").child(text("first"))).child(staged<1>(pair)).child(el("li").child(text("last")));
  };
  Harness h(staged(list));
  h.settle();
  count.set(3);
  h.settle();
  EXPECT_EQ(h.html(), "<ul><li>first</li><li>item 0</li><li>item 1</li><li>item 2</li><li>last</li></ul>");
  count.set(0);
  h.settle();
  count.set(1);
  h.settle();
  EXPECT_EQ(h.html(), "<ul><li>first</li><li>item 0</li><li>last</li></ul>");
}

}  // namespace
}  // namespace webui
