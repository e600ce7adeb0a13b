// File: testing/stage.h
//
// Components written inline in a test, as closures.
//
//   webui::testing::Body body = [&](webui::Scope& cx) {
//     auto n = webui::use_signal(cx, 0);
//     held = n;                                  // reach the signal from the test
//     return webui::text(std::to_string(n.get()));
//   };
//   webui::testing::Harness h(webui::testing::staged(body));
//
// `staged<N>` with different N are different components (a changed N at the
// same place replaces the instance). The body must outlive the app.
#pragma once

#include <functional>

#include "webui/component.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace webui::testing {

using Body = std::function<Node(Scope&)>;

struct StageProps {
  const Body* body = nullptr;
  bool operator==(const StageProps&) const = default;
};

template <int N>
Node stage(Scope& cx, const StageProps& props) {
  return (*props.body)(cx);
}

template <int N = 0>
Node staged(const Body& body) {
  return component(stage<N>, StageProps{&body});
}

}  // namespace webui::testing
