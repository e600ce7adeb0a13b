// File: testing/demo_app.h
//
// The smallest whole app, shared by the headless demo test and the demo in a
// real window: a counter whose "+" button appends to a keyed list, items that
// star themselves when clicked (state of their own), a "reverse" button and a
// remove button per item.
//
//   webui::testing::Harness h(webui::component(webui::testing::counter_app, {}));
#pragma once

#include <string>

#include "webui/node.h"
#include "webui/scope.h"

namespace webui::testing {

struct DemoProps {
  // A stylesheet put first in the app as a `<style>` element; none when empty.
  std::string style;
  bool operator==(const DemoProps&) const = default;
};

Node counter_app(Scope& cx, const DemoProps& props);

}  // namespace webui::testing
