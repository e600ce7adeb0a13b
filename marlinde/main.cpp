// Marlinde: opens the window, and the package named by the first argument
// if there is one. The program takes no option and reads no environment
// variable of its own; GTK is given none of the arguments either.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "marlinde/platform/launch.h"
#include "webui/host/glib_loop.h"

int main(int argc, char** argv) {
  gtk_init(nullptr, nullptr);
  webui::host::GLibLoop loop;
  auto window = marlinde::platform::open_app_window(loop, std::vector<std::string>(argv, argv + argc));
  window->show();
  window->run();
  return 0;
}
