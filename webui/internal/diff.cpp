/*
 * Turns a tree of Node descriptions into a tree of Mounted units, recording in edits_ the DOM
 * edits that make the page match. mount builds new units and emits create and insert edits; patch
 * takes a unit and a new node of the same type and emits only the differences; reconcile_children
 * matches children by key or position, removes the unmatched ones and places the rest back to
 * front, moving only children outside a longest increasing run of old positions. Each component
 * unit owns a Scope from the host, whose back pointer lets rerender find the unit and its place in
 * the DOM. Listener ids come from the shared registry and are given back when their units are
 * released. replay_edits rebuilds the whole tree's edits from the mounted state.
 */
#include "webui/internal/diff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace webui::internal {

namespace {

// Empty mounts as a fragment with no children, so an empty node and a fragment count as the same
// type and patch into one another.
Node::Kind mounted_kind(Node::Kind kind) { return kind == Node::Kind::Empty ? Node::Kind::Fragment : kind; }

// Keys are not compared here; callers check them separately.
bool same_type(const Mounted& unit, const Node& node) {
  if (unit.kind != mounted_kind(node.kind())) return false;
  switch (unit.kind) {
    case Node::Kind::Element:
      return unit.tag == node.tag();
    case Node::Kind::Component:
      return unit.spec->same_component(*node.spec());
    default:
      return true;
  }
}

// The first DOM node a unit stands for, or 0 when it stands for none.
NodeId first_dom(const Mounted& unit) {
  // Fragments and components have no node of their own (dom 0) and search their children depth
  // first; an empty fragment yields 0.
  if (unit.dom != 0) return unit.dom;
  for (const auto& child : unit.children) {
    if (NodeId id = first_dom(*child)) return id;
  }
  return 0;
}

// The element whose children a unit's DOM nodes are (0: the root container).
NodeId parent_dom_of(const Mounted& unit) {
  // Fragments and components add no DOM level, so the nearest element ancestor holds the unit's
  // nodes.
  for (const Mounted* p = unit.parent; p != nullptr; p = p->parent) {
    if (p->kind == Node::Kind::Element) return p->dom;
  }
  return 0;
}

// The DOM node that follows a unit's DOM nodes among its parent element's
// managed children (0: none, the unit's nodes come last).
NodeId dom_after(const Mounted& unit) {
  // Climbs from the unit, at each level looking among later siblings for one with a DOM node; at
  // an element parent it stops, since nodes beyond it are not siblings of the unit's own.
  for (const Mounted* u = &unit; u->parent != nullptr; u = u->parent) {
    const Mounted& p = *u->parent;
    // The unit is always among its parent's children, so the iterator is valid.
    auto it = std::find_if(p.children.begin(), p.children.end(), [&](const auto& c) { return c.get() == u; });
    for (++it; it < p.children.end(); ++it) {
      if (NodeId id = first_dom(**it)) return id;
    }
    if (p.kind == Node::Kind::Element) return 0;
  }
  return 0;
}

const Attribute* find_attribute(const std::vector<Attribute>& attributes, std::string_view name) {
  auto it = std::find_if(attributes.begin(), attributes.end(), [&](const Attribute& a) { return a.name == name; });
  return it == attributes.end() ? nullptr : &*it;
}

// Marks the new positions whose old positions form a longest increasing run
// (-1: a new child, never part of it). Those children keep their place; the
// others are moved.
std::vector<char> longest_increasing_run(const std::vector<int>& source) {
  // Patience sorting on indices. Example: source [2, -1, 0, 1] gives tails [0], then [2] when 0
  // undercuts 2, then [2, 3] with previous[3] = 2; walking back from 3 marks positions 2 and 3, so
  // old child 2 at position 0 moves and the new child at position 1 is mounted.
  const int n = static_cast<int>(source.size());
  std::vector<int> tails;  // tails[k]: position ending the best run of length k + 1
  std::vector<int> previous(source.size(), -1);
  for (int i = 0; i < n; ++i) {
    if (source[i] < 0) continue;
    auto pos = std::lower_bound(tails.begin(), tails.end(), source[i],
                                [&](int position, int value) { return source[position] < value; });
    if (pos != tails.begin()) previous[i] = *(pos - 1);
    if (pos == tails.end()) {
      tails.push_back(i);
    } else {
      *pos = i;
    }
  }
  std::vector<char> stays(source.size(), 0);
  // With no matched child, tails is empty and nothing is marked.
  for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[k]) stays[k] = 1;
  return stays;
}

}  // namespace

