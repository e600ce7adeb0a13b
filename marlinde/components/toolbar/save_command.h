// File: toolbar/save_command.h
//
// Saving from the window: the save dialog, then the save action, with the
// line and the notice that say how it went. The toolbar's save button and
// Ctrl+S in the page viewer both start it.
//
//   button.on("click", [app, platform, spawner = cx.spawner()](const webui::Event&) {
//     spawner.spawn(marlinde::toolbar::save_command(app, platform));
//   });
#pragma once

#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/task.h"

namespace marlinde::toolbar {

// save_command()
//
// The save flow of the state (`state::save_flow`): the save dialog (one
// filter "OFD 文件" for "*.ofd", in the opened file's folder with its name,
// or the document's title followed by ".ofd") and, unless the user cancels, the save to the chosen
// path (".ofd" added when it has none). Prints "保存成功: " and the path on
// stdout, or "保存失败: " and the action's error text on stderr, and says
// the same in the message area.
webui::Task save_command(state::AppState app, state::PlatformHandle platform);

}  // namespace marlinde::toolbar
