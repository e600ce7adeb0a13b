#include "webui/host/testing/page_driver.h"

#include <memory>
#include <optional>

#include <cairo.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "webui/host/gobject_ptr.h"
#include "webui/host/page_assets.h"
#include "webui/host/testing/main_loop.h"

namespace webui::host::testing {

namespace {

GdkDevice* pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }
GdkDevice* keyboard() { return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())); }

GdkModifierType button_mask(unsigned button) {
  switch (button) {
    case 1: return GDK_BUTTON1_MASK;
    case 2: return GDK_BUTTON2_MASK;
    case 3: return GDK_BUTTON3_MASK;
    default: return GdkModifierType(0);
  }
}

}  // namespace

std::expected<std::string, std::string> PageDriver::eval(std::string_view body) {
  WebKitWebView* view = window_.web_view();
  if (view == nullptr) return std::unexpected("the window is closed");
  // Shared with the callback, which may come after a timeout.
  const auto answer = std::make_shared<std::optional<std::expected<std::string, std::string>>>();
  const std::string script(body);
  webkit_web_view_call_async_javascript_function(
      view, script.c_str(), -1, nullptr, page::kScriptWorld, nullptr, nullptr, AsyncCall::callback,
      AsyncCall::make([answer](GObject* source, GAsyncResult* result) {
        GError* raw_error = nullptr;
        const GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
        const GErrorPtr error(raw_error);
        if (error) {
          *answer = std::unexpected(std::string(error->message));
          return;
        }
        if (!value || jsc_value_is_undefined(value.get())) {
          *answer = std::string("null");
          return;
        }
        const GCharPtr json(jsc_value_to_json(value.get(), 0));
        *answer = std::string(json ? json.get() : "null");
      }));
  if (!run_until([&] { return answer->has_value(); })) return std::unexpected("no answer from the page in time");
  return **answer;
}

bool PageDriver::click(std::string_view selector, unsigned button, unsigned modifiers) {
  const std::string body = "const element = document.querySelector(" + nlohmann::json(std::string(selector)).dump() +
                           ");\n"
                           "if (element === null) return null;\n"
                           "const box = element.getBoundingClientRect();\n"
                           "return [box.left + box.width / 2, box.top + box.height / 2];";
  const auto centre = eval(body);
  if (!centre) return false;
  const auto point = nlohmann::json::parse(*centre, nullptr, false);
  if (!point.is_array() || point.size() != 2) return false;
  click_at(point[0].get<double>(), point[1].get<double>(), button, modifiers);
  return true;
}

void PageDriver::send_button(int type, double x, double y, unsigned button, unsigned modifiers) {
  GtkWidget* widget = GTK_WIDGET(window_.web_view());
  if (widget == nullptr || !gtk_widget_get_realized(widget)) return;
  GdkWindow* target = gtk_widget_get_window(widget);
  GdkEvent* event = gdk_event_new(GdkEventType(type));
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(target, &origin_x, &origin_y);
  time_ += 1000;
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = GDK_WINDOW(g_object_ref(target));
    event->motion.time = time_;
    event->motion.x = x;
    event->motion.y = y;
    event->motion.x_root = origin_x + x;
    event->motion.y_root = origin_y + y;
    event->motion.state = modifiers;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(target));
    event->button.time = time_;
    event->button.x = x;
    event->button.y = y;
    event->button.x_root = origin_x + x;
    event->button.y_root = origin_y + y;
    event->button.button = button;
    event->button.state = modifiers | (type == GDK_BUTTON_RELEASE ? button_mask(button) : 0);
  }
  gdk_event_set_device(event, pointer());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void PageDriver::move_to(double x, double y, unsigned modifiers) { send_button(GDK_MOTION_NOTIFY, x, y, 0, modifiers); }

long PageDriver::seen(const char* type) {
  const auto count = eval(std::string(R"(
    globalThis.driverSeen ??= (() => {
      const seen = {mousedown: 0, mouseup: 0, keyup: 0};
      for (const type of Object.keys(seen)) window.addEventListener(type, () => { ++seen[type]; }, true);
      return seen;
    })();
    return driverSeen[")") + type + "\"];");
  return count ? std::stol(*count) : -1;
}

void PageDriver::wait_until_seen(const char* type, long count) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (seen(type) < count && std::chrono::steady_clock::now() < deadline) run_for(std::chrono::milliseconds(5));
}

void PageDriver::press_at(double x, double y, unsigned button, unsigned modifiers) {
  const long pressed = seen("mousedown");
  move_to(x, y, modifiers);
  send_button(GDK_BUTTON_PRESS, x, y, button, modifiers);
  wait_until_seen("mousedown", pressed + 1);
}

void PageDriver::release_at(double x, double y, unsigned button, unsigned modifiers) {
  const long released = seen("mouseup");
  send_button(GDK_BUTTON_RELEASE, x, y, button, modifiers);
  wait_until_seen("mouseup", released + 1);
}

void PageDriver::click_at(double x, double y, unsigned button, unsigned modifiers) {
  // As a hand would, the release waits for the press to arrive: one sent
  // together with a secondary press reaches the page while the engine still
  // counts a context menu as open, and is dropped.
  press_at(x, y, button, modifiers);
  release_at(x, y, button, modifiers);
}

void PageDriver::press_key(unsigned keyval, unsigned modifiers) {
  GtkWidget* widget = GTK_WIDGET(window_.web_view());
  if (widget == nullptr || !gtk_widget_get_realized(widget)) return;
  gtk_widget_grab_focus(widget);
  GdkWindow* target = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  guint16 keycode = 0;
  guint8 group = 0;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    keycode = guint16(keys[0].keycode);
    group = guint8(keys[0].group);
  }
  g_free(keys);
  const long before = seen("keyup");
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    time_ += 10;
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.time = time_;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = keycode;
    event->key.group = group;
    event->key.string = g_strdup("");
    gdk_event_set_device(event, keyboard());
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  wait_until_seen("keyup", before + 1);
}

bool PageDriver::wait_for_frame() {
  const auto drawn = eval(
      "await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));\n"
      "return true;");
  return drawn && *drawn == "true";
}

bool PageDriver::snapshot(const std::string& png_path) {
  WebKitWebView* view = window_.web_view();
  if (view == nullptr) return false;
  const auto written = std::make_shared<std::optional<bool>>();
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, AsyncCall::callback,
      AsyncCall::make([written, png_path](GObject* source, GAsyncResult* result) {
        GError* raw_error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &raw_error);
        const GErrorPtr error(raw_error);
        if (surface == nullptr) {
          *written = false;
          return;
        }
        *written = cairo_surface_write_to_png(surface, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
      }));
  return run_until([&] { return written->has_value(); }) && **written;
}

}  // namespace webui::host::testing
