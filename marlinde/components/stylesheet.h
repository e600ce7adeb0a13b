// File: stylesheet.h
//
// The application's stylesheet, the text of the style element `App` puts at
// the top of the window.
//
//   el("style").child(webui::text(std::string(marlinde::kAppStylesheet)));
//
// Several classes it styles belong to components that set other classes or
// inline styles instead (an inline style wins over a rule here); they stay
// as they are.
#pragma once

#include <string_view>

namespace marlinde {

extern const std::string_view kAppStylesheet;

}  // namespace marlinde