Reconciler::Reconciler(ReconcilerHost& host, ListenerRegistry& listeners) : host_(host), listeners_(listeners) {}

// Releases listeners and scopes without emitting removals; the page is left as it stands.
Reconciler::~Reconciler() {
  if (root_) release(*root_);
}

// ---- replaying ------------------------------------------------------------

namespace {

// The edits of `unit` and everything below it, built as a mount builds them.
void replay_unit(const Mounted& unit, NodeId parent_dom, std::vector<Edit>& edits) {
  switch (unit.kind) {
    case Node::Kind::Text:
      edits.push_back(edit::CreateText{unit.dom, unit.text});
      // Replay builds in document order, so every insert appends (before 0).
      edits.push_back(edit::Insert{parent_dom, unit.dom, 0});
      break;
    case Node::Kind::Element:
      edits.push_back(edit::Create{unit.dom, unit.tag});
      for (const auto& a : unit.attributes) edits.push_back(edit::SetAttribute{unit.dom, a.name, a.value});
      for (const auto& l : unit.listeners) {
        edits.push_back(edit::Listen{unit.dom, l.type, l.id, l.options, l.window});
      }
      if (unit.html) edits.push_back(edit::SetInnerHtml{unit.dom, *unit.html});
      for (const auto& child : unit.children) replay_unit(*child, unit.dom, edits);
      // Properties follow the children here too, matching mount_element.
      for (const auto& p : unit.properties) edits.push_back(edit::SetProperty{unit.dom, p.name, p.value});
      edits.push_back(edit::Insert{parent_dom, unit.dom, 0});
      break;
    default:  // Fragment, Component
      for (const auto& child : unit.children) replay_unit(*child, parent_dom, edits);
      break;
  }
}

}  // namespace

// Reuses the units' existing ids, so replayed edits rebuild the same nodes the page knew.
std::vector<Edit> Reconciler::replay_edits() const {
  std::vector<Edit> edits;
  if (root_) replay_unit(*root_, 0, edits);
  return edits;
}

void Reconciler::mount_root(Node root) {
  root_ = std::make_unique<Mounted>();
  // The root unit holds the mounted tree as its one child, inserted into the container (0) before
  // nothing.
  root_->children.push_back(mount(std::move(root), root_.get(), nullptr, 0, 0));
}

void Reconciler::rerender(Scope& scope) {
  Mounted& unit = *scope.unit;
  // The scope stores no position, so the parent element and the following node are worked out from
  // the tree each time.
  render_component(unit, parent_dom_of(unit), dom_after(unit));
}

// ---- mounting -------------------------------------------------------------

