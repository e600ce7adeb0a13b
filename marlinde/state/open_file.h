// File: open_file.h
//
// The toolbar's file-open coroutine: loads, one after the other, the files
// whose paths the toolbar sends (the path named on the command line).
//
//   auto opener = webui::use_coroutine<std::filesystem::path>(
//       cx, [app, platform, spawner = cx.spawner()](webui::Receiver<std::filesystem::path> paths) {
//         return marlinde::toolbar::open_file_coroutine(std::move(paths), app, platform, spawner);
//       });
//   if (args.size() > 1) opener.send(std::filesystem::path(args[1]));
#pragma once

#include <filesystem>

#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/channel.h"
#include "webui/task.h"

namespace marlinde::toolbar {

// open_file_coroutine()
//
// For each path, in the order sent, until the channel is closed:
//   - clears the message area;
//   - does not open a path that does not exist ("Failed to open file: " and
//     the system's text) or whose extension (the text after the last dot of
//     its last component, a leading dot not counting) is not exactly "ofd"
//     ("The file name does not end in .ofd"), and reports it as a failed
//     load;
//   - when the open document has unsaved changes, asks whether to save
//     them (`ask_to_save_changes`, in a task of `spawner`); a cancel drops
//     the path;
//   - prints "Loading file: " and the path (stdout);
//   - opens the file, then reads it whole through `Platform::read_file`;
//   - loads the bytes with `AppState::load_document`;
//   - prints "Successfully loaded document: " and the path (stdout), or
//     reports the failure (`report_load_failure`: "Failed to load
//     document: " and "Failed to open file: " / "Failed to read file: " with
//     the system's text, or the load's error, on stderr and in the message
//     area).
webui::Task open_file_coroutine(webui::Receiver<std::filesystem::path> paths, state::AppState app,
                                state::PlatformHandle platform, webui::Spawner spawner);

}  // namespace marlinde::toolbar
