// File: component_test_support.h
//
// Test support for the components: one of them mounted headless below
// `AppProvider`, with the command-line arguments and a fake platform as
// root contexts, and the test's handle to the shared state.
//
//   ComponentHarness t([] { return webui::component(statusbar::StatusBar); });
//   t.load(state::testing::make_package({.pages = {{}, {}}}));
//   t.click({.cls = "nav-button", .text = "下一页"});
//   EXPECT_EQ(t.h().get({.cls = "page-indicator"}).text_content(), "2 / 2");
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/test_support.h"
#include "webui/events.h"
#include "webui/node.h"
#include "webui/testing/harness.h"
#include "webui/testing/stage.h"

namespace marlinde::testing {

// The repository's sample package (tests run from the repository root).
inline constexpr const char* kSamplePath = "marlinde/testdata/sample.ofd";

class ComponentHarness {
 public:
  // Mounts `child()` below `AppProvider` and settles; `args` is what
  // `AppProps` holds (the program path first).
  explicit ComponentHarness(std::function<webui::Node()> child,
                            std::vector<std::string> args = {"marlinde"});

  const state::AppState& app() const { return *app_; }
  webui::testing::Harness& h() { return *harness_; }
  state::testing::FakePlatform& platform() { return *platform_; }
  void settle() { harness_->settle(); }

  // Loads `bytes` (its diagnostics dropped) and settles.
  state::ActionResult load(const std::vector<std::uint8_t>& bytes);

  // Fires `type` at the one element `query` finds, with its diagnostics
  // dropped; what the page's script would have done.
  webui::testing::FireResult fire(const webui::testing::Query& query, const std::string& type,
                                  webui::Event data = {});
  webui::testing::FireResult click(const webui::testing::Query& query) { return fire(query, "click"); }

 private:
  std::function<webui::Node()> child_;
  webui::testing::Body body_;
  std::shared_ptr<state::testing::FakePlatform> platform_ = std::make_shared<state::testing::FakePlatform>();
  std::optional<state::AppState> app_;
  std::unique_ptr<webui::testing::Harness> harness_;
};

// CountingWindow
//
// Every top-level component of the window below `AppProvider`, each
// counted: how many times it rendered since the last `reset`, by name
// ("Toolbar", "NoticeBar", "Sidebar", "PageViewer", "AnnotationPanel",
// "StatusBar", "CommonDialog"). Each component runs in the scope of its
// counting wrapper, so its hooks and subscriptions are exactly its own.
//
//   CountingWindow w;
//   w.run([&] { w.app().zoom_in(); });        // the action, then settled
//   EXPECT_EQ(w.renders("Sidebar"), 0);
class CountingWindow {
 public:
  CountingWindow();

  // The component names, in the window's order.
  static const std::vector<std::string>& names();

  const state::AppState& app() const { return *app_; }
  // Runs `action` with the counts reset and settles; diagnostics dropped.
  void run(const std::function<void()>& action);
  int renders(const std::string& name) const;

  struct Counts {
    std::map<std::string, int> by_name;
  };

 private:
  webui::testing::Body body_;
  std::shared_ptr<state::testing::FakePlatform> platform_ = std::make_shared<state::testing::FakePlatform>();
  std::optional<state::AppState> app_;
  Counts counts_;
  std::unique_ptr<webui::testing::Harness> harness_;
};

// show_all_thumbnails()
//
// Tells the sidebar of `h`, as the web view does when the whole list fits,
// that every thumbnail shows (each one's "inview" event, diagnostics
// dropped), and settles: only a thumbnail that shows draws its page.
void show_all_thumbnails(webui::testing::Harness& h);

}  // namespace marlinde::testing
