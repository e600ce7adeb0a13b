#include "webui/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace webui {

void fatal(std::string_view message) {
  std::fprintf(stderr, "webui: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace webui
