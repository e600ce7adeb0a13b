// File: glib_loop.h
//
// The reactive layer's UI loop (webui/loop.h) on GLib's default main context.
//
//   gtk_init(nullptr, nullptr);
//   webui::host::GLibLoop loop;
//   webui::host::Window window(loop, {.title = "Marlinde"});
//
// `post` adds an idle source at G_PRIORITY_DEFAULT, so event handlers and
// task steps run among the toolkit's own events in the order posted;
// `post_idle` adds one at G_PRIORITY_DEFAULT_IDLE, below input, redraws and
// the web view's replies, so a burst of work is rendered once.
#pragma once

#include <unordered_set>

#include <glib.h>

#include "webui/loop.h"

namespace webui::host {

class GLibLoop final : public Loop {
 public:
  GLibLoop() = default;
  GLibLoop(const GLibLoop&) = delete;
  GLibLoop& operator=(const GLibLoop&) = delete;
  // Drops the jobs that have not run.
  ~GLibLoop() override;

  void post(Job job) override { add(G_PRIORITY_DEFAULT, std::move(job)); }
  void post_idle(Job job) override { add(G_PRIORITY_DEFAULT_IDLE, std::move(job)); }

 private:
  struct Pending;
  void add(int priority, Job job);

  std::unordered_set<guint> sources_;
};

}  // namespace webui::host
