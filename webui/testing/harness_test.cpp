#include "webui/testing/harness.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/testing/dom.h"
#include "webui/testing/stage.h"

namespace webui::testing {
namespace {

TEST(Dom, AppliesABatchAndSerialisesIt) {
  Dom dom;
  ASSERT_TRUE(dom.apply(R"([{"op":"create","id":1,"tag":"label"},{"op":"set_attr","id":1,"name":"for","value":"x"},)"
                        R"({"op":"create","id":2,"tag":"input"},{"op":"set_attr","id":2,"name":"disabled","value":""},)"
                        R"({"op":"text","id":3,"text":"a<b"},{"op":"insert","parent":1,"id":3,"before":null},)"
                        R"({"op":"insert","parent":1,"id":2,"before":3},{"op":"insert","parent":0,"id":1,"before":null}])")
                  .has_value());
  EXPECT_EQ(dom.html(), "<label for=\"x\"><input disabled=\"\">a&lt;b</label>");
  ASSERT_TRUE(dom.apply(R"([{"op":"remove","id":1}])").has_value());
  EXPECT_EQ(dom.html(), "");
  EXPECT_EQ(dom.size(), 0u) << "a removed subtree loses every id";
}

TEST(Dom, RejectsBatchesThatBreakTheFormat) {
  const char* cases[] = {
      R"({"op":"create"})",
      R"([{"op":"create","id":0,"tag":"div"}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"create","id":1,"tag":"p"}])",
      R"([{"op":"set_attr","id":9,"name":"a","value":"b"}])",
      R"([{"op":"text","id":1,"text":"t"},{"op":"set_attr","id":1,"name":"a","value":"b"}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"set_text","id":1,"text":"t"}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"insert","parent":1,"id":1,"before":null}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"create","id":2,"tag":"p"},{"op":"insert","parent":0,"id":1,"before":2}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"unlisten","id":1,"event":"click"}])",
      R"([{"op":"create","id":1,"tag":"div"},{"op":"set_prop","id":1,"name":"innerHTML","value":"<b>"}])",
      R"([{"op":"remove","id":0}])",
      R"([{"op":"explode","id":0}])",
  };
  for (const char* batch : cases) {
    Dom dom;
    EXPECT_FALSE(dom.apply(batch).has_value()) << batch;
  }
}

TEST(Harness, FindsNodesByTagClassTextAndAttribute) {
  Body body = [](Scope&) {
    return el("div")
        .attr("class", "bar  main")
        .child(el("button").attr("title", "Save").attr("class", "tool").child(text("💾")))
        .child(el("button").attr("title", "Print").attr("class", "tool active").child(text("Print")));
  };
  Harness h(staged(body));
  h.settle();
  EXPECT_EQ(h.find_all({.tag = "button"}).size(), 2u);
  EXPECT_EQ(h.find_all({.cls = "tool"}).size(), 2u);
  EXPECT_EQ(h.get({.cls = "active"}).attribute("title"), "Print");
  EXPECT_EQ(h.get({.text = "💾"}).attribute("title"), "Save");
  EXPECT_EQ(h.get({.attribute = {{"title", "Print"}}}).text_content(), "Print");
  EXPECT_EQ(h.find({.tag = "button", .cls = "main"}), nullptr);
  EXPECT_TRUE(h.get({.cls = "main"}).has_class("bar"));
  EXPECT_EQ(h.find({.tag = "div", .text = "Print"}), nullptr) << "text matches a direct text child only";
}

}  // namespace
}  // namespace webui::testing
