// File: testing/harness.h
//
// Mounts an app headless, for component tests without a display.
//
//   webui::testing::Harness h(webui::component(counter));
//   h.settle();                                          // first render, effects
//   h.fire(h.get({.tag = "button", .text = "+"}), "click");
//   EXPECT_EQ(h.get({.cls = "count"}).text_content(), "1");
//   EXPECT_EQ(h.html(), "...");
//
// The harness applies each edit batch to an in-memory DOM (testing/dom.h)
// and sends events through the same JSON messages the page's script posts,
// deciding preventDefault and stopPropagation from the listeners' declared
// rules as the script would.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webui/app.h"
#include "webui/events.h"
#include "webui/node.h"
#include "webui/testing/dom.h"
#include "webui/testing/manual_loop.h"

namespace webui::testing {

// Query
//
// What a node must be to match; every field given must hold.
struct Query {
  std::string tag{};                                               // element tag
  std::string cls{};                                               // one of its classes
  std::optional<std::string> text{};                               // a text child equal to this
  std::optional<std::pair<std::string, std::string>> attribute{};  // attribute name and value
};

// FireResult
//
// What the page's script would have done with the event.
struct FireResult {
  bool default_prevented = false;
  bool propagation_stopped = false;
  int listeners = 0;  // listeners reached, target first
  int posted = 0;     // of those, the ones that posted it (their skip rule did not hold)
};

class Harness {
 public:
  explicit Harness(Node root);

  template <class T>
  void provide_root_context(T value) {
    app_.provide_root_context(std::move(value));
  }

  // Harness::settle()
  //
  // Runs the loop until no job waits: events, task steps, flushes and
  // effects. An app that never settles (an effect that wakes itself for
  // ever) ends the program.
  void settle();

  std::string html() const { return dom_.html(); }

  // Harness::find() / find_all() / get()
  //
  // Element nodes matching `query`, in document order. `get` ends the
  // program when there is none.
  const DomNode* find(const Query& query) const;
  std::vector<const DomNode*> find_all(const Query& query) const;
  const DomNode& get(const Query& query) const;

  // Harness::fire()
  //
  // Dispatches an event of `type` with `data` at `target` (whose tag and
  // input type fill `target_tag` and `target_type` unless `data` names a
  // target itself, as the page's script does): it bubbles
  // through the listeners of the target and its ancestors, then the window
  // listeners of the page's elements (in document order), until one stops
  // it; each listener's message is posted to the app, then the app settles.
  FireResult fire(const DomNode& target, std::string_view type, Event data = {});

  // Harness::fire_at_window()
  //
  // The same for an event that reaches only the window: one outside every
  // element, such as a release outside the page.
  FireResult fire_at_window(std::string_view type, Event data = {});

  // Every batch applied so far, oldest first.
  const std::vector<std::string>& batches() const { return batches_; }

  App& app() { return app_; }
  ManualLoop& loop() { return loop_; }
  const Dom& dom() const { return dom_; }

 private:
  ManualLoop loop_;
  Dom dom_;
  // Posts the message of one listener; false when the listener stops the event.
  bool reach(const DomListener& listener, const Event& data, FireResult& result);
  // Reaches the window listeners of `type` below `node`, in document order.
  void reach_window(const DomNode& node, const Event& data, FireResult& result);

  std::vector<std::string> batches_;
  App app_;
};

}  // namespace webui::testing
