#include "webui/testing/demo_app.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "webui/callback.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace webui::testing {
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

}  // namespace

Node counter_app(Scope& cx, const DemoProps& props) {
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
  Node app = el("div").attr("class", "demo");
  if (!props.style.empty()) app.child(el("style").child(text(props.style)));
  return std::move(app)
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

}  // namespace webui::testing
