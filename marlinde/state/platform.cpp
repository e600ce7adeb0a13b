/*
 * Builds where the save dialog starts: beside the opened file under its own name, else no folder
 * and the title plus ".ofd".
 */
#include "marlinde/state/platform.h"

namespace marlinde::state {

std::string suggested_file_name(std::string_view title) { return std::string(title) + ".ofd"; }

SaveSuggestion save_suggestion(const std::filesystem::path& file, std::string_view title) {
  if (file.has_filename()) return {.folder = file.parent_path(), .name = file.filename()};
  return {.name = suggested_file_name(title)};
}

}  // namespace marlinde::state
