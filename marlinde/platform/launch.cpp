/*
 * Builds the application window from host options carrying the title and the tests' hooks. It
 * mounts `App` and provides two root contexts: the program arguments, and a desktop platform bound
 * to this window's desktop and the app's spawner.
 */
#include "marlinde/platform/launch.h"

#include <utility>

#include "marlinde/components/app.h"
#include "marlinde/platform/desktop_platform.h"
#include "webui/component.h"

namespace marlinde::platform {

std::unique_ptr<webui::host::Window> open_app_window(webui::Loop& loop, std::vector<std::string> args,
                                                     std::shared_ptr<webui::host::Dialogs> dialogs,
                                                     webui::host::HostObserver* observer) {
  webui::host::WindowOptions options;
  options.title = std::string(kWindowTitle);
  options.dialogs = std::move(dialogs);
  options.observer = observer;
  auto window = std::make_unique<webui::host::Window>(loop, std::move(options));
  webui::App& app = window->mount(webui::component(App));
  app.provide_root_context(AppProps{std::move(args)});
  // The platform can be made only after mounting, because it takes the spawner of the app that
  // `mount` returns.
  app.provide_root_context(
      state::PlatformHandle(std::make_shared<DesktopPlatform>(window->desktop(), app.spawner())));
  return window;
}

}  // namespace marlinde::platform
