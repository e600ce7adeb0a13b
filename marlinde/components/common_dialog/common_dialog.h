// File: common_dialog/common_dialog.h
//
// The dialog host, placed by `App` after the status bar: it shows the print
// dialog while `UiState::show_print_dialog` is set, and holds the print
// action behind the dialog's t("print").
//
//   app_container.child(webui::component(marlinde::common_dialog::CommonDialog));
//
// Printing: the chosen pages' SVG images (a page not rendered yet is
// rendered for the print) go into one print document (print/print_document.h),
// which the platform prints in a window of its own with the chosen paper,
// orientation, margins and copies. The dialog closes at once; a print that
// fails, or that has no page to print, is reported in the message area as
// "print_failed" with the reason, in the user's language.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "marlinde/components/print/print_document.h"
#include "marlinde/components/print/print_settings.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/callback.h"
#include "webui/node.h"
#include "webui/scope.h"
#include "webui/task.h"

namespace marlinde::common_dialog {

// CommonDialog()
//
// Nothing while the flag is clear; `PrintDialog` while it is set, with the
// number of page views, the shown page, `print_document` and
// `close_print_dialog`, both of stable identity.
webui::Node CommonDialog(webui::Scope& cx);

// close_print_dialog()
//
// Clears `UiState::show_print_dialog`, which removes the dialog and its
// settings.
void close_print_dialog(const state::AppState& app);

// The pages a print takes: each chosen page's number and SVG text, and the
// number of pages of the document.
struct ChosenPages {
  std::vector<print::PageText> pages;
  std::size_t total = 0;
  std::string resources;  // the fonts and pictures the pages refer to (render_page.h)
};

// collect_page_svgs()
//
// A copy of the SVG text of the pages `range` chooses, in page order, and
// every font and picture definition they may refer to; a page view without
// SVG (not rendered yet, or let go) is rendered from the document for the
// print, the page list left as it is (the definitions it adds reach the
// window as any render's do). Fails with t("nothing_to_print") when the
// range chooses no page (no document, a range past the last page or
// reversed), or with t("page_unreadable") of a page that cannot be rendered
// (its number from 1) and the library's reason.
std::expected<ChosenPages, state::Failure> collect_page_svgs(const state::AppState& app,
                                                             const print::PrintRange& range);

// print_document_html()
//
// The print document of the pages `settings` chooses, in the user's
// language, with the title t("print_title"): the definitions of the pages'
// fonts and pictures, then the shown page alone as its bare SVG, or for the
// other ranges one block per chosen page numbered in the whole document
// (`print::build_pages_html`).
// Fails as `collect_page_svgs`.
std::expected<std::string, state::Failure> print_document_html(
    const state::AppState& app, const print::PrintSettings& settings,
    const print::Clock& now = std::chrono::system_clock::now);

// print_document()
//
// The print action: hands the document to `platform` with the settings'
// page setup, closes the dialog, and has `spawner` wait for the print's end
// to report a failure in the message area. When there is nothing to print
// the failure is reported at once; the dialog closes all the same.
void print_document(const state::AppState& app, const state::PlatformHandle& platform,
                    const webui::Spawner& spawner, const print::PrintSettings& settings);

// make_print_callback() / make_close_callback()
//
// The dialog's `on_print` (`print_document` with the host's state, platform
// and spawner) and `on_close` (`close_print_dialog`), of stable identity
// for the life of the calling component.
webui::Callback<print::PrintSettings> make_print_callback(webui::Scope& cx, const state::AppState& app,
                                                         const state::PlatformHandle& platform);
webui::Callback<> make_close_callback(webui::Scope& cx, const state::AppState& app);

// report_print_result()
//
// Waits for `printing` to end; a failure becomes the notice "print_failed"
// with its reason, a cancel or a print shows nothing.
webui::Task report_print_result(state::AppState app, webui::Future<state::PrintResult> printing);

}  // namespace marlinde::common_dialog
