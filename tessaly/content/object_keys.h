// File: object_keys.h
//
// Names for the objects of a page that their IDs do not tell apart.
// Producers leave IDs out and repeat them, yet a click must take, and an
// edit change, exactly the object under the pointer, not the first one of
// its ID. Such objects get a key held in memory (`ContentObject::key`),
// which is never written.
//
//   tessaly::key_objects(*page.content);
//   for (const tessaly::ContentObject* object : page.objects()) select(object->name());
#pragma once

#include "tessaly/content/layer.h"

namespace tessaly {

// key_objects()
//
// Gives each object of `content`'s walk (`for_each_object`) whose ID is
// empty or is the ID of another object of the walk a key of its own: "#"
// and its position in drawing order, counted from 1 ("#3"), with more "#"
// in front where that text is already the ID or key of an object of the
// walk. Objects that have a key keep it. Afterwards no two objects of the
// walk have the same name.
void key_objects(PageContent& content);

// keep_names()
//
// Gives each object of `content`'s walk that has no key its ID as key, so
// that its name stays the same when its ID is then changed.
void keep_names(PageContent& content);

}  // namespace tessaly
