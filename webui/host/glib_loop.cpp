#include "webui/host/glib_loop.h"

#include <utility>

namespace webui::host {

struct GLibLoop::Pending {
  GLibLoop* loop;
  Job job;
  guint source = 0;

  static gboolean run(gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    pending->loop->sources_.erase(pending->source);
    pending->job();
    return G_SOURCE_REMOVE;
  }
  static void destroy(gpointer data) { delete static_cast<Pending*>(data); }
};

void GLibLoop::add(int priority, Job job) {
  auto* pending = new Pending{this, std::move(job)};
  pending->source = g_idle_add_full(priority, &Pending::run, pending, &Pending::destroy);
  sources_.insert(pending->source);
}

GLibLoop::~GLibLoop() {
  for (const guint source : std::exchange(sources_, {})) g_source_remove(source);
}

}  // namespace webui::host
