// The bridge script in a real web view: the edit applier on every edit kind,
// and events back to native code with their data and rules.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/events.h"
#include "webui/host/window_fixture.h"

namespace webui::host {
namespace {

using Json = nlohmann::json;

class BridgeTest : public WindowTest {
 protected:
  void SetUp() override { open(); }

  // Applies batches through the bridge exactly as the window does.
  Json apply(const std::vector<Json>& batches) {
    return eval("return webui.apply(" + Json(Json(batches).dump()).dump() + ");");
  }
  std::string body_html() { return eval("return document.body.innerHTML;").get<std::string>(); }
};

TEST_F(BridgeTest, AppliesBatchesInOrder) {
  apply({Json::parse(R"([
    {"op":"create","id":1,"tag":"ul"},
    {"op":"set_attr","id":1,"name":"class","value":"list"},
    {"op":"create","id":2,"tag":"li"},
    {"op":"text","id":3,"text":"a < b"},
    {"op":"insert","parent":2,"id":3,"before":null},
    {"op":"insert","parent":1,"id":2,"before":null},
    {"op":"create","id":4,"tag":"li"},
    {"op":"text","id":5,"text":"second"},
    {"op":"insert","parent":4,"id":5,"before":null},
    {"op":"insert","parent":1,"id":4,"before":null},
    {"op":"insert","parent":0,"id":1,"before":null}
  ])")});
  EXPECT_EQ(body_html(), "<ul class=\"list\"><li>a &lt; b</li><li>second</li></ul>");

  // Two batches in one send: move, retext, attributes.
  apply({Json::parse(R"([{"op":"insert","parent":1,"id":4,"before":2}])"),
         Json::parse(R"([
    {"op":"set_text","id":3,"text":"first"},
    {"op":"set_attr","id":4,"name":"hidden","value":""},
    {"op":"remove_attr","id":1,"name":"class"}
  ])")});
  EXPECT_EQ(body_html(), "<ul><li hidden=\"\">second</li><li>first</li></ul>");

  // Removing a subtree forgets every id in it.
  apply({Json::parse(R"([{"op":"remove","id":2}])")});
  EXPECT_EQ(body_html(), "<ul><li hidden=\"\">second</li></ul>");
  const auto stale = page_->eval(R"(return webui.apply('[[{"op":"set_text","id":3,"text":"x"}]]');)");
  ASSERT_FALSE(stale.has_value());
  EXPECT_THAT(stale.error(), ::testing::HasSubstr("unknown node id 3"));
  const auto misplaced = page_->eval(R"(return webui.apply('[[{"op":"insert","parent":0,"id":5,"before":4}]]');)");
  ASSERT_FALSE(misplaced.has_value());
  EXPECT_THAT(misplaced.error(), ::testing::HasSubstr("not a child"));
}

TEST_F(BridgeTest, InnerHtmlReplacesOnlyItsOwnNodes) {
  apply({Json::parse(R"([
    {"op":"create","id":1,"tag":"div"},
    {"op":"create","id":2,"tag":"p"},
    {"op":"insert","parent":1,"id":2,"before":null},
    {"op":"inner_html","id":1,"html":"<svg width=\"10\" height=\"10\"><rect width=\"5\" height=\"5\"/></svg><b>raw</b>"},
    {"op":"insert","parent":0,"id":1,"before":null}
  ])")});
  EXPECT_EQ(body_html(),
            "<div><svg width=\"10\" height=\"10\"><rect width=\"5\" height=\"5\"></rect></svg><b>raw</b><p></p></div>");
  EXPECT_EQ(eval("return document.querySelector('rect').namespaceURI;"), "http://www.w3.org/2000/svg");

  apply({Json::parse(R"([{"op":"inner_html","id":1,"html":"<i>new</i>"}])")});
  EXPECT_EQ(body_html(), "<div><i>new</i><p></p></div>");
  apply({Json::parse(R"([{"op":"inner_html","id":1,"html":""}])")});
  EXPECT_EQ(body_html(), "<div><p></p></div>");

  // Markup scripts never run: no script element, no handler attribute.
  apply({Json::parse(R"([{"op":"inner_html","id":2,
    "html":"<img src=\"data:,\" onerror=\"document.title='ran'\"><script>document.title='ran'</script>"}])")});
  EXPECT_FALSE(wait_for("return document.title === 'ran';", std::chrono::milliseconds(300)));
}

TEST_F(BridgeTest, LivePropertiesAndAutofocus) {
  apply({Json::parse(R"([
    {"op":"create","id":1,"tag":"input"},
    {"op":"set_prop","id":1,"name":"value","value":"hello"},
    {"op":"create","id":2,"tag":"input"},
    {"op":"set_attr","id":2,"name":"type","value":"checkbox"},
    {"op":"set_prop","id":2,"name":"checked","value":true},
    {"op":"create","id":3,"tag":"div"},
    {"op":"create","id":4,"tag":"input"},
    {"op":"set_attr","id":4,"name":"autofocus","value":""},
    {"op":"insert","parent":3,"id":4,"before":null},
    {"op":"insert","parent":0,"id":1,"before":null},
    {"op":"insert","parent":0,"id":2,"before":null},
    {"op":"insert","parent":0,"id":3,"before":null}
  ])")});
  EXPECT_EQ(eval("const [a, b] = document.querySelectorAll('input');"
                 "return [a.value, b.checked, document.activeElement === document.querySelectorAll('input')[2]];"),
            Json::parse(R"(["hello", true, true])"));

  // An equal value is not assigned again, so the caret stays where it is.
  eval("const a = document.querySelector('input'); a.focus(); a.setSelectionRange(2, 2);");
  apply({Json::parse(R"([{"op":"set_prop","id":1,"name":"value","value":"hello"}])")});
  EXPECT_EQ(eval("return document.querySelector('input').selectionStart;"), 2);
  apply({Json::parse(R"([{"op":"set_prop","id":1,"name":"value","value":"hello world"},
                         {"op":"set_prop","id":2,"name":"checked","value":false}])")});
  EXPECT_EQ(eval("const [a, b] = document.querySelectorAll('input'); return [a.value, b.checked];"),
            Json::parse(R"(["hello world", false])"));
}

// Events: a box at a known place, inside an outer box; real pointer and
// keyboard input through the toolkit.
class BridgeEventTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    apply({Json::parse(R"([
      {"op":"create","id":1,"tag":"div"},
      {"op":"set_attr","id":1,"name":"style","value":"position:absolute; left:0; top:0; width:600px; height:400px"},
      {"op":"create","id":2,"tag":"div"},
      {"op":"set_attr","id":2,"name":"id","value":"inner"},
      {"op":"set_attr","id":2,"name":"style","value":"position:absolute; left:100px; top:50px; width:200px; height:100px"},
      {"op":"insert","parent":1,"id":2,"before":null},
      {"op":"create","id":3,"tag":"input"},
      {"op":"set_attr","id":3,"name":"style","value":"position:absolute; left:10px; top:300px; width:200px"},
      {"op":"insert","parent":1,"id":3,"before":null},
      {"op":"create","id":4,"tag":"input"},
      {"op":"set_attr","id":4,"name":"type","value":"checkbox"},
      {"op":"set_attr","id":4,"name":"style","value":"position:absolute; left:400px; top:300px"},
      {"op":"insert","parent":1,"id":4,"before":null},
      {"op":"insert","parent":0,"id":1,"before":null}
    ])")});
  }

  // The messages posted since the last call, parsed.
  std::vector<Json> take_messages(std::size_t at_least) {
    testing::run_until([&] { return recorder_.messages.size() >= at_least; });
    testing::run_for(std::chrono::milliseconds(100));  // and nothing more after them
    std::vector<Json> parsed;
    for (const std::string& message : recorder_.messages) {
      parsed.push_back(Json::parse(message));
      // Native code reads every field the page wrote, with the type written,
      // and the page wrote every field native code reads.
      const auto read = parse_event_message(message);
      EXPECT_TRUE(read.has_value()) << message;
      if (read) {
        EXPECT_EQ(Json::parse(event_message_to_json(*read)), parsed.back()) << message;
      }
    }
    recorder_.messages.clear();
    return parsed;
  }
};

TEST_F(BridgeEventTest, MouseDataIsRelativeToTheListeningElement) {
  apply({Json::parse(R"([
    {"op":"listen","id":2,"event":"mousedown","listener":7,"prevent":false,"stop":false},
    {"op":"listen","id":1,"event":"mousedown","listener":8,"prevent":false,"stop":false}
  ])")});
  page_->click_at(130, 70, 3, GDK_CONTROL_MASK);
  const auto messages = take_messages(2);
  ASSERT_EQ(messages.size(), 2u);
  const Json& inner = messages[0];
  EXPECT_EQ(inner["listener"], 7);
  EXPECT_EQ(inner["type"], "mousedown");
  EXPECT_EQ(inner["data"], Json::parse(R"({"elementX":30,"elementY":20,"clientX":130,"clientY":70,
      "button":2,"buttons":2,"ctrlKey":true,"shiftKey":false,"altKey":false,"metaKey":false,
      "key":"","value":"","files":[],"targetTag":"div","targetType":"","targetEditable":false,"inView":false})"));
  EXPECT_EQ(messages[1]["listener"], 8);
  EXPECT_EQ(messages[1]["data"]["elementX"], 130) << "the outer box's own coordinates";
}

// The page's list of fields is the one native code reads: an event that
// carries none of them posts each at its default.
TEST_F(BridgeEventTest, AnEventWithoutDataPostsEveryFieldAtItsDefault) {
  apply({Json::parse(R"([{"op":"listen","id":2,"event":"ping","listener":4,"prevent":false,"stop":false}])")});
  eval("document.getElementById('inner').dispatchEvent(new Event('ping'));");
  const auto messages = take_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  Json expected = Json::parse(event_data_defaults_json());
  expected["targetTag"] = "div";
  EXPECT_EQ(messages[0]["data"], expected);
}

TEST_F(BridgeEventTest, KeysValuesAndModifiers) {
  apply({Json::parse(R"([
    {"op":"listen","id":3,"event":"keydown","listener":1,"prevent":false,"stop":false},
    {"op":"listen","id":3,"event":"input","listener":2,"prevent":false,"stop":false}
  ])")});
  ASSERT_TRUE(page_->click("input"));
  page_->press_key(GDK_KEY_A, GDK_SHIFT_MASK);
  page_->press_key(GDK_KEY_Escape);
  const auto messages = take_messages(3);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0]["data"]["key"], "A");
  EXPECT_EQ(messages[0]["data"]["shiftKey"], true);
  EXPECT_EQ(messages[0]["data"]["targetTag"], "input");
  EXPECT_EQ(messages[0]["data"]["targetType"], "text") << "an input without a type attribute is a text field";
  EXPECT_EQ(messages[1]["type"], "input");
  EXPECT_EQ(messages[1]["data"]["value"], "A");
  EXPECT_EQ(messages[2]["data"]["key"], "Escape");
  EXPECT_EQ(messages[2]["data"]["shiftKey"], false);
  EXPECT_EQ(messages[2]["data"]["value"], "A") << "a form field's value comes with every event";
}

TEST_F(BridgeEventTest, AValueEditAnsweringAnEarlierInputDropsNoLaterKeys) {
  apply({Json::parse(R"([{"op":"listen","id":3,"event":"input","listener":1,"prevent":false,"stop":false}])")});
  ASSERT_TRUE(page_->click("input:not([type])"));
  page_->press_key(GDK_KEY_a);
  page_->press_key(GDK_KEY_b);
  ASSERT_EQ(take_messages(2).size(), 2u);
  // The app's answers to "a" and "ab" arrive after both keys.
  apply({Json::parse(R"([{"op":"set_prop","id":3,"name":"value","value":"a"}])")});
  EXPECT_EQ(eval("return document.querySelector('input').value;"), "ab");
  apply({Json::parse(R"([{"op":"set_prop","id":3,"name":"value","value":"ab"}])")});
  EXPECT_EQ(eval("return document.querySelector('input').value;"), "ab");
  // A value of the app's own is assigned, also one the field held before.
  apply({Json::parse(R"([{"op":"set_prop","id":3,"name":"value","value":""}])")});
  EXPECT_EQ(eval("return document.querySelector('input').value;"), "");
  apply({Json::parse(R"([{"op":"set_prop","id":3,"name":"value","value":"a"}])")});
  EXPECT_EQ(eval("return document.querySelector('input').value;"), "a");
}

TEST_F(BridgeEventTest, RulesPreventAndStopInThePage) {
  apply({Json::parse(R"([
    {"op":"listen","id":3,"event":"keydown","listener":1,"prevent":[{"key":"a"},{"key":"b","ctrlKey":true}],"stop":false},
    {"op":"listen","id":4,"event":"click","listener":2,"prevent":true,"stop":[{"shiftKey":true}]},
    {"op":"listen","id":1,"event":"click","listener":3,"prevent":false,"stop":false}
  ])")});
  // Typed keys: "a" is prevented, "c" is typed; "b" only with ctrl is prevented.
  ASSERT_TRUE(page_->click("input:not([type])"));
  page_->press_key(GDK_KEY_a);
  page_->press_key(GDK_KEY_c);
  page_->press_key(GDK_KEY_b);
  EXPECT_TRUE(wait_for("return document.querySelector('input').value === 'cb';"));

  // The checkbox's default action (toggling) is prevented; propagation to
  // the outer box stops only with shift held.
  recorder_.messages.clear();
  ASSERT_TRUE(page_->click("input[type=checkbox]"));
  auto messages = take_messages(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["listener"], 2);
  EXPECT_EQ(messages[1]["listener"], 3);
  ASSERT_TRUE(page_->click("input[type=checkbox]", 1, GDK_SHIFT_MASK));
  messages = take_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["listener"], 2);
  EXPECT_EQ(eval("return document.querySelector('input[type=checkbox]').checked;"), false);
}

// An event the handler would ignore is not posted at all (a window's
// pointer moves without a button held): the page decides by the rule.
TEST_F(BridgeEventTest, ASkipRuleKeepsTheEventInThePage) {
  apply({Json::parse(R"([
    {"op":"listen","id":2,"event":"mousedown","listener":5,"prevent":false,"stop":false,"skip":[{"button":0}]}
  ])")});
  page_->click_at(130, 70);
  page_->click_at(130, 70, 3);
  const auto messages = take_messages(1);
  ASSERT_EQ(messages.size(), 1u) << "the primary press stayed in the page";
  EXPECT_EQ(messages[0]["data"]["button"], 2);
}

// Whether the target's content is edited in place comes with every event.
TEST_F(BridgeEventTest, AnEditableTargetSaysSo) {
  apply({Json::parse(R"([
    {"op":"set_attr","id":2,"name":"contenteditable","value":"true"},
    {"op":"listen","id":1,"event":"keydown","listener":6,"prevent":false,"stop":false}
  ])")});
  page_->click_at(130, 70);
  page_->press_key(GDK_KEY_a);
  ASSERT_TRUE(page_->click("input:not([type])"));
  page_->press_key(GDK_KEY_a);
  const auto messages = take_messages(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["data"]["targetEditable"], true);
  EXPECT_EQ(messages[1]["data"]["targetEditable"], false) << "a text field is told by its tag and type";
}

TEST_F(BridgeEventTest, ReplacedAndRemovedListenersPostNothing) {
  apply({Json::parse(R"([
    {"op":"listen","id":2,"event":"click","listener":1,"prevent":false,"stop":false},
    {"op":"listen","id":2,"event":"click","listener":2,"prevent":false,"stop":false}
  ])")});
  page_->click_at(150, 100);
  auto messages = take_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["listener"], 2) << "the second listen replaced the first";

  apply({Json::parse(R"([{"op":"unlisten","id":2,"event":"click"}])")});
  page_->click_at(150, 100);
  EXPECT_TRUE(take_messages(0).empty());

  // A removed element's listeners go with it, even if the element lived on.
  apply({Json::parse(R"([{"op":"listen","id":2,"event":"click","listener":3,"prevent":false,"stop":false}])")});
  eval("window.kept = document.getElementById('inner');");
  apply({Json::parse(R"([{"op":"remove","id":2}])")});
  eval("document.body.firstChild.appendChild(window.kept);");
  page_->click_at(150, 100);
  EXPECT_TRUE(take_messages(0).empty());
}

// A press at one point of a zoomed box gives the same position in the box's
// own pixels at every zoom: element coordinates start inside the border
// and are in the pixels of clientX, whatever the engine reports for the
// zoomed box's bounds.
TEST_F(BridgeTest, ElementCoordinatesAreRightAtEveryZoom) {
  constexpr double kLeft = 400;  // the box's place in the window
  constexpr double kTop = 30;
  constexpr double kPoint = 40;  // a point of the box, in its own pixels inside the border (whole
                                 // pixels on screen at each zoom: the pointer has no fractions)
  for (const double zoom : {0.25, 0.75, 1.0, 1.25, 4.0}) {
    SCOPED_TRACE(zoom);
    apply({Json::parse(R"([
      {"op":"create","id":1,"tag":"div"},
      {"op":"set_attr","id":1,"name":"style","value":"position:absolute; left:400px; top:30px"},
      {"op":"create","id":2,"tag":"div"},
      {"op":"set_attr","id":2,"name":"style","value":"border:1px solid #d0d0d0; width:300px; height:200px; zoom:)" +
                       std::to_string(zoom) + R"("},
      {"op":"insert","parent":1,"id":2,"before":null},
      {"op":"insert","parent":0,"id":1,"before":null},
      {"op":"listen","id":2,"event":"mousedown","listener":1,"prevent":false,"stop":false}
    ])")});
    // The border is drawn in whole device pixels, one at least.
    const double border = std::max(1.0, std::floor(zoom));
    page_->click_at(kLeft + border + kPoint * zoom, kTop + border + kPoint * zoom);
    testing::run_until([&] { return !recorder_.messages.empty(); });
    ASSERT_EQ(recorder_.messages.size(), 1u);
    const Json data = Json::parse(recorder_.messages.front())["data"];
    recorder_.messages.clear();
    EXPECT_NEAR(data["elementX"].get<double>() / zoom, kPoint, 0.01);
    EXPECT_NEAR(data["elementY"].get<double>() / zoom, kPoint, 0.01);
    apply({Json::parse(R"([{"op":"remove","id":1}])")});
  }
}

// A window listener hears a release anywhere, also past the element and
// past the web view's edge, with the element's own coordinates, and goes
// when its element goes.
TEST_F(BridgeEventTest, WindowListenersHearReleasesAnywhereWhileTheirElementIsThere) {
  apply({Json::parse(R"([
    {"op":"listen","id":2,"event":"mouseup","listener":5,"prevent":false,"stop":false,"window":true},
    {"op":"listen","id":2,"event":"mousedown","listener":6,"prevent":false,"stop":false}
  ])")});
  page_->press_at(150, 100);
  page_->move_to(700, 500);
  page_->release_at(700, 500);
  auto messages = take_messages(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["listener"], 5);
  EXPECT_EQ(messages[1]["type"], "mouseup");
  EXPECT_EQ(messages[1]["data"]["elementX"], 600) << "the element's coordinates";
  EXPECT_EQ(messages[1]["data"]["clientY"], 500);

  // Beyond the web view: the press began in it, so the page hears the release.
  gint width = 0;
  gint height = 0;
  gtk_window_get_size(window_->gtk_window(), &width, &height);
  page_->press_at(150, 100);
  page_->release_at(width + 40.0, height + 30.0);
  messages = take_messages(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["listener"], 5);
  EXPECT_EQ(messages[1]["data"]["clientX"], width + 40);

  // Removed with its element; a listener of the element's own stays apart.
  apply({Json::parse(R"([{"op":"unlisten","id":2,"event":"mouseup","window":true}])")});
  page_->click_at(150, 100);
  messages = take_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["listener"], 6);
  apply({Json::parse(R"([{"op":"listen","id":2,"event":"mouseup","listener":7,"prevent":false,"stop":false,"window":true}])")});
  apply({Json::parse(R"([{"op":"remove","id":1}])")});
  page_->click_at(150, 100);
  EXPECT_TRUE(take_messages(0).empty());
}

// "inview" tells whether an element shows: at once, then as a scrolled box
// brings it in or takes it out; removed, it tells nothing more.
TEST_F(BridgeTest, InViewFollowsTheScrolledBoxAroundTheElement) {
  apply({Json::parse(R"([
    {"op":"create","id":1,"tag":"div"},
    {"op":"set_attr","id":1,"name":"style","value":"height:200px; width:200px; overflow-y:auto"},
    {"op":"create","id":2,"tag":"div"},
    {"op":"set_attr","id":2,"name":"style","value":"height:150px"},
    {"op":"create","id":3,"tag":"div"},
    {"op":"set_attr","id":3,"name":"style","value":"height:150px"},
    {"op":"create","id":4,"tag":"div"},
    {"op":"set_attr","id":4,"name":"style","value":"height:150px"},
    {"op":"insert","parent":1,"id":2,"before":null},
    {"op":"insert","parent":1,"id":3,"before":null},
    {"op":"insert","parent":1,"id":4,"before":null},
    {"op":"insert","parent":0,"id":1,"before":null},
    {"op":"listen","id":2,"event":"inview","listener":12,"prevent":false,"stop":false},
    {"op":"listen","id":4,"event":"inview","listener":14,"prevent":false,"stop":false}
  ])")});
  // The last report of each listener, by listener id.
  std::map<int, bool> shown;
  const auto read_until = [&](const std::map<int, bool>& wanted) {
    testing::run_until(
        [&] {
          for (const std::string& message : recorder_.messages) {
            const auto read = parse_event_message(message);
            EXPECT_TRUE(read.has_value()) << message;
            if (!read) continue;
            EXPECT_EQ(read->event.type, "inview");
            shown[static_cast<int>(read->listener)] = read->event.in_view;
          }
          recorder_.messages.clear();
          return shown == wanted;
        });
    EXPECT_EQ(shown, wanted);
  };
  read_until({{12, true}, {14, false}});
  eval("document.body.firstChild.scrollTop = 300;");
  read_until({{12, false}, {14, true}});
  // The removed element's listener says nothing of its leaving.
  apply({Json::parse(R"([{"op":"remove","id":4}])")});
  eval("document.body.firstChild.scrollTop = 0;");
  read_until({{12, true}, {14, true}});
  testing::run_for(std::chrono::milliseconds(200));
  read_until({{12, true}, {14, true}});
}

}  // namespace
}  // namespace webui::host
