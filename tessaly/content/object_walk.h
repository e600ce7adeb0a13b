// File: object_walk.h
//
// The content objects of a page's layers in the order they are drawn, with
// the place each one holds. A page block only groups objects: its members
// are drawn, and so walked, where the block stands, nested blocks too; the
// block itself is not an object of the walk. A composite is one object: its
// members belong to it.
//
//   tessaly::for_each_object(content, [&](const ContentObject& object, const ObjectPlace& place) {
//     if (object.id() != "7") return Walk::Continue;
//     found = place;
//     return Walk::Stop;
//   });
//   std::optional<ContentObject> taken = tessaly::remove_object_at(content, *found);
//   tessaly::insert_object_at(content, *found, std::move(*taken));  // back where it was
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/layer.h"

namespace tessaly {

// ObjectPlace
//
// Where a page content holds one object: the layer, the object's position
// in the layer's list, then its position in each page block on the way
// down (one more position per block).
struct ObjectPlace {
  std::size_t layer = 0;
  std::vector<std::size_t> positions;  // never empty for a place the walk gives

  friend bool operator==(const ObjectPlace&, const ObjectPlace&) = default;
};

// Walk: whether a walk goes on after an object.
enum class Walk : std::uint8_t { Continue, Stop };

using ObjectVisitor = std::function<Walk(const ContentObject& object, const ObjectPlace& place)>;

// for_each_object()
//
// Calls `visit` for every object of `content`'s layers in drawing order,
// layer by layer, page blocks opened where they stand, until it returns
// `Walk::Stop`. Members nested deeper than `limits::kMaxObjectNesting`
// blocks are not drawn and not walked.
void for_each_object(const PageContent& content, const ObjectVisitor& visit);

// object_at()
//
// The object at `place`, or null when `content` has no object there (a
// position past its list, or a position inside something that is not a
// page block).
const ContentObject* object_at(const PageContent& content, const ObjectPlace& place);
ContentObject* object_at(PageContent& content, const ObjectPlace& place);

// remove_object_at()
//
// Takes the object at `place` out of its list (the objects after it move
// up) and returns it; nothing, and no change, when there is none.
std::optional<ContentObject> remove_object_at(PageContent& content, const ObjectPlace& place);

// insert_object_at()
//
// Puts `object` at `place`, before the object that holds it now (at the end
// of its list when the position is one past the last). False, and no
// change, when the list the place names does not exist or is shorter.
bool insert_object_at(PageContent& content, const ObjectPlace& place, ContentObject object);

}  // namespace tessaly
