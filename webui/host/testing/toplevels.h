// File: testing/toplevels.h
//
// The toolkit's own windows a test waits for: a dialog that the code under
// test opened.
//
//   GtkWindow* chooser = nullptr;
//   ASSERT_TRUE(run_until([&] { return (chooser = shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
#pragma once

#include <glib-object.h>

typedef struct _GtkWindow GtkWindow;

namespace webui::host::testing {

// shown_toplevel()
//
// The last shown toplevel window of `type` (or a type derived from it);
// null when none is shown.
GtkWindow* shown_toplevel(GType type);

}  // namespace webui::host::testing
