// File: page_assets.h
//
// The one page the web view shows and the script that bridges it to native
// code, with the names both sides agree on.
//
//   webkit_web_view_load_html(view, page::kBootstrapHtml.data(), page::kBaseUri);
//
// The bridge script (bridge.js) runs as a user script in its own script world
// (`kScriptWorld`): the page's content-security policy allows no script at
// all, and nothing in the page can reach the bridge's functions or its message
// handler. In that world it defines `webui.apply(json)` (the JSON text of an
// array of edit batches, edits.h), `webui.fileInput()` (the `accept` attribute of
// the file input that was last activated) and `webui.filesChosen(tokens)`
// (what the `files` of that input's next input and change events carry: one
// token per chosen file, which the window turns back into its native path),
// and posts each
// event message (events.h) as a JSON text through
// `window.webkit.messageHandlers[kMessageHandler]`.
#pragma once

#include <string>
#include <string_view>

namespace webui::host::page {

// The address the bootstrap page is loaded at; the only navigation allowed.
inline constexpr const char* kBaseUri = "webui://app/";
inline constexpr const char* kScriptWorld = "webui";
inline constexpr const char* kMessageHandler = "webui";

// bootstrap.html and bridge.js, embedded at build time.
extern const std::string_view kBootstrapHtml;
extern const std::string_view kBridgeScript;

// The placeholder in bridge.js for the event fields' defaults.
inline constexpr std::string_view kEventDefaultsSlot = "WEBUI_EVENT_DEFAULTS";

// bridge_script()
//
// The bridge script as the web view runs it: bridge.js with its one
// `kEventDefaultsSlot` replaced by a JavaScript string holding
// `event_data_defaults_json()` (events.h), so that the page writes exactly
// the event fields native code reads. Ends the program when bridge.js does
// not hold the placeholder exactly once (a build fault).
std::string bridge_script();

}  // namespace webui::host::page
