/*
 * Tests event messages first: reading every data field, defaults for missing data, and errors for
 * malformed input. Then rule matching and the program-ending checks on rules and element building.
 * The dispatch tests drive a staged `Harness`: `fire` applies a listener's declared rules at once
 * and reports prevention, stopping, listener count and posted count. Handlers run only when the
 * loop runs later jobs.
 */
#include "webui/events.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/hooks.h"
#include "webui/testing/harness.h"
#include "webui/testing/stage.h"

namespace webui {
namespace {

using ::testing::ElementsAre;
using testing::Body;
using testing::Harness;
using testing::staged;

// `inView` is absent here, so it stays false. The last check round-trips the message through
// `event_message_to_json`, which writes every field, and expects the same message back.
TEST(EventMessage, ReadsEveryDataField) {
  const auto message = parse_event_message(
      R"({"listener":12,"type":"mousedown","data":{"elementX":1.5,"elementY":-2,"clientX":10,"clientY":20.25,)"
      R"("button":2,"buttons":3,"ctrlKey":true,"shiftKey":true,"altKey":false,"metaKey":true,)"
      R"("key":"F10","value":"v","files":["/tmp/a.ofd","/tmp/b c.ofd"],"targetTag":"input",)"
      R"("targetType":"number","targetEditable":true}})");
  ASSERT_TRUE(message.has_value()) << message.error();
  const Event& e = message->event;
  EXPECT_EQ(message->listener, 12u);
  EXPECT_EQ(e.type, "mousedown");
  EXPECT_EQ(e.element_x, 1.5);
  EXPECT_EQ(e.element_y, -2.0);
  EXPECT_EQ(e.client_x, 10.0);
  EXPECT_EQ(e.client_y, 20.25);
  EXPECT_EQ(e.button, 2);
  EXPECT_EQ(e.buttons, 3);
  EXPECT_TRUE(e.ctrl_key && e.shift_key && !e.alt_key && e.meta_key);
  EXPECT_EQ(e.key, "F10");
  EXPECT_EQ(e.value, "v");
  EXPECT_THAT(e.files, ElementsAre("/tmp/a.ofd", "/tmp/b c.ofd"));
  EXPECT_EQ(e.target_tag, "input");
  EXPECT_EQ(e.target_type, "number");
  EXPECT_TRUE(e.target_editable);
  // What the test DOM posts reads back the same.
  EXPECT_EQ(parse_event_message(event_message_to_json(*message)), *message);
}

// No "data" key at all, so the event must equal a default `Event` with only its type set.
TEST(EventMessage, MissingDataFieldsTakeTheirDefaults) {
  const auto message = parse_event_message(R"({"listener":1,"type":"click"})");
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->event, Event{.type = "click"});
}

// Each case fails one check in turn: unparsable text, a non-object, a missing, negative,
// fractional or too large listener, a missing or non-text type, array data, then one field of the
// wrong type each. `button` 1e300 fails the int range check, and `files` fails both as a string
// and as a list holding a number.
TEST(EventMessage, MalformedMessagesAreErrorsNotCrashes) {
  const char* cases[] = {
      "",
      "not json",
      "[1,2]",
      R"({"type":"click"})",
      R"({"listener":-1,"type":"click"})",
      R"({"listener":1.5,"type":"click"})",
      R"({"listener":99999999999,"type":"click"})",
      R"({"listener":1})",
      R"({"listener":1,"type":7})",
      R"({"listener":1,"type":"click","data":[]})",
      R"({"listener":1,"type":"click","data":{"clientX":"12"}})",
      R"({"listener":1,"type":"click","data":{"button":1e300}})",
      R"({"listener":1,"type":"click","data":{"ctrlKey":1}})",
      R"({"listener":1,"type":"click","data":{"files":"/a"}})",
      R"({"listener":1,"type":"click","data":{"files":[1]}})",
  };
  for (const char* text : cases) EXPECT_FALSE(parse_event_message(text).has_value()) << text;
}

// `Event{.key = "F10"}` fails because shiftKey defaults to false. The default-constructed rule
// matches nothing. An integer 2 in a rule equals button 2, since both compare as doubles.
TEST(EventRule, MatchesAnyAlternativeWhoseTestsAllHold) {
  const EventRule menu_key = EventRule::when({{"key", "ContextMenu"}}).or_when({{"key", "F10"}, {"shiftKey", true}});
  EXPECT_TRUE(menu_key.matches(Event{.key = "ContextMenu"}));
  EXPECT_TRUE(menu_key.matches(Event{.shift_key = true, .key = "F10"}));
  EXPECT_FALSE(menu_key.matches(Event{.key = "F10"}));
  EXPECT_FALSE(menu_key.matches(Event{.ctrl_key = true, .key = "Delete"}));
  EXPECT_TRUE(EventRule::always().matches(Event{}));
  EXPECT_FALSE(EventRule().matches(Event{.key = "anything"}));
  EXPECT_TRUE(EventRule::when({{"button", 2}}).matches(Event{.button = 2}));
}

using EventRuleDeathTest = ::testing::Test;

TEST_F(EventRuleDeathTest, RulesAndNamesComeOnlyFromCode) {
  // These two deaths come from `check` in the `FieldIs` constructors: an unknown name and a text
  // value for an integer field. The rest expect the element builders to end the program with the
  // messages shown.
  EXPECT_DEATH(EventRule::when({{"keyy", "a"}}), "unknown field");
  EXPECT_DEATH(EventRule::when({{"button", "2"}}), "another type");
  EXPECT_DEATH(el("script"), "not a plain tag name");
  EXPECT_DEATH(el("div").attr("onclick", "x()"), "not a plain attribute name");
  EXPECT_DEATH(el("div").attr("ONload", "x()"), "not a plain attribute name");
  EXPECT_DEATH(el("div").attr("a b", "x"), "not a plain attribute name");
  EXPECT_DEATH(el("div").prop("innerHTML", std::string("<b>")), "live property");
  EXPECT_DEATH(text("t").attr("class", "x"), "not an element");
}

// ---- dispatch -------------------------------------------------------------

TEST(Dispatch, DeclaredRulesPreventAndStopWhileHandlersRunLater) {
  // The handle stops propagation only for button 2. A primary mousedown reaches both listeners
  // (2), a secondary one stops at the handle (1), and contextmenu is prevented by the outer rule
  // without being stopped.
  std::vector<std::string> log;
  Body body = [&](Scope&) {
    return el("div")
        .attr("class", "outer")
        .on("contextmenu", [&](const Event&) { log.push_back("outer contextmenu"); },
            {.prevent_default = EventRule::always()})
        .on("mousedown", [&](const Event& e) { log.push_back("outer mousedown " + std::to_string(e.button)); })
        .child(el("span")
                   .attr("class", "handle")
                   .on("mousedown", [&](const Event& e) { log.push_back("handle mousedown " + std::to_string(e.button)); },
                       {.stop_propagation = EventRule::when({{"button", 2}})}));
  };
  Harness h(staged(body));
  h.settle();
  const auto& handle = h.get({.cls = "handle"});

  auto primary = h.fire(handle, "mousedown", {.button = 0});
  EXPECT_FALSE(primary.propagation_stopped);
  EXPECT_EQ(primary.listeners, 2);
  auto secondary = h.fire(handle, "mousedown", {.button = 2});
  EXPECT_TRUE(secondary.propagation_stopped);
  EXPECT_EQ(secondary.listeners, 1);
  auto menu = h.fire(handle, "contextmenu");
  EXPECT_TRUE(menu.default_prevented);
  EXPECT_FALSE(menu.propagation_stopped);

  // The log also shows the outer mousedown handler never ran for button 2, because that event was
  // stopped before reaching it.
  EXPECT_THAT(log, ElementsAre("handle mousedown 0", "outer mousedown 0", "handle mousedown 2", "outer contextmenu"));
}

TEST(Dispatch, ASkipRuleKeepsThePageFromPostingTheEvent) {
  std::vector<int> moves;
  Body body = [&](Scope&) {
    return el("div").attr("class", "area").on("mousemove", [&](const Event& e) { moves.push_back(e.buttons); },
                                              {.skip = EventRule::when({{"buttons", 0}})});
  };
  Harness h(staged(body));
  h.settle();
  // With `buttons` 0 the skip rule holds, so nothing is posted and the handler only ever sees 1.
  EXPECT_EQ(h.fire(h.get({.cls = "area"}), "mousemove", {.buttons = 0}).posted, 0);
  EXPECT_EQ(h.fire(h.get({.cls = "area"}), "mousemove", {.buttons = 1}).posted, 1);
  EXPECT_THAT(moves, ElementsAre(1));
}

TEST(Dispatch, HandlersRunInALaterJobOneEventAtATime) {
  std::vector<std::string> log;
  Body body = [&](Scope&) {
    return el("button").on("click", [&](const Event& e) { log.push_back("click " + e.value); });
  };
  Harness h(staged(body));
  h.settle();
  const auto& button = h.get({.tag = "button"});
  const ListenerId id = button.listeners.at("click").id;
  // Both messages are only queued. `run_one` handles the first, and `settle` handles the second.
  h.app().post_event(EventMessage{id, Event{.type = "click", .value = "1"}});
  h.app().post_event(EventMessage{id, Event{.type = "click", .value = "2"}});
  EXPECT_TRUE(log.empty()) << "posting runs nothing";
  h.loop().run_one();
  EXPECT_THAT(log, ElementsAre("click 1"));
  h.settle();
  EXPECT_THAT(log, ElementsAre("click 1", "click 2"));
}

TEST(Dispatch, StaleOrMismatchedMessagesAreDropped) {
  Signal<bool> shown;
  int clicks = 0;
  Body body = [&](Scope& cx) {
    shown = use_signal(cx, true);
    if (!shown.get()) return Node();
    return el("button").on("click", [&](const Event&) { ++clicks; });
  };
  Harness h(staged(body));
  h.settle();
  const ListenerId id = h.get({.tag = "button"}).listeners.at("click").id;
  // A dblclick message to a click listener is dropped.
  h.app().post_event(EventMessage{id, Event{.type = "dblclick"}});
  h.settle();
  EXPECT_EQ(clicks, 0);
  shown.set(false);
  h.settle();
  // After the button is gone, the JSON still parses (`has_value`), but no listener takes it. "{"
  // fails to parse and gives an error.
  ASSERT_TRUE(h.app().post_event_json(R"({"listener":)" + std::to_string(id) + R"(,"type":"click"})").has_value());
  h.settle();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(h.app().post_event_json("{").has_value());
}

TEST(Dispatch, AFileInputChangeCarriesNativePaths) {
  std::vector<std::string> chosen;
  Body body = [&](Scope&) {
    return el("input").attr("type", "file").attr("accept", ".ofd").on("change", [&](const Event& e) { chosen = e.files; });
  };
  Harness h(staged(body));
  h.settle();
  // The paths given to `fire` reach the handler unchanged in `files`.
  h.fire(h.get({.tag = "input"}), "change", {.files = {"/home/u/a.ofd"}});
  EXPECT_THAT(chosen, ElementsAre("/home/u/a.ofd"));
}

}  // namespace
}  // namespace webui
