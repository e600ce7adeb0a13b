// File: open_file.h
//
// The toolbar's file-open coroutine: loads, one after the other, the files
// whose paths the toolbar sends (the path named on the command line).
//
//   auto opener = webui::use_coroutine<std::filesystem::path>(
//       cx, [app, platform](webui::Receiver<std::filesystem::path> paths) {
//         return marlinde::toolbar::open_file_coroutine(std::move(paths), app, platform);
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
//   - drops it without a word when it does not exist or its extension (the
//     text after the last dot of its last component, a leading dot not
//     counting) is not exactly "ofd";
//   - prints "Loading file: " and the path (stdout);
//   - opens the file, then reads it whole through `Platform::read_file`;
//   - loads the bytes with `AppState::load_document`;
//   - prints "Successfully loaded document: " and the path (stdout), or
//     "Failed to load document: " and "Failed to open file: " /
//     "Failed to read file: " with the system's text, or the load's error
//     (stderr).
webui::Task open_file_coroutine(webui::Receiver<std::filesystem::path> paths, state::AppState app,
                                state::PlatformHandle platform);

}  // namespace marlinde::toolbar
