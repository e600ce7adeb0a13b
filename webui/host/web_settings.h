// File: web_settings.h
//
// The settings every web view of the host starts from: nothing stored, no
// developer tools, no media, WebGL or audio, no windows opened by script and
// no resource hints.
//
//   GObjectPtr<WebKitSettings> settings = locked_down_settings(PageScripts::Refused);
#pragma once

#include "webui/host/gobject_ptr.h"

typedef struct _WebKitSettings WebKitSettings;

namespace webui::host {

// Whether script elements in the page's own markup may run at all (the
// page's content-security policy still decides which).
enum class PageScripts { Refused, Allowed };

// locked_down_settings()
//
// New settings as above. Resource hints are off because with preconnect on
// the engine opens a connection to the host of a navigation before the
// view's policy refuses it (DNS prefetch and preload would reach out the
// same way).
GObjectPtr<WebKitSettings> locked_down_settings(PageScripts scripts);

}  // namespace webui::host
