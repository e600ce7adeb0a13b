// File: app.h
//
// The top of the component tree: `AppProvider` creates the shared state and
// provides it to everything below; `App` lays the window out and carries the
// application stylesheet.
//
//   webui::App& app = window.mount(webui::component(marlinde::App));
//   app.provide_root_context(marlinde::AppProps{args});
//   app.provide_root_context(marlinde::state::PlatformHandle(platform));
//
// The components below need the root contexts `AppProps` and
// `state::PlatformHandle`.
#pragma once

#include "marlinde/components/app_props.h"
#include "marlinde/components/page_viewer/page_viewer.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde {

struct AppProviderProps {
  webui::Node children;

  bool operator==(const AppProviderProps&) const = default;
};

// AppProvider()
//
// At its first render creates the four state signals (an empty document,
// `UiState::make()`, tool 0, no gesture) and provides `state::AppState`;
// renders `children` unchanged. Reads no signal, so it renders once.
webui::Node AppProvider(webui::Scope& cx, const AppProviderProps& props);

// App()
//
// Inside `AppProvider`: the "app-container" (whose contextmenu listener
// keeps the web view's own menu shut everywhere, letting the event
// propagate) holding the stylesheet, the toolbar, the "main-content" row
// (sidebar, page viewer, annotation panel), the "status-bar-wrapper" with
// the status bar, and the dialog host.
webui::Node App(webui::Scope& cx);

// page_viewer_props()
//
// The page viewer's props as `App` gives them: two handlers that do
// nothing.
page_viewer::PageViewerProps page_viewer_props();

}  // namespace marlinde
