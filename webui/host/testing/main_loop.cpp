#include "webui/host/testing/main_loop.h"

#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

namespace webui::host::testing {

void init_gtk() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("window tests need a display: run them under xvfb-run\n", stderr);
    std::abort();
  }
}

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Wakes the blocking iteration now and then, so the deadline is seen.
  const guint ticker = g_timeout_add(10, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  bool ok = done();
  while (!ok && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    ok = done();
  }
  g_source_remove(ticker);
  return ok;
}

void run_for(std::chrono::milliseconds duration) {
  run_until([] { return false; }, duration);
}

}  // namespace webui::host::testing
