// File: uuid.h
//
// Random version-4 UUIDs, for names that must not repeat (keys, temporary
// files); the units of a document are numbered by the document instead.
#pragma once

#include <string>

namespace tessaly {

// new_uuid_v4()
//
// A random version-4 UUID in hyphenated lower-case form (36 characters).
std::string new_uuid_v4();

}  // namespace tessaly
