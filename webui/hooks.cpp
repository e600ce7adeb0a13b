#include "webui/hooks.h"

#include <cstdlib>

#include <cxxabi.h>

namespace webui {

EffectState::EffectState(Runtime& runtime, std::function<void()> run) : Observer(runtime), run_(std::move(run)) {
  wake();
}

void EffectState::wake() {
  if (pending_) return;
  pending_ = true;
  runtime().queue_effect(id());
}

void EffectState::settle() {
  pending_ = false;
  clear_subscriptions();
  ObserverScope current(runtime(), this);
  run_();
}

void use_effect(Scope& cx, std::function<void()> run) {
  bool first = false;
  auto& hook = cx.use_hook<EffectHook>([&] {
    first = true;
    return std::make_unique<EffectHook>(std::make_unique<EffectState>(cx.runtime(), run));
  });
  if (!first) hook.state->set_function(std::move(run));
}

std::string type_name(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace webui
