// File: notice/notice_bar.h
//
// The message area under the toolbar: the one notice of the ui state (a
// load, save or print that failed, a save that went through) with a button
// that dismisses it. Renders nothing while there is no notice.
//
//   layout.child(webui::component(marlinde::notice::NoticeBar));
#pragma once

#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::notice {

// NoticeBar()
//
// Reads `UiState::notice` and the language: the headline (the notice's key
// through the language table), then ": " and the reason through the table
// and ": " and the detail, each when there is one, as plain text. An error
// is announced to assistive technology as an alert, a success as a status.
webui::Node NoticeBar(webui::Scope& cx);

}  // namespace marlinde::notice
