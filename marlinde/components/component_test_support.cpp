/*
 * Builds headless test fixtures that mount components below `AppProvider` and run each step inside
 * `state::testing::capture`, settling the harness afterwards. `ComponentHarness` stages a body
 * that copies the `AppState` from context on every render and then renders the child.
 * `CountingWindow` stages the seven window components, each wrapped so that its render bumps its
 * name in a `Counts` map passed in as a root-context pointer. Root contexts are provided after the
 * `Harness` is built and before the first settle.
 */
#include "marlinde/components/component_test_support.h"

#include <cstddef>
#include <utility>

#include "marlinde/components/annot_panel/annotation_panel.h"
#include "marlinde/components/app.h"
#include "marlinde/components/common_dialog/common_dialog.h"
#include "marlinde/components/notice/notice_bar.h"
#include "marlinde/components/page_viewer/page_viewer.h"
#include "marlinde/components/slidebar/slidebar.h"
#include "marlinde/components/statusbar/status_bar.h"
#include "marlinde/components/toolbar/toolbar.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::testing {

ComponentHarness::ComponentHarness(std::function<webui::Node()> child, std::vector<std::string> args)
    : child_(std::move(child)) {
  body_ = [this](webui::Scope& cx) {
    // Reassigned on each render, so `app_` holds the state from the latest render. It stays empty
    // until the constructor's settle.
    app_ = webui::use_context<state::AppState>(cx);
    return child_();
  };
  harness_ = std::make_unique<webui::testing::Harness>(
      webui::component(AppProvider, AppProviderProps{.children = webui::testing::staged(body_)}));
  harness_->provide_root_context(AppProps{std::move(args)});
  harness_->provide_root_context(state::PlatformHandle(platform_));
  // The first render happens only here, so `app()` is usable once construction returns.
  state::testing::capture([&] { settle(); });
}

state::ActionResult ComponentHarness::load(const std::vector<std::uint8_t>& bytes) {
  state::ActionResult result;
  state::testing::capture([&] {
    // The load runs against the state from the last render. Settling inside `capture` means
    // renders caused by the load are covered too.
    result = app().load_document(bytes);
    settle();
  });
  return result;
}

webui::testing::FireResult ComponentHarness::fire(const webui::testing::Query& query, const std::string& type,
                                                  webui::Event data) {
  webui::testing::FireResult result;
  // `get` needs the query to match an element; the event goes to the one it finds.
  state::testing::capture([&] { result = harness_->fire(harness_->get(query), type, std::move(data)); });
  return result;
}

void show_all_thumbnails(webui::testing::Harness& h) {
  state::testing::capture([&] {
    // Each event may render the list again: the thumbnails are found anew.
    for (std::size_t i = 0; i < h.find_all({.cls = "thumbnail"}).size(); ++i) {
      // The size is read again on every pass, so a render that shortens the list ends the loop
      // early.
      h.fire(*h.find_all({.cls = "thumbnail"})[i], "inview", {.in_view = true});
      h.settle();
    }
  });
}

namespace {

constexpr char kToolbar[] = "Toolbar";
constexpr char kNotice[] = "NoticeBar";
constexpr char kSidebar[] = "Sidebar";
constexpr char kViewer[] = "PageViewer";
constexpr char kPanel[] = "AnnotationPanel";
constexpr char kStatus[] = "StatusBar";
constexpr char kDialog[] = "CommonDialog";

// `Name` is a non-type template argument, so each wrapper is a distinct instantiation and needs
// one of the constant arrays above. The `Counts` pointer comes from the root context provided in
// the constructor. `operator[]` starts a name at zero.
template <const char* Name, webui::Node (*F)(webui::Scope&)>
webui::Node counted(webui::Scope& cx) {
  ++webui::use_context<CountingWindow::Counts*>(cx)->by_name[Name];
  return F(cx);
}

// Kept separate because `PageViewer` takes props, which the template's function-pointer signature
// cannot pass.
webui::Node counted_viewer(webui::Scope& cx, const page_viewer::PageViewerProps& props) {
  ++webui::use_context<CountingWindow::Counts*>(cx)->by_name[kViewer];
  return page_viewer::PageViewer(cx, props);
}

}  // namespace

CountingWindow::CountingWindow() {
  body_ = [this](webui::Scope& cx) {
    app_ = webui::use_context<state::AppState>(cx);
    return webui::el("div")
        .child(webui::component(counted<kToolbar, toolbar::Toolbar>))
        .child(webui::component(counted<kNotice, notice::NoticeBar>))
        .child(webui::component(counted<kSidebar, slidebar::Sidebar>))
        .child(webui::component(counted_viewer, page_viewer_props()))
        .child(webui::component(counted<kPanel, annot_panel::AnnotationPanel>))
        .child(webui::component(counted<kStatus, statusbar::StatusBar>))
        .child(webui::component(counted<kDialog, common_dialog::CommonDialog>));
  };
  harness_ = std::make_unique<webui::testing::Harness>(
      webui::component(AppProvider, AppProviderProps{.children = webui::testing::staged(body_)}));
  harness_->provide_root_context(AppProps{{"marlinde"}});
  harness_->provide_root_context(state::PlatformHandle(platform_));
  harness_->provide_root_context(&counts_);
  state::testing::capture([&] { harness_->settle(); });
}

const std::vector<std::string>& CountingWindow::names() {
  // Same order as the children of `body_`.
  static const std::vector<std::string> kNames = {kToolbar, kNotice, kSidebar, kViewer, kPanel, kStatus, kDialog};
  return kNames;
}

void CountingWindow::run(const std::function<void()>& action) {
  // Clearing first makes the counts cover only the action and its settle.
  counts_.by_name.clear();
  state::testing::capture([&] {
    action();
    harness_->settle();
  });
}

int CountingWindow::renders(const std::string& name) const {
  const auto found = counts_.by_name.find(name);
  // A name that never rendered since the last `run` reads as 0.
  return found == counts_.by_name.end() ? 0 : found->second;
}

}  // namespace marlinde::testing
