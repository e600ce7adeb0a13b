#include "marlinde/components/component_test_support.h"

#include <utility>

#include "marlinde/components/app.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::testing {

ComponentHarness::ComponentHarness(std::function<webui::Node()> child, std::vector<std::string> args)
    : child_(std::move(child)) {
  body_ = [this](webui::Scope& cx) {
    app_ = webui::use_context<state::AppState>(cx);
    return child_();
  };
  harness_ = std::make_unique<webui::testing::Harness>(
      webui::component(AppProvider, AppProviderProps{.children = webui::testing::staged(body_)}));
  harness_->provide_root_context(AppProps{std::move(args)});
  harness_->provide_root_context(state::PlatformHandle(platform_));
  state::testing::capture([&] { settle(); });
}

state::ActionResult ComponentHarness::load(const std::vector<std::uint8_t>& bytes) {
  state::ActionResult result;
  state::testing::capture([&] {
    result = app().load_document(bytes);
    settle();
  });
  return result;
}

webui::testing::FireResult ComponentHarness::fire(const webui::testing::Query& query, const std::string& type,
                                                  webui::Event data) {
  webui::testing::FireResult result;
  state::testing::capture([&] { result = harness_->fire(harness_->get(query), type, std::move(data)); });
  return result;
}

}  // namespace marlinde::testing
