#include "webui/host/testing/x_input.h"

#include <chrono>
#include <cmath>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "webui/host/testing/main_loop.h"

namespace webui::host::testing {

bool XInput::run_xdotool(const std::vector<std::string>& args) {
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>("xdotool"));
  for (const std::string& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                    nullptr, &status, &error);
  if (error != nullptr) g_error_free(error);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

std::string XInput::x_window_id(GtkWidget* toplevel) {
  return std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(toplevel)));
}

std::string XInput::window_id() const {
  GtkWindow* window = window_.gtk_window();
  return window == nullptr ? "0" : x_window_id(GTK_WIDGET(window));
}

void XInput::request_close() {
  GtkWindow* window = window_.gtk_window();
  if (window == nullptr) return;
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gdk_window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, GDK_WINDOW_XID(gdk_window), False, NoEventMask, &event);
  XFlush(display);
}

std::pair<int, int> XInput::screen_point(double x, double y) const {
  GtkWidget* view = GTK_WIDGET(window_.web_view());
  GtkWidget* top = gtk_widget_get_toplevel(view);
  gint view_x = 0;
  gint view_y = 0;
  gtk_widget_translate_coordinates(view, top, 0, 0, &view_x, &view_y);
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(top), &origin_x, &origin_y);
  return {origin_x + view_x + static_cast<int>(std::lround(x)), origin_y + view_y + static_cast<int>(std::lround(y))};
}

void XInput::move_pointer(int x, int y) {
  // xdotool's own wait never ends when the pointer is there already.
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gint now_x = -1;
  gint now_y = -1;
  gdk_device_get_position(pointer, nullptr, &now_x, &now_y);
  if (now_x == x && now_y == y) return;
  run_xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

long XInput::seen(const char* type) {
  const auto count = page_.eval(std::string(R"(
    globalThis.xInputSeen ??= (() => {
      const seen = {mousedown: 0, mouseup: 0, mousemove: 0, keyup: 0, wheel: 0};
      for (const type of Object.keys(seen)) window.addEventListener(type, () => { ++seen[type]; }, true);
      return seen;
    })();
    return xInputSeen[")") + type + "\"];");
  return count ? std::stol(*count) : -1;
}

void XInput::wait_until_seen(const char* type, long count) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (seen(type) < count && std::chrono::steady_clock::now() < deadline) run_for(std::chrono::milliseconds(5));
}

void XInput::click_at(double x, double y, int button, std::string_view modifiers) {
  const auto [screen_x, screen_y] = screen_point(x, y);
  const long pressed = seen("mousedown");
  const long released = seen("mouseup");
  move_pointer(screen_x, screen_y);
  // The pointer's move reaches the page before the press, as a hand's would.
  run_for(std::chrono::milliseconds(20));
  if (!modifiers.empty()) run_xdotool({"keydown", std::string(modifiers)});
  run_xdotool({"click", std::to_string(button)});
  wait_until_seen("mousedown", pressed + 1);
  wait_until_seen("mouseup", released + 1);
  if (!modifiers.empty()) run_xdotool({"keyup", std::string(modifiers)});
}

void XInput::press_at(double x, double y, int button) {
  const auto [screen_x, screen_y] = screen_point(x, y);
  const long pressed = seen("mousedown");
  move_pointer(screen_x, screen_y);
  run_for(std::chrono::milliseconds(20));
  run_xdotool({"mousedown", std::to_string(button)});
  wait_until_seen("mousedown", pressed + 1);
  // What the page does about the press (listening for the drag's moves) is
  // in place before the pointer moves on.
  run_for(std::chrono::milliseconds(30));
}

void XInput::move_to(double x, double y) {
  const auto [screen_x, screen_y] = screen_point(x, y);
  const long moved = seen("mousemove");
  move_pointer(screen_x, screen_y);
  wait_until_seen("mousemove", moved + 1);
  run_for(std::chrono::milliseconds(20));
}

void XInput::release(int button) {
  const long released = seen("mouseup");
  run_xdotool({"mouseup", std::to_string(button)});
  wait_until_seen("mouseup", released + 1);
}

bool XInput::click(std::string_view selector, int button) {
  const auto centre = page_.eval("const element = document.querySelector(" +
                                 nlohmann::json(std::string(selector)).dump() +
                                 ");\n"
                                 "if (element === null) return null;\n"
                                 "const box = element.getBoundingClientRect();\n"
                                 "return [box.left + box.width / 2, box.top + box.height / 2];");
  if (!centre) return false;
  const auto point = nlohmann::json::parse(*centre, nullptr, false);
  if (!point.is_array() || point.size() != 2) return false;
  click_at(point[0].get<double>(), point[1].get<double>(), button);
  return true;
}

void XInput::scroll_at(double x, double y, int wheel_button, int steps) {
  const auto [screen_x, screen_y] = screen_point(x, y);
  const long wheeled = seen("wheel");
  move_pointer(screen_x, screen_y);
  run_for(std::chrono::milliseconds(20));
  run_xdotool({"click", "--repeat", std::to_string(steps), "--delay", "20", std::to_string(wheel_button)});
  // The engine may merge wheel events: wait for the first, then until no
  // more come.
  wait_until_seen("wheel", wheeled + 1);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (long last = -1, now = seen("wheel"); now != last && std::chrono::steady_clock::now() < deadline;
       now = seen("wheel")) {
    last = now;
    run_for(std::chrono::milliseconds(150));
  }
}

void XInput::key(std::string_view keys) {
  const long released = seen("keyup");
  run_xdotool({"windowfocus", "--sync", window_id()});
  run_xdotool({"key", "--clearmodifiers", std::string(keys)});
  wait_until_seen("keyup", released + 1);
}

void XInput::type(std::string_view text) {
  long characters = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // a code point's first byte
  }
  const long released = seen("keyup");
  run_xdotool({"windowfocus", "--sync", window_id()});
  run_xdotool({"type", "--clearmodifiers", "--delay", "30", std::string(text)});
  wait_until_seen("keyup", released + characters);
}

}  // namespace webui::host::testing
