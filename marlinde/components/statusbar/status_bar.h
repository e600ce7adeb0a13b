// File: statusbar/status_bar.h
//
// The strip at the foot of the window: the page position with previous and
// next buttons, and the zoom with zoom-out, zoom-in and reset buttons.
//
//   el("div").attr("class", "status-bar-wrapper").child(webui::component(marlinde::statusbar::StatusBar));
#pragma once

#include <string>

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::statusbar {

// StatusBar()
//
// Reads the document signal (current page, page count) and the ui signal
// (zoom, language) at every render; each button calls one action and drops
// its result. The page buttons act on the values of the latest render.
webui::Node StatusBar(webui::Scope& cx);

// zoom_text()
//
// The zoom as a whole percentage: truncated toward zero into 0 to
// 4294967295 (below 0 and not a number give 0), then "%" ("87%" for 87.9).
std::string zoom_text(double zoom);

}  // namespace marlinde::statusbar
