// File: save_flow.h
//
// Saving as the user does it: the save dialog, the name it gave made into
// an .ofd name, a question before an existing file other than the one the
// dialog showed is replaced, then the save and its report.
//
//   spawner.spawn(marlinde::state::save_flow(app, platform));
//
//   auto [saved, completer] = webui::make_future<bool>();   // when the caller goes on after it
//   spawner.spawn(marlinde::state::save_flow(app, platform, completer));
//   if (!co_await saved) co_return;
#pragma once

#include <filesystem>
#include <optional>

#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/task.h"

namespace marlinde::state {

// with_ofd_extension()
//
// `chosen` with ".ofd" added when its file name has no extension ("report"
// and "report." become "report.ofd" and "report..ofd"; ".ofd" alone counts
// as a name without extension); any other path unchanged.
std::filesystem::path with_ofd_extension(std::filesystem::path chosen);

// save_flow()
//
// Clears the message area and shows the save dialog (one filter "OFD 文件"
// for "*.ofd", starting in the folder of the file the document was opened
// from with that file's name, or else with the document's title followed
// by ".ofd"). Unless the user cancels, saves to the chosen path, with ".ofd"
// added when it has no extension; when that addition names a file that
// exists, first asks whether to replace it ("file_exists": "replace_file"
// or "dialog_cancel"). The outcome is reported (`report_save`). `saved`, when given,
// is completed with whether the document was saved.
webui::Task save_flow(AppState app, PlatformHandle platform,
                      std::optional<webui::Completer<bool>> saved = std::nullopt);

}  // namespace marlinde::state
