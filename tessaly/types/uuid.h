// File: uuid.h
//
// Random version-4 UUIDs for the identifiers of new objects, layers and
// annotations.
#pragma once

#include <string>

namespace tessaly {

// new_uuid_v4()
//
// A random version-4 UUID in hyphenated lower-case form (36 characters).
std::string new_uuid_v4();

}  // namespace tessaly
