// File: app.h
//
// A mounted app: the root of the component tree, its runtime, the render
// flush and the event bridge.
//
//   webui::App app(loop, [&](const std::string& batch) { page.apply(batch); },
//                  webui::component(root));
//   app.provide_root_context(AppProps{args});          // before the loop runs
//   ...
//   // the page posted an event message:
//   if (auto posted = app.post_event_json(message); !posted) log(posted.error());
//
// How a host drives it: implement `webui::Loop` on the UI loop (posted jobs
// at default priority, idle jobs at idle priority), construct the App with a
// sink that hands each edit batch (edits.h) to the page's applier, and pass
// every message the page posts (events.h) to `post_event_json`. The App
// posts its first flush when constructed; from then on a signal write posts
// one idle flush (if none is waiting), which renders and hands one batch to
// the sink. Nothing of the app runs inside `post_event_json`: each handler
// runs in a loop job of its own, one event at a time, and tasks continue in
// loop jobs of their own.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "webui/internal/diff.h"
#include "webui/events.h"
#include "webui/listeners.h"
#include "webui/loop.h"
#include "webui/node.h"
#include "webui/runtime.h"
#include "webui/scope.h"
#include "webui/task.h"

namespace webui {

class App final : private ScopeHost, private internal::ReconcilerHost, private FlushHandler {
 public:
  using EditSink = std::function<void(const std::string& batch)>;

  // App::App()
  //
  // Mounts `root` at the first flush, which it posts on `loop`. `loop` must
  // outlive the app.
  App(Loop& loop, EditSink sink, Node root);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // Unmounts everything (no edits are sent) and drops every task.
  ~App();

  // App::provide_root_context()
  //
  // A context every component finds when no ancestor provides its type;
  // each lookup gets its own copy.
  template <class T>
  void provide_root_context(T value) {
    root_contexts_[std::type_index(typeid(T))] = std::make_shared<const T>(std::move(value));
  }

  // App::post_event()
  //
  // Runs the listener's handler in a later loop job. A message for a
  // listener that is gone, or of another event type, is dropped.
  void post_event(EventMessage message);

  // App::post_event_json()
  //
  // Parses a message from the page and posts it; a malformed message is an
  // error text and runs nothing.
  std::expected<void, std::string> post_event_json(std::string_view json);

  // App::replay()
  //
  // Hands the sink one batch that builds the whole page as the app last
  // rendered it, for a page that lost what the earlier batches built (its
  // web process was started again). Renders still waiting follow in the
  // next flush, as usual.
  void replay();

  // App::report_applied_batches()
  //
  // From now on the host tells when the page has applied the batches
  // (`batches_applied`); until it does, a batch counts as applied once the
  // sink has taken it. What `view_caught_up` waits for.
  void report_applied_batches() { host_reports_applied_ = true; }

  // App::batches_applied()
  //
  // The page has applied the next `count` batches the sink was handed.
  void batches_applied(std::size_t count);

  Runtime& runtime() const { return *runtime_; }

  // App::spawner()
  //
  // Spawns tasks owned by the app itself (they live until they end).
  Spawner spawner() const { return Spawner(runtime_, kRootScope); }

 private:
  // ScopeHost
  void mark_dirty(Scope& scope) override;
  std::shared_ptr<const void> root_context(std::type_index type) const override;
  // ReconcilerHost
  std::unique_ptr<Scope> create_scope(Scope* parent) override;
  bool take_dirty(Scope& scope) override;
  void scope_ended(Scope& scope) override;
  // FlushHandler
  bool render_dirty() override;
  void commit() override;
  bool view_behind() const override { return applied_ < handed_; }

  void hand(const std::string& batch);

  void dispatch(const EventMessage& message);

  std::shared_ptr<Runtime> runtime_;
  EditSink sink_;
  std::optional<Node> pending_root_;
  ListenerRegistry listeners_;
  std::unordered_map<ScopeId, Scope*> scopes_;
  // Components waiting for a render, shallowest first, so that a parent's
  // render reaches a waiting child before the child would render alone.
  std::set<std::pair<int, ScopeId>> dirty_;
  std::unordered_map<std::type_index, std::shared_ptr<const void>> root_contexts_;
  internal::Reconciler reconciler_;
  // Jobs this app posted hold it weakly through this token.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  // Batches handed to the sink, and of those the page has applied.
  std::uint64_t handed_ = 0;
  std::uint64_t applied_ = 0;
  bool host_reports_applied_ = false;
};

}  // namespace webui
