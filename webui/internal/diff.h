// File: diff.h
//
// The reconciler: keeps the mounted tree (what the page holds, with the
// component instances) and turns each new render into DOM edits.
//
//   Reconciler reconciler(host, listeners);
//   reconciler.mount_root(component(app));      // edits that build the page
//   reconciler.rerender(scope);                 // edits for one component
//   host.send(edits_to_json(reconciler.take_edits()));
//
// Children are matched by key where the new child has one (same key and same
// type keep the mounted child and its state), otherwise by position (an
// unkeyed old child of the same type at the same index). Unmatched old
// children are removed, unmatched new ones mounted. Kept children that
// changed order are moved with the fewest moves: those on a longest run of
// increasing old positions stay, the others are inserted before their new
// successor. An element is patched in place (attributes, live properties,
// listeners, inner HTML, children); a component is rendered again only when
// its props differ or it is waiting for a render.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "webui/component.h"
#include "webui/internal/edits.h"
#include "webui/listeners.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace webui::internal {

struct MountedListener {
  std::string type;
  ListenerId id;
  ListenOptions options;
  bool window = false;
};

// Mounted
//
// One node as it stands in the page. Elements and texts own a DOM node id;
// fragments and components stand for the DOM nodes of their children.
struct Mounted {
  Node::Kind kind = Node::Kind::Fragment;  // Empty is mounted as an empty Fragment
  std::optional<std::string> key;
  Mounted* parent = nullptr;
  NodeId dom = 0;
  std::string tag;
  std::string text;
  std::vector<Attribute> attributes;
  std::vector<Property> properties;
  std::vector<MountedListener> listeners;
  std::optional<std::string> html;
  std::shared_ptr<const ComponentSpecBase> spec;
  std::unique_ptr<Scope> scope;
  std::vector<std::unique_ptr<Mounted>> children;
};

// ReconcilerHost
//
// What the reconciler needs of the app: component instances and their render
// queue.
class ReconcilerHost {
 public:
  virtual std::unique_ptr<Scope> create_scope(Scope* parent) = 0;
  // Whether `scope` was waiting for a render; it no longer is.
  virtual bool take_dirty(Scope& scope) = 0;
  // `scope` is about to be destroyed.
  virtual void scope_ended(Scope& scope) = 0;

 protected:
  ~ReconcilerHost() = default;
};

class Reconciler {
 public:
  Reconciler(ReconcilerHost& host, ListenerRegistry& listeners);
  Reconciler(const Reconciler&) = delete;
  Reconciler& operator=(const Reconciler&) = delete;
  // Destroys the mounted tree (instances bottom-up) without emitting edits.
  ~Reconciler();

  // Reconciler::mount_root()
  //
  // Mounts `root` into the root container (id 0).
  void mount_root(Node root);

  // Reconciler::rerender()
  //
  // Renders the component of `scope` again and patches its output in place.
  void rerender(Scope& scope);

  // Reconciler::take_edits()
  //
  // The edits made since the last call.
  std::vector<Edit> take_edits() { return std::exchange(edits_, {}); }

  // Reconciler::replay_edits()
  //
  // Edits that build the mounted tree as it stands into an empty root
  // container, with the same node and listener ids: for a page that lost
  // what the earlier batches built. Changes nothing.
  std::vector<Edit> replay_edits() const;

 private:
  std::unique_ptr<Mounted> mount(Node&& node, Mounted* parent, Scope* owner, NodeId parent_dom, NodeId before);
  void mount_element(Mounted& unit, Node&& node, Scope* owner);
  void patch(Mounted& unit, Node&& node, Scope* owner, NodeId parent_dom, NodeId before);
  void patch_element(Mounted& unit, Node&& node, Scope* owner);
  void patch_listeners(Mounted& unit, std::vector<ListenerSpec>&& specs);
  void set_properties(Mounted& unit, std::vector<Property>&& properties);
  void patch_or_replace(std::unique_ptr<Mounted>& slot, Node&& node, Scope* owner, NodeId parent_dom,
                        NodeId before);
  void render_component(Mounted& unit, NodeId parent_dom, NodeId before);
  void reconcile_children(Mounted& parent, std::vector<Node>&& nodes, Scope* owner, NodeId parent_dom,
                          NodeId end_anchor);
  void move_unit(const Mounted& unit, NodeId parent_dom, NodeId before);
  void remove(std::unique_ptr<Mounted> unit);
  void release(Mounted& unit);
  void emit_removals(const Mounted& unit);

  ReconcilerHost& host_;
  ListenerRegistry& listeners_;
  std::unique_ptr<Mounted> root_;
  NodeId next_dom_ = 1;
  std::vector<Edit> edits_;
};

}  // namespace webui::internal