std::unique_ptr<Mounted> Reconciler::mount(Node&& node, Mounted* parent, Scope* owner, NodeId parent_dom,
                                           NodeId before) {
  auto unit = std::make_unique<Mounted>();
  unit->kind = mounted_kind(node.kind_);
  unit->key = std::move(node.key_);
  unit->parent = parent;
  switch (unit->kind) {
    case Node::Kind::Text:
      // Ids come from a counter that only grows.
      unit->dom = next_dom_++;
      unit->text = std::move(node.text_);
      edits_.push_back(edit::CreateText{unit->dom, unit->text});
      edits_.push_back(edit::Insert{parent_dom, unit->dom, before});
      break;
    case Node::Kind::Element:
      mount_element(*unit, std::move(node), owner);
      edits_.push_back(edit::Insert{parent_dom, unit->dom, before});
      break;
    case Node::Kind::Component: {
      unit->spec = std::move(node.spec_);
      // The owner is the enclosing component's scope (null at the root); the unit pointer set next
      // is what rerender follows.
      unit->scope = host_.create_scope(owner);
      unit->scope->unit = unit.get();
      Node output = unit->scope->render(*unit->spec);
      // The output is mounted with this component's scope as owner, so its components become
      // children of it.
      unit->children.push_back(mount(std::move(output), unit.get(), unit->scope.get(), parent_dom, before));
      break;
    }
    default:  // Fragment
      // Every child is inserted before the same node, in order, so they end up in order.
      for (auto& child : node.children_) {
        unit->children.push_back(mount(std::move(child), unit.get(), owner, parent_dom, before));
      }
      break;
  }
  return unit;
}

void Reconciler::mount_element(Mounted& unit, Node&& node, Scope* owner) {
  unit.dom = next_dom_++;
  unit.tag = std::move(node.tag_);
  edits_.push_back(edit::Create{unit.dom, unit.tag});
  for (const auto& a : node.attributes_) edits_.push_back(edit::SetAttribute{unit.dom, a.name, a.value});
  unit.attributes = std::move(node.attributes_);
  for (auto& spec : node.listeners_) {
    // The registry gives the handler an id; the page's listener carries only that id.
    const ListenerId id = listeners_.add(spec.type, std::move(spec.handler));
    edits_.push_back(edit::Listen{unit.dom, spec.type, id, spec.options, spec.window});
    unit.listeners.push_back(MountedListener{std::move(spec.type), id, std::move(spec.options), spec.window});
  }
  if (node.html_) edits_.push_back(edit::SetInnerHtml{unit.dom, *node.html_});
  unit.html = std::move(node.html_);
  // Children are built into the detached element, which is inserted once.
  for (auto& child : node.children_) unit.children.push_back(mount(std::move(child), &unit, owner, unit.dom, 0));
  // Live properties come last: a select's value names one of its options,
  // which must exist by then or the browser falls back to the first.
  set_properties(unit, std::move(node.properties_));
}

// ---- patching -------------------------------------------------------------

void Reconciler::patch(Mounted& unit, Node&& node, Scope* owner, NodeId parent_dom, NodeId before) {
  switch (unit.kind) {
    case Node::Kind::Text:
      if (unit.text != node.text_) {
        unit.text = std::move(node.text_);
        edits_.push_back(edit::SetText{unit.dom, unit.text});
      }
      break;
    case Node::Kind::Element:
      patch_element(unit, std::move(node), owner);
      break;
    case Node::Kind::Component: {
      // take_dirty runs whether or not the props changed, so a pending flag is consumed even when
      // the new props alone cause the render.
      const bool new_props = !unit.spec->same_props(*node.spec_);
      const bool waiting = host_.take_dirty(*unit.scope);
      if (new_props) unit.spec = std::move(node.spec_);
      if (new_props || waiting) render_component(unit, parent_dom, before);
      break;
    }
    default:  // Fragment
      reconcile_children(unit, std::move(node.children_), owner, parent_dom, before);
      break;
  }
}

