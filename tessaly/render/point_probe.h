// File: point_probe.h
//
// Whether an object of a page draws at one point of it: what a click at
// that point takes. The object is drawn as its page draws it (its CTM and
// box, its clips, its own and its layer's drawing parameters, a
// composite's unit), into shapes instead of a page document, and the point
// is tested against them: a fill takes it inside its outline, a line within
// half its width of its middle, a character within its cell, a picture
// within the rectangle it fills; each also within `slack` millimetres of
// its edge, and only inside the clips the object is drawn in. One probe
// answers for one point of one page, so that what the objects asked about
// share (a unit, a font's character map, a picture) is read once.
//
//   render::PointProbe probe(doc, 1, 37, 131, 0.8);
//   if (probe.draws("120")) select("120");  // not where its ink is 5.8 mm away
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "tessaly/document/loaded_document.h"
#include "tessaly/render/renderer.h"

namespace tessaly::render {

namespace internal {
class HitBackend;
}  // namespace internal

class PointProbe {
 public:
  // The point (x, y) of page `page_index`, in millimetres. `doc` must
  // outlive the probe and stay unchanged while it is used.
  PointProbe(const document::LoadedDocument& doc, std::size_t page_index, double x, double y,
             double slack);
  PointProbe(const PointProbe&) = delete;
  PointProbe& operator=(const PointProbe&) = delete;

  // PointProbe::draws()
  //
  // Whether the object named `object_id` of the page's own content (a
  // member of a page block too, as `Page::find_object` finds it) draws at
  // the point. False where the page
  // has no such object, where it draws nothing, and for an object that
  // fails to draw: the page shows none of it.
  bool draws(std::string_view object_id);

 private:
  const document::LoadedDocument& doc_;
  std::size_t page_index_;
  double x_;
  double y_;
  double slack_;
  std::ostream quiet_{nullptr};  // what drawing says about the object is the page's to tell
  internal::HitBackend* shapes_;  // owned by `renderer_`
  Renderer renderer_;
};

}  // namespace tessaly::render
