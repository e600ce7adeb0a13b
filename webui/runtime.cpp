#include "webui/runtime.h"

#include <algorithm>

#include "webui/fatal.h"
#include "webui/signal.h"

namespace webui {

namespace {

// Rounds of memo refresh and rendering inside one flush. A component that
// writes a signal it reads while rendering would otherwise render forever;
// past this, the remaining work goes to the next flush and the loop stays
// responsive.
constexpr int kRenderRoundsPerFlush = 32;

}  // namespace

// ---- Observer -------------------------------------------------------------

Observer::Observer(Runtime& runtime) : runtime_(runtime), id_(runtime.register_observer(*this)) {}

Observer::~Observer() {
  clear_subscriptions();
  runtime_.unregister_observer(id_);
}

void Observer::clear_subscriptions() {
  for (const auto& weak : subscriptions_) {
    if (auto cell = weak.lock()) cell->unsubscribe(id_);
  }
  subscriptions_.clear();
}

void Observer::note_subscription(std::weak_ptr<CellBase> cell) { subscriptions_.push_back(std::move(cell)); }

ObserverScope::ObserverScope(Runtime& runtime, Observer* observer) : runtime_(runtime) {
  runtime_.push_observer(observer);
}

ObserverScope::~ObserverScope() { runtime_.pop_observer(); }

// ---- Runtime: observers ---------------------------------------------------

Runtime::Runtime(Loop& loop) : loop_(loop) {}

std::shared_ptr<Runtime> Runtime::make(Loop& loop) { return std::shared_ptr<Runtime>(new Runtime(loop)); }

Runtime::~Runtime() {
  for (auto& [id, task] : tasks_) task.frame.destroy();
}

ObserverId Runtime::register_observer(Observer& observer) {
  const ObserverId id = next_observer_++;
  observers_.emplace(id, &observer);
  return id;
}

void Runtime::unregister_observer(ObserverId id) { observers_.erase(id); }

Observer* Runtime::current_observer() const {
  return observer_stack_.empty() ? nullptr : observer_stack_.back();
}

void Runtime::push_observer(Observer* observer) { observer_stack_.push_back(observer); }

void Runtime::pop_observer() { observer_stack_.pop_back(); }

void Runtime::wake(const std::vector<ObserverId>& ids) {
  for (ObserverId id : ids) {
    if (auto it = observers_.find(id); it != observers_.end()) it->second->wake();
  }
}

// ---- Runtime: flush -------------------------------------------------------

void Runtime::request_flush() {
  if (flush_posted_) return;
  flush_posted_ = true;
  loop_.post_idle([weak = weak_from_this()] {
    if (auto runtime = weak.lock()) runtime->flush();
  });
}

void Runtime::queue_memo(ObserverId id) {
  stale_memos_.push_back(id);
  request_flush();
}

void Runtime::queue_effect(ObserverId id) {
  pending_effects_.push_back(id);
  request_flush();
}

void Runtime::settle_queue(std::deque<ObserverId>& queue) {
  // Settling may queue more (a memo read by a memo); those run in this pass.
  while (!queue.empty()) {
    const ObserverId id = queue.front();
    queue.pop_front();
    if (auto it = observers_.find(id); it != observers_.end()) it->second->settle();
  }
}

void Runtime::flush() {
  flush_posted_ = false;
  for (int round = 0; round < kRenderRoundsPerFlush; ++round) {
    settle_queue(stale_memos_);
    if (flush_handler_ == nullptr || !flush_handler_->render_dirty()) break;
  }
  if (flush_handler_ != nullptr) flush_handler_->commit();

  // Each effect pending now runs once; an effect woken while these run
  // (also by its own write) waits for the next flush.
  std::deque<ObserverId> effects;
  effects.swap(pending_effects_);
  settle_queue(effects);
  check_caught_up();
}

void Runtime::resume_when_caught_up(TaskId id) {
  caught_up_waiters_.push_back(id);
  // Idle, so that the flush of what the task wrote comes first.
  loop_.post_idle([weak = weak_from_this()] {
    if (auto runtime = weak.lock()) runtime->check_caught_up();
  });
}

void Runtime::check_caught_up() {
  if (caught_up_waiters_.empty() || flush_posted_) return;
  if (flush_handler_ != nullptr && flush_handler_->view_behind()) return;
  std::vector<TaskId> waiters;
  waiters.swap(caught_up_waiters_);
  for (const TaskId id : waiters) schedule_resume(id);
}

// ---- Runtime: tasks -------------------------------------------------------

TaskId Runtime::adopt_task(std::coroutine_handle<> frame, ScopeId owner) {
  const TaskId id = next_task_++;
  tasks_.emplace(id, TaskRecord{frame, owner});
  return id;
}

void Runtime::schedule_resume(TaskId id) {
  loop_.post([weak = weak_from_this(), id] {
    if (auto runtime = weak.lock()) runtime->resume(id);
  });
}

void Runtime::resume(TaskId id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  if (running_task_ != 0) fatal("a task resumed inside another task");
  const std::coroutine_handle<> frame = it->second.frame;
  running_task_ = id;
  frame.resume();
  running_task_ = 0;
  // The step may have spawned tasks (rehashing the table) or asked to drop
  // this one; look it up again.
  if (frame.done() || drop_running_task_) {
    drop_running_task_ = false;
    tasks_.erase(id);
    frame.destroy();
  }
}

void Runtime::drop_tasks_of(ScopeId owner) {
  std::vector<std::coroutine_handle<>> frames;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->second.owner != owner) {
      ++it;
    } else if (it->first == running_task_) {
      // Destroying a running frame is undefined; it goes when its step ends.
      drop_running_task_ = true;
      ++it;
    } else {
      frames.push_back(it->second.frame);
      it = tasks_.erase(it);
    }
  }
  for (auto frame : frames) frame.destroy();
}

// ---- Runtime: scopes ------------------------------------------------------

ScopeId Runtime::new_scope_id() {
  const ScopeId id = next_scope_++;
  live_scopes_.insert(id);
  return id;
}

void Runtime::end_scope(ScopeId id) {
  live_scopes_.erase(id);
  drop_tasks_of(id);
}

// ---- CellBase -------------------------------------------------------------

CellBase::~CellBase() = default;

void CellBase::track() {
  Observer* observer = runtime_.current_observer();
  if (observer == nullptr) return;
  if (std::find(subscribers_.begin(), subscribers_.end(), observer->id()) != subscribers_.end()) return;
  subscribers_.push_back(observer->id());
  observer->note_subscription(weak_from_this());
}

void CellBase::begin_read() {
  if (writing_) fatal("signal read while its write guard is held");
  ++readers_;
}

void CellBase::begin_write() {
  if (writing_) fatal("signal written while its write guard is held");
  if (readers_ > 0) fatal("signal written while a read guard is held");
  writing_ = true;
}

void CellBase::end_write() {
  writing_ = false;
  // A copy: waking never runs user code, but an observer may unsubscribe.
  const std::vector<ObserverId> subscribers = subscribers_;
  runtime_.wake(subscribers);
}

void CellBase::unsubscribe(ObserverId id) { std::erase(subscribers_, id); }

}  // namespace webui
