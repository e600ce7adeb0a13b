#include "webui/host/testing/x_input.h"

#include <cmath>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace webui::host::testing {

namespace {

// Runs xdotool with `args`, waiting for it; true when it succeeded.
bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH), nullptr, nullptr,
                                nullptr, nullptr, &status, &error);
  if (error != nullptr) g_error_free(error);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

bool XInput::focus() {
  GtkWindow* toplevel = window_.gtk_window();
  if (toplevel == nullptr || !gtk_widget_get_realized(GTK_WIDGET(toplevel))) return false;
  if (!gtk_widget_has_focus(GTK_WIDGET(window_.web_view()))) gtk_widget_grab_focus(GTK_WIDGET(window_.web_view()));
  if (gtk_window_has_toplevel_focus(toplevel)) return true;
  const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(toplevel)));
  return xdotool({"windowfocus", "--sync", std::to_string(xid)});
}

bool XInput::click_at(double x, double y, int button) {
  GtkWidget* view = GTK_WIDGET(window_.web_view());
  GtkWindow* toplevel = window_.gtk_window();
  if (view == nullptr || toplevel == nullptr || !focus()) return false;
  gint in_window_x = 0;
  gint in_window_y = 0;
  if (!gtk_widget_translate_coordinates(view, GTK_WIDGET(toplevel), static_cast<gint>(std::lround(x)),
                                        static_cast<gint>(std::lround(y)), &in_window_x, &in_window_y)) {
    return false;
  }
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(toplevel)), &origin_x, &origin_y);
  return xdotool({"mousemove", "--sync", std::to_string(origin_x + in_window_x),
                  std::to_string(origin_y + in_window_y), "click", std::to_string(button)});
}

bool XInput::type(std::string_view text) {
  return focus() && xdotool({"type", "--delay", "30", std::string(text)});
}

bool XInput::key(std::string_view combination) { return focus() && xdotool({"key", std::string(combination)}); }

}  // namespace webui::host::testing
