// File: edits.h
//
// DOM edits: what one render flush changes in the page, sent to the host as
// one JSON batch.
//
//   app = webui::App(loop, [&](const std::string& batch) { host.apply(batch); }, root);
//
// ---------------------------------------------------------------------------
// Edit batch format (the page's applier script is written from this)
// ---------------------------------------------------------------------------
// A batch is a JSON array of edit objects, applied in order, synchronously.
// Nodes are named by numeric ids: the applier keeps a map id -> DOM node.
// Id 0 is the root container of the bootstrap page (the element the app is
// mounted into); every other id is made by a "create" or "text" edit of some
// batch and stays valid until a "remove" edit removes it or an ancestor.
//
//   {"op":"create", "id":N, "tag":"div"}
//       document.createElement(tag); map id -> element (not yet attached).
//   {"op":"text", "id":N, "text":"..."}
//       document.createTextNode(text); map id -> text node.
//   {"op":"set_attr", "id":N, "name":"class", "value":"..."}
//       element.setAttribute(name, value). Boolean attributes come with the
//       value "" and are absent otherwise.
//   {"op":"remove_attr", "id":N, "name":"class"}
//       element.removeAttribute(name).
//   {"op":"set_prop", "id":N, "name":"value"|"checked", "value":"..."|true}
//       a live property: assign element[name] = value only when it differs
//       from the current element[name] (so the caret of a text field does
//       not jump).
//   {"op":"set_text", "id":N, "text":"..."}
//       textNode.data = text.
//   {"op":"inner_html", "id":N, "html":"..."}
//       replaces the element's raw nodes: remove the nodes a previous
//       inner_html edit inserted into this element, parse html (a template
//       element's innerHTML) and insert the resulting nodes before the
//       element's first managed child (or at its end when it has none).
//       The applier remembers these raw nodes per element; they get no ids
//       and are never named by other edits. "" removes them.
//   {"op":"insert", "parent":P, "id":N, "before":B|null}
//       parent.insertBefore(node, before-node), or parent.appendChild(node)
//       when before is null. Moves the node when it is already attached.
//       When an inserted element (or an element inside it) carries the
//       attribute "autofocus" and the parent is in the document, the applier
//       focuses the first such element after the batch.
//   {"op":"remove", "id":N}
//       node.remove(); the node and every node below it that has an id lose
//       their ids (the applier walks the detached subtree and deletes each
//       id it knows), and their listeners go with them.
//   {"op":"listen", "id":N, "event":"click", "listener":L,
//    "prevent":RULE, "stop":RULE[, "skip":RULE]}
//       adds a listener for event on the element, replacing the element's
//       previous listener of that event. When it fires:
//         data = the event's data (events.h lists the fields; elementX/Y are
//                clientX/Y minus the top left inside the border of this
//                listener's element, in viewport pixels);
//         if (matches(prevent, data)) event.preventDefault();
//         if (matches(stop, data)) event.stopPropagation();
//         unless (matches(skip, data)):
//           post {"listener":L, "type":event.type, "data":data} to native code.
//       "skip" is written only when it is not false.
//       RULE is false (never), true (always), or an array of objects, each
//       mapping data field names to values: the rule matches when for some
//       object every field of data equals (===) the object's value, e.g.
//       [{"key":"ContextMenu"}, {"key":"F10","shiftKey":true}].
//       With "window":true the listener is added to the window instead,
//       for as long as the element stays in the page (it goes when the
//       element is removed, like the element's own listeners); elementX/Y
//       are still computed for the element. An element has at most one
//       window listener per event, apart from its own listener.
//   {"op":"unlisten", "id":N, "event":"click"}
//       removes the element's listener of that event ("window":true: its
//       window listener of that event).
//
// Within one batch a new subtree is built bottom-up (created, filled, then
// inserted once), and every id an edit names was created earlier in the
// same or an earlier batch.
// ---------------------------------------------------------------------------
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "webui/events.h"
#include "webui/node.h"

namespace webui::internal {

namespace edit {

struct Create {
  NodeId id;
  std::string tag;
};
struct CreateText {
  NodeId id;
  std::string text;
};
struct SetAttribute {
  NodeId id;
  std::string name;
  std::string value;
};
struct RemoveAttribute {
  NodeId id;
  std::string name;
};
struct SetProperty {
  NodeId id;
  std::string name;
  PropertyValue value;
};
struct SetText {
  NodeId id;
  std::string text;
};
struct SetInnerHtml {
  NodeId id;
  std::string html;
};
// `before` 0 appends.
struct Insert {
  NodeId parent;
  NodeId id;
  NodeId before;
};
struct Remove {
  NodeId id;
};
struct Listen {
  NodeId id;
  std::string event;
  ListenerId listener;
  ListenOptions options;
  bool window = false;
};
struct Unlisten {
  NodeId id;
  std::string event;
  bool window = false;
};

}  // namespace edit

using Edit = std::variant<edit::Create, edit::CreateText, edit::SetAttribute, edit::RemoveAttribute,
                          edit::SetProperty, edit::SetText, edit::SetInnerHtml, edit::Insert, edit::Remove,
                          edit::Listen, edit::Unlisten>;

// edits_to_json()
//
// The batch in the format above. Text that is not valid UTF-8 is written
// with U+FFFD in place of each bad sequence, so the batch is always valid
// JSON.
std::string edits_to_json(const std::vector<Edit>& edits);

}  // namespace webui::internal
