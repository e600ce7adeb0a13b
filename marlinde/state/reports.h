// File: reports.h
//
// How the window tells the user what became of an open or a save: the line
// on the standard streams the command has always printed, and the notice in
// the message area, which names the file and says why.
//
//   if (auto loaded = app.load_document(bytes); !loaded) report_load_failure(app, path, loaded.error());
//   report_save(app, chosen, app.save_to(chosen));
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "marlinde/state/app_state.h"

namespace marlinde::state {

// report_load_failure()
//
// Prints "Failed to load document: " and `error` on stderr and shows the
// error notice "load_failed" with the file's name and `error` as the window
// says it (`window_reason`). The open document stays as it was.
void report_load_failure(const AppState& app, const std::filesystem::path& path, std::string_view error);

// report_save()
//
// For a save to `path` that went through: "保存成功: " and the path on
// stdout, and the notice "save_success" with the file's name. For one that
// failed: "保存失败: " and the error on stderr, and the error notice
// "save_failed" with the file's name and the error as the window says it.
void report_save(const AppState& app, const std::filesystem::path& path, const ActionResult& result);

// The file's name as the notices show it: the last component of `path`.
std::string notice_file_name(const std::filesystem::path& path);

// window_reason()
//
// An action's error text as the window says it: the front end's whole
// texts ("No editor available", "The file name does not end in .ofd")
// become their texts of the tables; a lead-in of its own that says only what
// the notice's headline says ("Failed to parse OFD document: ", "Failed to
// read file: ", ...) is left out; the rest, the library's or the system's
// words, is the detail as it stands.
Failure window_reason(std::string_view error);

}  // namespace marlinde::state
