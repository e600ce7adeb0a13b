#include "webui/task.h"

namespace webui {

void Spawner::spawn(Task task) const {
  auto runtime = runtime_.lock();
  if (!runtime || !runtime->scope_alive(owner_)) return;  // `task` destroys the unstarted frame
  auto frame = task.release();
  frame.promise().runtime = runtime;
  frame.promise().id = runtime->adopt_task(frame, owner_);
  runtime->schedule_resume(frame.promise().id);
}

}  // namespace webui
