// File: events.h
//
// Events as native handlers receive them, and the rules that decide
// `preventDefault`, `stopPropagation` and whether the event is posted at all
// in the page.
//
//   el("div").on("contextmenu", open_menu,
//                {.prevent_default = webui::EventRule::always()});
//   el("div").on("keydown", on_key,
//                {.prevent_default = webui::EventRule::when({{"key", "ContextMenu"}})
//                                        .or_when({{"key", "F10"}, {"shiftKey", true}})});
//
// A native handler runs in a later loop job, after the browser has finished
// dispatching the event, so it cannot prevent or stop anything itself. Each
// listener therefore declares both decisions up front; the page's script
// applies them synchronously from the event's data (see edits.h for the
// format) and then posts the event message below.
//
// Event message, one JSON object per event and listener, from the page to
// native code:
//
//   {"listener": 12, "type": "mousedown", "data": {...}}
//
//   listener  the listener id from the "listen" edit (an unsigned integer)
//   type      the DOM event's type; a message whose type is not the
//             listener's is ignored, as is one for a listener that is gone
//   data      an object with these fields; the script writes every field,
//             with 0, false, "" or [] for what the event does not carry, so
//             that rules (edits.h) see the same data the handler gets (a
//             missing field is read the same way):
//     elementX, elementY  number: pointer position minus the top left
//                         inside the border of the listening element, in
//                         the pixels of clientX/Y, right whatever CSS zoom
//                         the element is drawn at (mouse events)
//     clientX, clientY    number: event.clientX / event.clientY
//     button, buttons     integer: event.button / event.buttons
//     ctrlKey, shiftKey, altKey, metaKey  boolean
//     key                 string: event.key (keyboard events)
//     value               string: event.target.value when the target has a
//                         string value (input, select, textarea)
//     files               list of strings: the native paths of the files
//                         chosen in a file input (change event); the host
//                         fills it from its own file chooser, since the page
//                         cannot see native paths
//     targetTag           string: the local name of event.target ("div",
//                         "input", "textarea"), "" when it is no element
//     targetType          string: event.target.type when the target is an
//                         input element ("text", "number", "checkbox", ...,
//                         as the browser normalises it), else ""
//     targetEditable      boolean: event.target.isContentEditable (an
//                         element whose content the user edits in place)
//     inView              boolean: "inview" events (below)
//
// "inview" is no DOM event: a listener of it is told, once when it is added
// and then whenever that changes, whether its element shows in the window
// (any part of it inside the viewport and inside the scrolled boxes around
// it), with `inView`; so that content is made only for what can be seen.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace webui {

using ListenerId = std::uint32_t;

// Event
//
// The data of one DOM event, one record for every kind (fields a kind does
// not carry keep their defaults).
struct Event {
  std::string type{};
  double element_x = 0.0;  // pointer minus the inside of the listening element's border, viewport pixels
  double element_y = 0.0;
  double client_x = 0.0;   // pointer in the viewport, CSS pixels
  double client_y = 0.0;
  int button = 0;          // the button that changed: 0 primary, 1 middle, 2 secondary
  int buttons = 0;         // held buttons: 1 primary, 2 secondary, 4 middle
  bool ctrl_key = false;
  bool shift_key = false;
  bool alt_key = false;
  bool meta_key = false;
  std::string key{};                 // keyboard: the key's name or typed character
  std::string value{};               // form fields: the target's current value
  std::vector<std::string> files{};  // file inputs: native paths of the chosen files
  std::string target_tag{};          // the element the event was dispatched to ("input", "textarea")
  std::string target_type{};         // its type when it is an input ("text", "number"), else ""
  bool target_editable = false;      // its content is editable in place (contenteditable)
  bool in_view = false;              // "inview": whether the element shows in the window

  bool operator==(const Event&) const = default;
};

using Handler = std::function<void(const Event&)>;

// A value a rule compares an event field with.
using RuleValue = std::variant<bool, double, std::string>;

// FieldIs
//
// One test of a rule: the event field named as in the message's data
// ("button", "key", "shiftKey", ...) equals a value. An unknown field name,
// or a value of the wrong type for the field, ends the program (rules come
// only from code).
struct FieldIs {
  FieldIs(std::string_view field, bool value);
  FieldIs(std::string_view field, int value);
  FieldIs(std::string_view field, double value);
  FieldIs(std::string_view field, const char* value);
  FieldIs(std::string_view field, std::string value);

  std::string field;
  RuleValue value;

  bool operator==(const FieldIs&) const = default;
};

// EventRule
//
// When a listener prevents or stops an event: never (the default), always,
// or when any of its alternatives holds, an alternative being a list of field
// tests that must all hold.
class EventRule {
 public:
  EventRule() = default;
  static EventRule always();
  static EventRule when(std::vector<FieldIs> all_of);
  EventRule or_when(std::vector<FieldIs> all_of) &&;

  bool is_always() const { return always_; }
  const std::vector<std::vector<FieldIs>>& alternatives() const { return any_of_; }

  // EventRule::matches()
  //
  // Whether the rule holds for `event` (what the page's script decides).
  bool matches(const Event& event) const;

  bool operator==(const EventRule&) const = default;

 private:
  bool always_ = false;
  std::vector<std::vector<FieldIs>> any_of_;
};

// ListenOptions
//
// The decisions a listener declares: whether the page prevents the event's
// default action, stops its propagation, and skips posting it (an event the
// handler would ignore costs no message: a window's pointer moves while no
// button is held).
struct ListenOptions {
  EventRule prevent_default{};
  EventRule stop_propagation{};
  EventRule skip{};

  bool operator==(const ListenOptions&) const = default;
};

// EventMessage
//
// One event for one listener, as the page posts it.
struct EventMessage {
  ListenerId listener = 0;
  Event event;

  bool operator==(const EventMessage&) const = default;
};

// parse_event_message()
//
// Reads an event message (format above). Malformed JSON, a missing or
// non-integer "listener", a missing or non-text "type", or a data field of
// the wrong type gives an error text; nothing throws.
std::expected<EventMessage, std::string> parse_event_message(std::string_view json);

// event_message_to_json()
//
// The message as the page would post it (every data field written); used by
// the headless test DOM so that its events take the host's path.
std::string event_message_to_json(const EventMessage& message);

// event_data_defaults_json()
//
// The data of an event that carries nothing: every field above by its name,
// with 0, false, "" or [] (a JSON object). The host hands it to the page's
// script, which starts every event's data from it; the fields are listed once,
// in events.cpp, for both sides.
std::string event_data_defaults_json();

}  // namespace webui
