// File: runtime.h
//
// The reactive core: observers (components, memos, effects), who is observing
// right now, wake-ups, the render flush and the table of running tasks.
//
//   auto runtime = webui::Runtime::make(loop);
//   runtime->set_flush_handler(&app);   // the renderer
//   // a signal write wakes its observers; the runtime posts one idle flush:
//   //   stale memos recompute, dirty components render, the renderer commits
//   //   its edit batch, then the pending effects run.
//
// One runtime belongs to one mounted app (`webui::App`), which owns it; every
// handle into it (signals, spawners, wakers) holds it weakly, so a handle that
// outlives the app finds it gone instead of dangling.
#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "webui/loop.h"

namespace webui {

using ObserverId = std::uint64_t;
using ScopeId = std::uint64_t;
using TaskId = std::uint64_t;

// The owner of tasks spawned outside any component; it lives as long as the
// runtime.
inline constexpr ScopeId kRootScope = 0;

class CellBase;
class Runtime;

// Observer
//
// Something that runs code reading signals and must run again when one of
// them is written. A run starts with `clear_subscriptions`; every signal read
// while the observer is current (see `ObserverScope`) subscribes it.
class Observer {
 public:
  explicit Observer(Runtime& runtime);
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  virtual ~Observer();

  ObserverId id() const { return id_; }
  Runtime& runtime() const { return runtime_; }

  // Observer::wake()
  //
  // Called when a signal this observer read is written (when the write guard
  // ends). It only records or schedules work; it never runs user code.
  virtual void wake() = 0;

  // Observer::settle()
  //
  // Called by the flush for an observer that queued itself with
  // `Runtime::queue_memo` or `Runtime::queue_effect`.
  virtual void settle() {}

  // Observer::clear_subscriptions()
  //
  // Forgets every signal read in the previous run.
  void clear_subscriptions();

  // Observer::note_subscription()
  //
  // Records that `cell` now holds this observer, so the next run or the
  // destruction can unsubscribe it.
  void note_subscription(std::weak_ptr<CellBase> cell);

 private:
  Runtime& runtime_;
  ObserverId id_;
  std::vector<std::weak_ptr<CellBase>> subscriptions_;
};

// ObserverScope
//
// Makes an observer current for its lifetime: reads inside subscribe it.
// Scopes nest (a memo computed during a render subscribes the memo, not the
// component).
class ObserverScope {
 public:
  ObserverScope(Runtime& runtime, Observer* observer);
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;
  ~ObserverScope();

 private:
  Runtime& runtime_;
};

// FlushHandler
//
// The renderer's side of the flush (implemented by `webui::App`).
class FlushHandler {
 public:
  // FlushHandler::render_dirty()
  //
  // Renders the components woken since the last flush; returns false when
  // there was nothing to render.
  virtual bool render_dirty() = 0;

  // FlushHandler::commit()
  //
  // Hands the edits of this flush to the host as one batch.
  virtual void commit() = 0;

  // FlushHandler::view_behind()
  //
  // Whether the page has yet to apply a batch it was handed.
  virtual bool view_behind() const = 0;

 protected:
  ~FlushHandler() = default;
};

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  // Runtime::make()
  //
  // A runtime that schedules its work on `loop`, which must outlive it.
  static std::shared_ptr<Runtime> make(Loop& loop);

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Destroys the frames of the tasks still suspended.
  ~Runtime();

  Loop& loop() const { return loop_; }

  // Observers.
  ObserverId register_observer(Observer& observer);
  void unregister_observer(ObserverId id);
  Observer* current_observer() const;
  void push_observer(Observer* observer);
  void pop_observer();

  // Runtime::wake()
  //
  // Wakes each observer of `ids` that still exists.
  void wake(const std::vector<ObserverId>& ids);

  // The flush.
  void set_flush_handler(FlushHandler* handler) { flush_handler_ = handler; }
  // Runtime::request_flush()
  //
  // Posts one idle flush unless one is already waiting.
  void request_flush();
  // Runtime::flush()
  //
  // Recomputes stale memos and renders dirty components (a few rounds, so
  // that work one render causes is rendered in the same batch), commits the
  // batch, then runs each pending effect once. Work caused by the effects
  // goes to the next flush.
  void flush();
  void queue_memo(ObserverId id);
  void queue_effect(ObserverId id);

  // Tasks. A task is a suspended coroutine frame owned by a scope (a
  // component instance) or by `kRootScope`; it never runs inside the call
  // that spawned or woke it.
  TaskId adopt_task(std::coroutine_handle<> frame, ScopeId owner);
  // Runtime::schedule_resume()
  //
  // Posts one step of the task; a task that has ended or was dropped is
  // skipped when the step comes.
  void schedule_resume(TaskId id);
  // Runtime::resume_when_caught_up()
  //
  // Posts one step of the task once the page has applied every edit made
  // so far: no flush waits and the page has applied every batch.
  void resume_when_caught_up(TaskId id);
  // Runtime::check_caught_up()
  //
  // Resumes the tasks waiting for the page if it has caught up.
  void check_caught_up();
  // Runtime::drop_tasks_of()
  //
  // Destroys the frames of every task that `owner` holds.
  void drop_tasks_of(ScopeId owner);

  // Scopes alive, so that a task spawned for an unmounted component is
  // dropped instead of running for the life of the app.
  ScopeId new_scope_id();
  void end_scope(ScopeId id);
  bool scope_alive(ScopeId id) const { return id == kRootScope || live_scopes_.contains(id); }

 private:
  explicit Runtime(Loop& loop);
  void resume(TaskId id);
  void settle_queue(std::deque<ObserverId>& queue);

  struct TaskRecord {
    std::coroutine_handle<> frame;
    ScopeId owner = kRootScope;
  };

  Loop& loop_;
  FlushHandler* flush_handler_ = nullptr;
  bool flush_posted_ = false;
  std::vector<TaskId> caught_up_waiters_;
  ObserverId next_observer_ = 1;
  std::unordered_map<ObserverId, Observer*> observers_;
  std::vector<Observer*> observer_stack_;
  std::deque<ObserverId> stale_memos_;
  std::deque<ObserverId> pending_effects_;
  TaskId next_task_ = 1;
  std::unordered_map<TaskId, TaskRecord> tasks_;
  TaskId running_task_ = 0;
  bool drop_running_task_ = false;
  ScopeId next_scope_ = 1;
  std::unordered_set<ScopeId> live_scopes_;
};

}  // namespace webui
