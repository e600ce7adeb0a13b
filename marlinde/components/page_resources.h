// File: page_resources.h
//
// The fonts and pictures of the open document, in the web view once: the
// page SVGs of the viewer and the thumbnails refer to these definitions
// instead of each carrying the data.
//
//   .child(webui::component(PageResources))   // before the pages
#pragma once

#include <string>
#include <string_view>

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde {

// How the definitions are placed: out of the flow and of no size, but not
// hidden, since a hidden picture definition draws nothing where it is used.
inline constexpr std::string_view kPageResourcesStyle = "position: absolute; width: 0; height: 0; overflow: hidden";

// PageResources
//
// One block per text of `AppState::page_resources`, in order; a load
// replaces them all.
webui::Node PageResources(webui::Scope& cx);

// page_resources_block()
//
// `definitions` (the renderer's text of every definition) in a block placed
// as the window places them, for a document of its own ("" for none).
std::string page_resources_block(std::string_view definitions);

}  // namespace marlinde
