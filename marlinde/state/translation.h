// File: translation.h
//
// The text function of the language the ui state names, for components of
// this application.
//
//   auto t = marlinde::lang::use_translation(cx);   // in a component body
//   el("button").child(webui::text(t("print")));    // "打印" or "Print"
#pragma once

#include "marlinde/lang/lang.h"
#include "webui/scope.h"

namespace marlinde::lang {

// use_translation()
//
// Fetches the `AppState` context, reads `UiState::language` (so the
// component renders again when it changes) and returns the Chinese text
// function for exactly "zh", the English one otherwise. A key the table
// lacks yields the key itself.
TextFunction use_translation(webui::Scope& cx);

}  // namespace marlinde::lang
