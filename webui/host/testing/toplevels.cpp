#include "webui/host/testing/toplevels.h"

#include <gtk/gtk.h>

namespace webui::host::testing {

GtkWindow* shown_toplevel(GType type) {
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_WINDOW(item->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

}  // namespace webui::host::testing
