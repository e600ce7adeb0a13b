#include "tessaly/types/uuid.h"

#include <uuid/uuid.h>

namespace tessaly {

std::string new_uuid_v4() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];  // 36 characters and the terminator
  uuid_unparse_lower(id, text);
  return std::string(text, 36);
}

std::string name_uuid_v5(std::string_view name) {
  // A namespace of our own: no other program's names share its UUIDs.
  static constexpr uuid_t kNamespace = {0x5b, 0x2e, 0x8c, 0x41, 0x7d, 0x03, 0x4f, 0x6a,
                                        0x9e, 0x15, 0xc2, 0x70, 0x3a, 0xd8, 0x61, 0xb4};
  uuid_t id;
  uuid_generate_sha1(id, kNamespace, name.data(), name.size());
  char text[37];
  uuid_unparse_lower(id, text);
  return std::string(text, 36);
}

}  // namespace tessaly
