// File: uuid.h
//
// Random version-4 UUIDs, for names that must not repeat (keys, temporary
// files); the units of a document are numbered by the document instead.
// Name-based version-5 UUIDs stand for a name too long to be written
// where it is needed.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// new_uuid_v4()
//
// A random version-4 UUID in hyphenated lower-case form (36 characters).
std::string new_uuid_v4();

// name_uuid_v5()
//
// The version-5 UUID (SHA-1) of `name` in a namespace of this library's
// own, in the same form: one name always gives the same UUID, and no two
// names are known to give one.
std::string name_uuid_v5(std::string_view name);

}  // namespace tessaly
