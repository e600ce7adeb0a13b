#include "marlinde/state/translation.h"

#include "marlinde/state/app_state.h"

namespace marlinde::lang {

TextFunction use_translation(webui::Scope& cx) { return use_translation<state::AppState>(cx); }

}  // namespace marlinde::lang
