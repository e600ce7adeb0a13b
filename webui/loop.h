// File: loop.h
//
// The UI loop as the reactive layer sees it: somewhere to post work that runs
// later on the UI thread.
//
//   class GLibLoop : public webui::Loop {
//     void post(Job job) override;       // g_idle_add_full(G_PRIORITY_DEFAULT, ...)
//     void post_idle(Job job) override;  // g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, ...)
//   };
//
// Everything of the layer runs inside jobs of this loop: event handlers, task
// steps and the render flush. The headless test loop
// (`webui::testing::ManualLoop`) and the desktop host's GLib loop both
// implement it; the layer never blocks and never runs a nested loop.
#pragma once

#include <functional>

namespace webui {

class Loop {
 public:
  using Job = std::function<void()>;

  virtual ~Loop() = default;

  // Loop::post()
  //
  // Runs `job` later on the UI thread, after every job posted before it and
  // never inside this call. Used for event handlers and task steps.
  virtual void post(Job job) = 0;

  // Loop::post_idle()
  //
  // Runs `job` later on the UI thread, once no job given to `post` is
  // waiting. Used for the render flush, so that a burst of events and task
  // steps is rendered once.
  virtual void post_idle(Job job) = 0;
};

}  // namespace webui
