#include "webui/scope.h"

#include "webui/component.h"
#include "webui/node.h"

namespace webui {

Scope::RenderObserver::RenderObserver(Scope& scope) : Observer(scope.runtime_), scope_(scope) {}

void Scope::RenderObserver::wake() { scope_.host_.mark_dirty(scope_); }

Scope::Scope(ScopeHost& host, Runtime& runtime, Scope* parent)
    : host_(host),
      runtime_(runtime),
      parent_(parent),
      id_(runtime.new_scope_id()),
      depth_(parent != nullptr ? parent->depth_ + 1 : 0),
      observer_(*this) {}

Scope::~Scope() {
  // Tasks first: they use the state the hooks hold.
  runtime_.end_scope(id_);
  // Later hooks may hold handles into earlier ones; drop them last first.
  while (!hooks_.empty()) hooks_.pop_back();
}

Spawner Scope::spawner() const { return Spawner(runtime_.weak_from_this(), id_); }

void Scope::set_context(std::type_index type, std::shared_ptr<const void> value) {
  for (auto& [key, held] : contexts_) {
    if (key == type) {
      held = std::move(value);
      return;
    }
  }
  contexts_.emplace_back(type, std::move(value));
}

std::shared_ptr<const void> Scope::find_context(std::type_index type) const {
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    for (const auto& [key, held] : scope->contexts_) {
      if (key == type) return held;
    }
  }
  return host_.root_context(type);
}

Node Scope::render(const ComponentSpecBase& spec) {
  next_hook_ = 0;
  observer_.clear_subscriptions();
  ObserverScope current(runtime_, &observer_);
  return spec.render(*this);
}

}  // namespace webui
