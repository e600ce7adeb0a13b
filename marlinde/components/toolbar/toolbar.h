// File: toolbar/toolbar.h
//
// The band at the top of the window: the file and edit buttons at the left,
// the five tab headers in the middle, a pencil at the right, and below them
// the content of the active tab. It is where a document is opened: from its
// hidden file chooser, and once at start from the path on the command line.
//
//   el("div").attr("class", "app-container").child(webui::component(marlinde::toolbar::Toolbar));
//
// Needs the contexts `state::AppState`, `AppProps` and
// `state::PlatformHandle`.
#pragma once

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::toolbar {

// Toolbar()
//
// Keeps the active tab ("home" at first) and the file-open coroutine, to
// which its first render sends the first command-line argument after the
// program path, if any; later renders send nothing.
webui::Node Toolbar(webui::Scope& cx);

// OpenFileLabel()
//
// The "📂" label of the left group with its hidden file input (".ofd", one
// file): a chosen file is read through the platform and loaded; no file, a
// failed read or a failed load changes nothing and says nothing.
webui::Node OpenFileLabel(webui::Scope& cx);

}  // namespace marlinde::toolbar
