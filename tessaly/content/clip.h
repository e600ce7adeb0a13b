// File: clip.h
//
// Clipping of a content object: a list of clips, each the intersection of
// its areas, each area a path or a text in its own transform.
//
//   <Clips><Clip><Area CTM="1 0 0 1 0 0"><Path Boundary="0 0 10 10">
//     <AbbreviatedData>M 0 0 L 10 0 L 10 10 C</AbbreviatedData></Path>
//   </Area></Clip></Clips>
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/enums.h"
#include "tessaly/content/text_code.h"
#include "tessaly/types/matrix.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// ClipPath
//
// The path of a clip area. Only what shapes the clip is read into fields;
// its other attributes and children (fill and stroke flags, colours, an
// identifier) are kept in `extras`. Producers leave out the boundary: the
// path then stands where its data puts it.
struct ClipPath {
  std::optional<std::string> boundary;  // boundary text
  std::string abbreviated_data;    // path data, held unchanged
  std::optional<Matrix> ctm;
  std::optional<FillRule> rule;
  xml::Extras extras;

  friend bool operator==(const ClipPath&, const ClipPath&) = default;
};

// ClipText
//
// The text of a clip area: its glyph outlines clip.
struct ClipText {
  std::string boundary;
  Font font;                       // only `font_id` and `size`
  std::vector<TextCode> text_codes;
  std::optional<Matrix> ctm;
  std::vector<CGTransform> cg_transforms;
  xml::Extras extras;

  friend bool operator==(const ClipText&, const ClipText&) = default;
};

// ClipArea
//
// One area of a clip: a path or a text, placed by `ctm`.
struct ClipArea {
  std::optional<std::string> draw_param;  // identifier of a drawing parameter
  std::optional<Matrix> ctm;
  std::optional<ClipPath> path;
  std::optional<ClipText> text;
  xml::Extras extras;

  friend bool operator==(const ClipArea&, const ClipArea&) = default;
};

// Clip
//
// One clip: the intersection of its areas.
struct Clip {
  std::vector<ClipArea> areas;
  xml::Extras extras;

  friend bool operator==(const Clip&, const Clip&) = default;
};

// Clips
//
// The clips of a content object; what is drawn is the intersection of all.
struct Clips {
  std::vector<Clip> clips;
  xml::Extras extras;  // such as a TransFlag attribute

  friend bool operator==(const Clips&, const Clips&) = default;
};

}  // namespace tessaly