void Reconciler::patch_element(Mounted& unit, Node&& node, Scope* owner) {
  for (const auto& a : node.attributes_) {
    const Attribute* old = find_attribute(unit.attributes, a.name);
    // Only new or changed attributes are set; attributes absent from the new node are removed
    // below.
    if (old == nullptr || old->value != a.value) edits_.push_back(edit::SetAttribute{unit.dom, a.name, a.value});
  }
  for (const auto& a : unit.attributes) {
    if (find_attribute(node.attributes_, a.name) == nullptr) edits_.push_back(edit::RemoveAttribute{unit.dom, a.name});
  }
  unit.attributes = std::move(node.attributes_);

  patch_listeners(unit, std::move(node.listeners_));

  if (node.html_ != unit.html) {
    // Removing the inner HTML is sent as setting it to an empty string.
    edits_.push_back(edit::SetInnerHtml{unit.dom, node.html_.value_or(std::string())});
    unit.html = std::move(node.html_);
  }

  reconcile_children(unit, std::move(node.children_), owner, unit.dom, 0);
  // The user may have changed a live property in the page since the last
  // render, so it is set again whenever its component renders, after the
  // children (a select's new options) are in place.
  set_properties(unit, std::move(node.properties_));
}

void Reconciler::set_properties(Mounted& unit, std::vector<Property>&& properties) {
  // Every property is sent again on every patch, changed or not, unlike attributes.
  for (const auto& p : properties) edits_.push_back(edit::SetProperty{unit.dom, p.name, p.value});
  unit.properties = std::move(properties);
}

void Reconciler::patch_listeners(Mounted& unit, std::vector<ListenerSpec>&& specs) {
  std::vector<MountedListener> kept;
  std::vector<char> used(unit.listeners.size(), 0);
  for (auto& spec : specs) {
    // A listener is matched by event type and window flag; the first match wins.
    auto old = std::find_if(unit.listeners.begin(), unit.listeners.end(), [&](const MountedListener& l) {
      return l.type == spec.type && l.window == spec.window;
    });
    if (old != unit.listeners.end()) {
      used[old - unit.listeners.begin()] = 1;
      // The id is kept and only the handler swapped, so the page's listener stays as it is unless
      // its options change.
      listeners_.update(old->id, std::move(spec.handler));
      if (old->options != spec.options) {
        edits_.push_back(edit::Listen{unit.dom, spec.type, old->id, spec.options, spec.window});
      }
      kept.push_back(MountedListener{std::move(spec.type), old->id, std::move(spec.options), spec.window});
    } else {
      const ListenerId id = listeners_.add(spec.type, std::move(spec.handler));
      edits_.push_back(edit::Listen{unit.dom, spec.type, id, spec.options, spec.window});
      kept.push_back(MountedListener{std::move(spec.type), id, std::move(spec.options), spec.window});
    }
  }
  for (std::size_t i = 0; i < unit.listeners.size(); ++i) {
    if (used[i]) continue;
    // Old listeners with no match are dropped from the registry and unlistened in the page.
    listeners_.remove(unit.listeners[i].id);
    edits_.push_back(edit::Unlisten{unit.dom, unit.listeners[i].type, unit.listeners[i].window});
  }
  unit.listeners = std::move(kept);
}

void Reconciler::patch_or_replace(std::unique_ptr<Mounted>& slot, Node&& node, Scope* owner, NodeId parent_dom,
                                  NodeId before) {
  // Patching needs the same type and the same key; otherwise the unit is replaced.
  if (same_type(*slot, node) && slot->key == node.key()) {
    patch(*slot, std::move(node), owner, parent_dom, before);
    return;
  }
  const NodeId first = first_dom(*slot);
  // The fresh unit goes in before the old unit's first node, or before `before` when the old unit
  // has none, so it lands in the old unit's place.
  auto fresh = mount(std::move(node), slot->parent, owner, parent_dom, first != 0 ? first : before);
  // The new unit is mounted before the old is removed, so the old node still exists as the
  // insertion point; exchange returns the old unit for removal.
  remove(std::exchange(slot, std::move(fresh)));
}

void Reconciler::render_component(Mounted& unit, NodeId parent_dom, NodeId before) {
  // A component unit always has exactly one child, its rendered output, which is patched or
  // replaced.
  host_.take_dirty(*unit.scope);
  Node output = unit.scope->render(*unit.spec);
  patch_or_replace(unit.children.front(), std::move(output), unit.scope.get(), parent_dom, before);
}

