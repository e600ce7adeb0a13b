// File: composite.h
//
// Groups of content objects: the composite object (a reference to a
// composite graphic unit of the resources, or a group holding its members
// itself), the page block, and the composite graphic unit.
//
//   <CompositeObject ID="7" Boundary="0 0 210 297" ResourceID="12"/>
//   <PageBlock ID="6"><PathObject …/></PageBlock>
//   <CompositeGraphicUnit ID="12" Width="595" Height="842"><Content>…</Content>
//   </CompositeGraphicUnit>
//
// These records hold content objects: include content_object.h to use them.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/clip.h"
#include "tessaly/content/enums.h"
#include "tessaly/content/out_of_line.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/color.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

struct ContentObject;

// Border
//
// The border drawn around a composite.
struct Border {
  Color color;
  double width = 0;
  std::optional<BorderStyle> style;
  std::optional<LineCap> cap;
  std::optional<LineJoin> join;
  std::optional<std::vector<double>> dash_pattern;
  std::optional<double> dash_offset;
  xml::Extras extras;

  friend bool operator==(const Border&, const Border&) = default;
};

// Actions
//
// The actions of a composite, kept as read and written back unchanged.
struct Actions {
  xml::Extras extras;

  friend bool operator==(const Actions&, const Actions&) = default;
};

// CompositeObject
//
// A composite draws the composite graphic unit named by `resource_id` into
// its boundary. A group read from the older member form holds its members
// in `objects` instead, with its own colours, border and flags.
struct CompositeObject {
  std::string id;
  std::string boundary;                  // boundary text
  OutOfLine<std::string> ctm_str;        // in memory only
  OutOfLine<Matrix> ctm;
  std::vector<ContentObject> objects;    // members, in drawing order
  OutOfLine<Color> background;
  OutOfLine<Border> border;
  OutOfLine<Color> fill_color;
  OutOfLine<Color> stroke_color;
  std::optional<bool> visible;
  std::optional<bool> locked;
  std::optional<std::string> resource_id;  // identifier of a composite graphic unit
  std::optional<double> alpha;             // 0 (transparent) to 255 (opaque)
  OutOfLine<std::string> draw_param;       // identifier of a drawing parameter
  OutOfLine<Actions> actions;
  OutOfLine<Clips> clips;
  xml::Extras extras;

  // CompositeObject::parse_boundary()
  //
  // The boundary text read as a `Boundary`, or the boundary grammar's
  // message when it is not four numbers.
  std::expected<Boundary, std::string> parse_boundary() const;
  // Replaces the boundary text by the four numbers of `box`.
  void set_boundary(const Boundary& box);

  friend bool operator==(const CompositeObject&, const CompositeObject&) = default;
};

// PageBlock
//
// A block of content objects inside a layer, nested to any depth. It has
// no box or transform of its own: its members are placed as if they stood
// in the layer.
struct PageBlock {
  std::string id;
  std::vector<ContentObject> objects;
  xml::Extras extras;

  friend bool operator==(const PageBlock&, const PageBlock&) = default;
};

// UnitContent
//
// The content objects of a composite graphic unit.
struct UnitContent {
  std::vector<ContentObject> objects;
  xml::Extras extras;  // some producers give it an ID attribute

  friend bool operator==(const UnitContent&, const UnitContent&) = default;
};

// CompositeGraphicUnit
//
// A drawing kept once in the resources and drawn by every composite object
// that names it. Its content is drawn in a box of `width` by `height` that
// the composite's boundary and transform place on the page.
struct CompositeGraphicUnit {
  std::string id;
  double width = 0;
  double height = 0;
  UnitContent content;
  xml::Extras extras;  // thumbnail and substitution references, and the like

  friend bool operator==(const CompositeGraphicUnit&, const CompositeGraphicUnit&) = default;
};

}  // namespace tessaly
