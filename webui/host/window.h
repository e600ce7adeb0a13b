// File: window.h
//
// The desktop host: one GTK window holding one web view that shows the
// bootstrap page, with a webui app mounted into it.
//
//   int main(int argc, char** argv) {
//     gtk_init(nullptr, nullptr);        // GTK takes no options from the command line
//     webui::host::GLibLoop loop;
//     webui::host::Window window(loop, {.title = "Marlinde"});
//     webui::App& app = window.mount(webui::component(root));
//     app.provide_root_context(window.desktop());
//     app.provide_root_context(AppProps{...});
//     window.show();
//     window.run();                      // returns when the window is closed
//   }
//
// What the window does for the app:
// - Edit batches of the app go to the page's bridge script (bridge.js) from
//   the app's idle flush; batches made before the page has loaded wait for it.
// - Event messages posted by the bridge go to the app (`App::post_event`);
//   one that cannot be read is dropped with a line on standard error
//   ("Dropped a message from the page that cannot be read: " and why).
// - A file input's chooser is answered by `Dialogs::choose_files`; the chosen
//   native paths reach the app in the input's change event (`Event::files`).
//   The page itself only sees an index per chosen file, which the window
//   turns back into the native path: the page cannot name a file the user
//   did not choose, and a path need not be valid text.
// - A request to close the window (its close button) asks the guard the app
//   set through `Desktop::guard_close` first; the app closes the window
//   itself later when the guard kept it open.
// - When the page's web process ends (a crash), the bootstrap page is loaded
//   again and given the whole app as it stands (`App::replay`), with a line
//   on standard error; not after three ends within a minute, since then
//   what the page shows may be what ends it.
// - A print goes to a web view of its own (print_view.h), never this one.
// - Nothing but the bootstrap page loads: every other navigation, new window
//   and response is refused, the page's policy allows no script and no remote
//   resource, script markup is off, and the web view's own context menu never
//   opens. The web content runs in WebKit's sandbox, with an ephemeral
//   session (nothing is stored on disk).
//
// Testing a window (tests only; the product passes neither option): give
// `WindowOptions::dialogs` a `testing::ScriptedDialogs` with queued answers
// and `WindowOptions::observer` a `testing::Recorder`, drive the page with
// `testing::PageDriver` (scripts, real clicks and keys, snapshots), and
// register the test binary with `marlinde_add_window_test` (CMake), which runs
// each test under xvfb-run. window_fixture.h puts these together.
#pragma once

#include <memory>
#include <string>

#include "webui/app.h"
#include "webui/host/desktop.h"
#include "webui/host/dialogs.h"
#include "webui/host/host_observer.h"
#include "webui/loop.h"
#include "webui/node.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace webui::host {

struct WindowOptions {
  std::string title{};
  int width = 1280;  // default size in pixels: a page and its panels side by side
  int height = 860;
  // Answers the file choosers, the save dialog and the printer's step of a
  // print; null: GTK's native dialogs.
  std::shared_ptr<Dialogs> dialogs{};
  // Test hooks; null in the product. Must outlive the window.
  HostObserver* observer = nullptr;
};

class Window {
 public:
  // Window::Window()
  //
  // Creates the window (not yet shown) and starts loading the bootstrap page.
  // GTK must be initialised; `loop` must outlive the window.
  Window(Loop& loop, WindowOptions options);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Unmounts the app (no edits are sent), then destroys the window.
  ~Window();

  // Window::mount()
  //
  // Creates the app with `root`; provide its root contexts before the loop
  // runs. Mounting twice ends the program.
  App& mount(Node root);

  void show();

  // Window::run()
  //
  // Runs the GLib main loop until the window is closed (or `close` is
  // called).
  void run();
  void close();

  // Window::desktop()
  //
  // The handle the app's tasks use for dialogs, over this window's dialogs,
  // and to close the window or guard its closing.
  Desktop desktop() const;

  // The toolkit objects, for tests and for what the host does not wrap.
  // Null once the window has been closed.
  GtkWindow* gtk_window() const;
  WebKitWebView* web_view() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace webui::host