void Reconciler::reconcile_children(Mounted& parent, std::vector<Node>&& nodes, Scope* owner, NodeId parent_dom,
                                    NodeId end_anchor) {
  auto& old = parent.children;
  const std::size_t n = nodes.size();
  const std::size_t m = old.size();

  // Match: by key where the new child has one, else by position.
  std::unordered_map<std::string_view, std::size_t> keyed;
  for (std::size_t j = 0; j < m; ++j) {
    if (old[j]->key) keyed.emplace(*old[j]->key, j);
  }
  std::vector<int> source(n, -1);
  std::vector<char> used(m, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Node& node = nodes[i];
    std::size_t j = m;
    if (node.key()) {
      if (auto it = keyed.find(*node.key()); it != keyed.end()) j = it->second;
    } else if (i < m && !old[i]->key) {
      j = i;
    }
    // An old child claims at most one new child; a type mismatch leaves -1, so a fresh unit is
    // mounted and the old one removed.
    if (j < m && !used[j] && same_type(*old[j], node)) {
      source[i] = static_cast<int>(j);
      used[j] = 1;
    }
  }

  for (std::size_t j = 0; j < m; ++j) {
    // Unmatched old children are removed before placing, so only kept nodes serve as anchors.
    if (!used[j]) remove(std::move(old[j]));
  }

  // Place from the last child backwards, so that every child's successor is
  // already where it belongs and serves as its insertion point.
  const std::vector<char> stays = longest_increasing_run(source);
  std::vector<std::unique_ptr<Mounted>> placed(n);
  NodeId anchor = end_anchor;
  // Runs i from n - 1 down to 0, and not at all when n is 0.
  for (std::size_t i = n; i-- > 0;) {
    std::unique_ptr<Mounted> unit;
    if (source[i] >= 0) {
      unit = std::move(old[source[i]]);
      // A child in the run is already in order relative to the others and is left in place; any
      // other is moved before the anchor, then patched with the same anchor.
      if (!stays[i]) move_unit(*unit, parent_dom, anchor);
      patch(*unit, std::move(nodes[i]), owner, parent_dom, anchor);
    } else {
      unit = mount(std::move(nodes[i]), &parent, owner, parent_dom, anchor);
    }
    // A child with no DOM node, such as an empty fragment, leaves the anchor where it was.
    if (NodeId first = first_dom(*unit)) anchor = first;
    placed[i] = std::move(unit);
  }
  parent.children = std::move(placed);
}

// ---- moving and removing --------------------------------------------------

void Reconciler::move_unit(const Mounted& unit, NodeId parent_dom, NodeId before) {
  if (unit.dom != 0) {
    // Inserting a node that already exists moves it, so moving is the same edit as inserting.
    edits_.push_back(edit::Insert{parent_dom, unit.dom, before});
    return;
  }
  for (const auto& child : unit.children) move_unit(*child, parent_dom, before);
}

void Reconciler::emit_removals(const Mounted& unit) {
  if (unit.dom != 0) {
    // Removing a node removes its subtree, so only the outermost DOM nodes get a removal.
    edits_.push_back(edit::Remove{unit.dom});
    return;
  }
  for (const auto& child : unit.children) emit_removals(*child);
}

void Reconciler::remove(std::unique_ptr<Mounted> unit) {
  emit_removals(*unit);
  release(*unit);
}

void Reconciler::release(Mounted& unit) {
  // Children first: an instance outlives the instances it rendered.
  for (auto& child : unit.children) release(*child);
  unit.children.clear();
  // Listener ids go back to the registry without Unlisten edits.
  for (const auto& l : unit.listeners) listeners_.remove(l.id);
  unit.listeners.clear();
  if (unit.scope) {
    // The host is told the scope ended only after every scope below it.
    host_.scope_ended(*unit.scope);
    unit.scope.reset();
  }
}

}  // namespace webui::internal
