// File: print_view.h
//
// Printing an HTML document in a web view of its own, apart from the app's:
// its own ephemeral, sandboxed web context (so its own web process), no
// opener, no user script, no script message handler and no bridge. It
// loads the document text and nothing else: every other navigation, new
// window and response is refused, and the document's own
// content-security policy decides which of its scripts run (the print
// document allows only its print script). The view is never shown. Like a
// browser's print by default, the printout leaves out CSS backgrounds.
//
//   print_in_own_view({.title = "Invoice", .html = html, .setup = setup}, dialogs, nullptr,
//                     [](PrintResult result) { if (!result) report(result.error().detail); });
//
// When the document's script calls `window.print()`, the print goes to
// `Dialogs::print` (GTK's print dialog on the desktop, a PDF file in a test
// build) and is run by a `WebKitPrintOperation` whose page setup and print
// settings are made from the request's `PrintSetup`: paper, orientation
// and margins set natively, because the engine ignores a document's
// `@page` size, and the number of copies (from 1 to 999). Margins that are
// negative or not finite count as none; the two margins of one side that
// together leave less than a tenth of the paper are shrunk in proportion to
// leave that tenth. A second `window.print()` is
// ignored. The document's `window.close()` ends the view, once the print it
// started has ended.
//
// `done` is called once, on the UI thread, when the print has ended:
// printed, cancelled (in the dialog, or the document closed without
// printing), or failed (`PrintFailure`: the document could not be loaded,
// with the engine's text; its web process ended first; or the printing
// system's text).
#pragma once

#include <functional>
#include <memory>

#include "webui/host/dialogs.h"
#include "webui/host/gobject_ptr.h"
#include "webui/host/host_observer.h"

typedef struct _GtkPrintSettings GtkPrintSettings;

namespace webui::host {

// The address the print document is loaded at: its only navigation.
inline constexpr const char* kPrintDocumentUri = "webui-print://document/";

// print_settings()
//
// The print settings a print of `request` starts from: paper, orientation,
// copies, and where the file printer writes (the request's folder, as a
// native file name, and its file name, or the job's name, as text).
GObjectPtr<GtkPrintSettings> print_settings(const PrintRequest& request);

// print_in_own_view()
//
// Starts the print of `request` as above; GTK must be initialised. The
// view lives until it has ended, whatever becomes of the caller. `observer`
// (a test hook, may be null) hears of refused navigations and of the end.
void print_in_own_view(PrintRequest request, std::shared_ptr<Dialogs> dialogs, HostObserver* observer,
                       std::function<void(PrintResult)> done);

}  // namespace webui::host
