#include "marlinde/state/platform.h"

namespace marlinde::state {

std::string suggested_file_name(std::string_view title) { return std::string(title) + ".ofd"; }

}  // namespace marlinde::state
