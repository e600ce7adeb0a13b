// File: platform/launch.h
//
// The application's window: the app mounted in a host window titled
// "Marlinde", with its root contexts. `main` shows it and runs it; the
// end-to-end tests open it the same way, with scripted dialogs and a
// recorder.
//
//   gtk_init(nullptr, nullptr);
//   webui::host::GLibLoop loop;
//   auto window = marlinde::platform::open_app_window(loop, {argv, argv + argc});
//   window->show();
//   window->run();
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "webui/host/dialogs.h"
#include "webui/host/host_observer.h"
#include "webui/host/window.h"
#include "webui/loop.h"

namespace marlinde::platform {

inline constexpr std::string_view kWindowTitle = "Marlinde";

// open_app_window()
//
// Creates the window (not yet shown; size and position are the host's
// defaults, no menu bar) and mounts `App` with `AppProps{args}` and the
// desktop platform as root contexts. `dialogs` and `observer` are the
// tests' hooks; the product passes neither (null: GTK's native dialogs).
std::unique_ptr<webui::host::Window> open_app_window(webui::Loop& loop, std::vector<std::string> args,
                                                     std::shared_ptr<webui::host::Dialogs> dialogs = nullptr,
                                                     webui::host::HostObserver* observer = nullptr);

}  // namespace marlinde::platform
