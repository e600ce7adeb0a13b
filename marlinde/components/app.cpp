/*
 * Builds the window's component tree. App assembles a fixed layout of elements and components and
 * wraps it in AppProvider. AppProvider creates the shared AppState and provides it as context, so
 * every component in the layout reads and changes the same state. On its first render only,
 * AppProvider also hands the platform a close guard that asks about unsaved changes.
 */
#include "marlinde/components/app.h"

#include <memory>
#include <string>

#include "marlinde/components/annot_panel/annotation_panel.h"
#include "marlinde/components/common_dialog/common_dialog.h"
#include "marlinde/components/notice/notice_bar.h"
#include "marlinde/components/page_resources.h"
#include "marlinde/components/slidebar/slidebar.h"
#include "marlinde/components/statusbar/status_bar.h"
#include "marlinde/components/stylesheet.h"
#include "marlinde/components/toolbar/toolbar.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "marlinde/state/unsaved_changes.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde {

namespace {

// Remembers that the window's close is guarded.
struct CloseGuarded final : webui::HookSlot {};

}  // namespace

webui::Node AppProvider(webui::Scope& cx, const AppProviderProps& props) {
  const state::AppState app = state::use_app_state(cx);
  webui::provide_context(cx, app);
  bool first = false;
  // The factory runs only when the hook slot is first created, which sets first. Later renders
  // find the existing CloseGuarded, first stays false, and the guard is installed once per mounted
  // provider.
  cx.use_hook<CloseGuarded>([&first] {
    first = true;
    return std::make_unique<CloseGuarded>();
  });
  if (first) {
    // Closing the window asks first when the document has unsaved changes.
    const auto platform = webui::use_context<state::PlatformHandle>(cx);
    // The guard holds the app state, the platform and this scope's spawner, so the question it
    // asks can run as a task after the provider's render.
    platform->guard_close(state::close_guard(app, platform, cx.spawner()));
  }
  return props.children;
}

page_viewer::PageViewerProps page_viewer_props() {
  return {.onclick = webui::Callback<const webui::Event&>::make([](const webui::Event&) {}),
          .on_selection_text = webui::Callback<std::string>::make([](std::string) {})};
}

webui::Node App(webui::Scope&) {
  // The layout is built as plain nodes here. Its components render only inside AppProvider, which
  // is where their use_context calls find the AppState.
  auto layout =
      webui::el("div")
          .attr("class", "app-container")
          .on("contextmenu", [](const webui::Event&) {}, {.prevent_default = webui::EventRule::always()})
          .child(webui::el("style").child(webui::text(std::string(kAppStylesheet))))
          .child(webui::component(PageResources))
          .child(webui::component(toolbar::Toolbar))
          .child(webui::component(notice::NoticeBar))
          .child(webui::el("div")
                     .attr("class", "main-content")
                     .child(webui::component(slidebar::Sidebar))
                     .child(webui::component(page_viewer::PageViewer, page_viewer_props()))
                     .child(webui::component(annot_panel::AnnotationPanel)))
          .child(webui::el("div").attr("class", "status-bar-wrapper").child(webui::component(statusbar::StatusBar)))
          .child(webui::component(common_dialog::CommonDialog));
  return webui::component(AppProvider, AppProviderProps{.children = std::move(layout)});
}

}  // namespace marlinde
