// File: scope.h
//
// A component instance as its render function sees it: the hook list matched
// by call order, the contexts it provides, and the spawner of its tasks.
//
//   webui::Node counter(webui::Scope& cx) {
//     auto count = webui::use_signal(cx, 0);   // hook 0, the same cell at every render
//     ...
//   }
//
// A scope lives from the component's mount to its unmount. Everything it owns
// (its signals, memos, effects and tasks) ends with it.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "webui/fatal.h"
#include "webui/runtime.h"
#include "webui/task.h"

namespace webui {

class Node;
class Scope;
class ComponentSpecBase;
namespace internal {
struct Mounted;
}  // namespace internal

// HookSlot
//
// Base of the state a hook keeps in its scope between renders.
class HookSlot {
 public:
  HookSlot() = default;
  HookSlot(const HookSlot&) = delete;
  HookSlot& operator=(const HookSlot&) = delete;
  virtual ~HookSlot() = default;
};

// ScopeHost
//
// What a scope needs of the app that mounted it.
class ScopeHost {
 public:
  // Schedules a render of `scope` (a signal it read was written).
  virtual void mark_dirty(Scope& scope) = 0;
  // The root context of `type`, or null.
  virtual std::shared_ptr<const void> root_context(std::type_index type) const = 0;

 protected:
  ~ScopeHost() = default;
};

class Scope {
 public:
  Scope(ScopeHost& host, Runtime& runtime, Scope* parent);
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  // Drops the tasks, then the hooks (last first).
  ~Scope();

  ScopeId id() const { return id_; }
  Scope* parent() const { return parent_; }
  int depth() const { return depth_; }
  Runtime& runtime() const { return runtime_; }

  // Scope::spawner()
  //
  // A copyable handle that spawns tasks owned by this component; handlers
  // and effects capture it.
  Spawner spawner() const;

  // Scope::use_hook()
  //
  // The hook state at the next call position: made by `make()` (returning a
  // `std::unique_ptr<H>`) at the first render, the same object afterwards.
  // A different hook type at a position means hooks were called in a
  // different order, which ends the program.
  template <class H, class Make>
  H& use_hook(Make&& make) {
    if (next_hook_ == hooks_.size()) hooks_.push_back(std::forward<Make>(make)());
    auto* hook = dynamic_cast<H*>(hooks_[next_hook_].get());
    if (hook == nullptr) fatal("hooks called in a different order than at the first render");
    ++next_hook_;
    return *hook;
  }

  // Contexts: a value per type, visible to this scope's descendants.
  void set_context(std::type_index type, std::shared_ptr<const void> value);
  // The nearest value of `type` from this scope up, then the root contexts;
  // null when there is none.
  std::shared_ptr<const void> find_context(std::type_index type) const;

  // Scope::render()
  //
  // Runs the component's render function with the hooks rewound and this
  // component as the current observer.
  Node render(const ComponentSpecBase& spec);

  // The mounted unit this scope renders into (kept by the reconciler).
  internal::Mounted* unit = nullptr;

 private:
  class RenderObserver final : public Observer {
   public:
    explicit RenderObserver(Scope& scope);
    void wake() override;

   private:
    Scope& scope_;
  };

  ScopeHost& host_;
  Runtime& runtime_;
  Scope* parent_;
  ScopeId id_;
  int depth_;
  std::vector<std::unique_ptr<HookSlot>> hooks_;
  std::size_t next_hook_ = 0;
  std::vector<std::pair<std::type_index, std::shared_ptr<const void>>> contexts_;
  RenderObserver observer_;
};

}  // namespace webui
