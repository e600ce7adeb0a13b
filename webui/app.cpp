#include "webui/app.h"

#include <algorithm>

#include <unordered_set>
#include <vector>

#include "webui/internal/edits.h"

using webui::internal::edits_to_json;

namespace webui {

App::App(Loop& loop, EditSink sink, Node root)
    : runtime_(Runtime::make(loop)),
      sink_(std::move(sink)),
      pending_root_(std::move(root)),
      reconciler_(*this, listeners_) {
  runtime_->set_flush_handler(this);
  runtime_->request_flush();
}

App::~App() { runtime_->set_flush_handler(nullptr); }

void App::post_event(EventMessage message) {
  runtime_->loop().post([this, alive = std::weak_ptr<const bool>(alive_), message = std::move(message)] {
    if (alive.lock()) dispatch(message);
  });
}

std::expected<void, std::string> App::post_event_json(std::string_view json) {
  auto message = parse_event_message(json);
  if (!message) return std::unexpected(std::move(message.error()));
  post_event(std::move(*message));
  return {};
}

void App::dispatch(const EventMessage& message) {
  if (auto handler = listeners_.find(message.listener, message.event.type)) (*handler)(message.event);
}

// ---- scopes ---------------------------------------------------------------

void App::mark_dirty(Scope& scope) {
  dirty_.emplace(scope.depth(), scope.id());
  runtime_->request_flush();
}

std::shared_ptr<const void> App::root_context(std::type_index type) const {
  auto it = root_contexts_.find(type);
  return it == root_contexts_.end() ? nullptr : it->second;
}

std::unique_ptr<Scope> App::create_scope(Scope* parent) {
  ScopeHost& host = *this;
  auto scope = std::make_unique<Scope>(host, *runtime_, parent);
  scopes_.emplace(scope->id(), scope.get());
  return scope;
}

bool App::take_dirty(Scope& scope) { return dirty_.erase({scope.depth(), scope.id()}) > 0; }

void App::scope_ended(Scope& scope) {
  dirty_.erase({scope.depth(), scope.id()});
  scopes_.erase(scope.id());
}

// ---- flush ----------------------------------------------------------------

bool App::render_dirty() {
  bool rendered = false;
  if (pending_root_) {
    Node root = std::move(*pending_root_);
    pending_root_.reset();
    reconciler_.mount_root(std::move(root));
    rendered = true;
  }
  // A component that wakes itself again by rendering waits for the next
  // round instead of rendering forever here.
  std::unordered_set<ScopeId> rendered_here;
  std::vector<std::pair<int, ScopeId>> again;
  while (!dirty_.empty()) {
    const auto entry = *dirty_.begin();
    dirty_.erase(dirty_.begin());
    auto it = scopes_.find(entry.second);
    if (it == scopes_.end()) continue;
    if (!rendered_here.insert(entry.second).second) {
      again.push_back(entry);
      continue;
    }
    reconciler_.rerender(*it->second);
    rendered = true;
  }
  dirty_.insert(again.begin(), again.end());
  return rendered;
}

void App::replay() {
  // The batches the page lost will never be applied.
  applied_ = handed_;
  const auto edits = reconciler_.replay_edits();
  if (!edits.empty()) hand(edits_to_json(edits));
  runtime_->check_caught_up();
}

void App::commit() {
  auto edits = reconciler_.take_edits();
  if (!edits.empty()) hand(edits_to_json(edits));
  if (!dirty_.empty()) runtime_->request_flush();
}

void App::hand(const std::string& batch) {
  if (!sink_) return;
  sink_(batch);
  ++handed_;
  if (!host_reports_applied_) applied_ = handed_;
}

void App::batches_applied(std::size_t count) {
  applied_ = std::min(handed_, applied_ + count);
  runtime_->check_caught_up();
}

}  // namespace webui
