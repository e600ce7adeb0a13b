// File: selection.h
//
// The selection model of the page viewer: every content object and
// annotation of the shown page as one item with its box in millimetres, and
// the handles of a selection frame.
//
//   SelectionItem item{.id = "12", .type_ = SelectionItemType::Path,
//                      .boundary = {10, 40, 50, 20}, .page_index = 0};
//   std::cout << "Hit test: " << debug_text(item) << '\n';
//   HandleKind::name(HandleKind::BottomRight);   // "Bottom Right"
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/types/matrix.h"

namespace marlinde::state {

// Boundary
//
// An item's box on the page, in millimetres. It has the four fields of the
// document model's boundary but no text form.
struct Boundary {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  friend bool operator==(const Boundary&, const Boundary&) = default;
};

// SelectionItemType
//
// The kind of an item. The page viewer builds only Text, Image, Path,
// Unknown (a composite) and Annotation.
enum class SelectionItemType : std::uint8_t {
  Text = 0,
  Image = 1,
  Path = 2,
  Annotation = 3,
  Layer = 4,
  Page = 5,
  Stamp = 6,
  Freehand = 7,
  Rectangle = 8,
  Circle = 9,
  Line = 10,
  Arrow = 11,
  Highlight = 12,
  Underline = 13,
  Strikeout = 14,
  TextBox = 15,
  Composite = 16,
  Unknown = 17,
};

// The kind's name ("Text", "Annotation"): its debug text.
std::string_view debug_text(SelectionItemType type);

// SelectionItem
//
// One selectable item. Equal when all six fields are, floats by value (a
// NaN is unequal to everything).
struct SelectionItem {
  std::string id;                              // the object's or annotation's id
  SelectionItemType type_ = SelectionItemType::Unknown;
  Boundary boundary;                           // millimetres
  double rotation = 0;                         // radians about the box's centre
  std::size_t page_index = 0;                  // zero-based
  std::optional<tessaly::Matrix> transform;    // absent in the viewer's items

  friend bool operator==(const SelectionItem&, const SelectionItem&) = default;
};

// debug_text()
//
// The record name and its six fields by name, as the "Hit test: " line
// shows it:
//   SelectionItem { id: "12", type_: Path, boundary: Boundary { x: 10.0,
//   y: 40.0, width: 50.0, height: 20.0 }, rotation: 0.0, page_index: 0,
//   transform: None }
// (one line). A present transform shows as Some(Matrix { a: …, …, f: … }).
std::string debug_text(const SelectionItem& item);

// The items' debug texts, separated by a comma and a blank, the whole in
// square brackets ("[]" for none).
std::string debug_text(const std::vector<SelectionItem>& items);

// A float as the debug texts show it: its shortest form, with ".0" when it
// is integral (10.0, 2.5).
std::string float_debug_text(double value);

// A text as the debug texts show it: between double quotes, with quotes,
// backslashes and control characters escaped so that a line stays one line.
std::string quoted_debug_text(std::string_view text);

// HandleKind
//
// The handles of a selection frame. The codes are also the handle-drag
// codes of `DragState::mode`: 0 to 7 resize, 8 rotate, 9 moves the whole
// item, 10 is no handle.
//
//   HandleKind kind = HandleKind::BottomRight;
//   kind.name();   // "Bottom Right"
//   kind.code();   // 7
class HandleKind {
 public:
  enum Value : std::uint8_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleRight = 4,
    BottomLeft = 5,
    BottomCenter = 6,
    BottomRight = 7,
    Rotate = 8,
    Drag = 9,
    None = 10,
  };

  constexpr HandleKind(Value value) : value_(value) {}  // NOLINT: implicit by design

  // The kind with `code` (0 to 10), or nothing.
  static std::optional<HandleKind> from_code(std::uint8_t code);

  constexpr Value value() const { return value_; }
  constexpr std::uint8_t code() const { return value_; }

  // HandleKind::name()
  //
  // The display name: "Top Left", "Top Center", "Top Right", "Middle Left",
  // "Middle Right", "Bottom Left", "Bottom Center", "Bottom Right",
  // "Rotate", "Drag", "None".
  std::string name() const;

  friend bool operator==(HandleKind, HandleKind) = default;

 private:
  Value value_;
};

}  // namespace marlinde::state
