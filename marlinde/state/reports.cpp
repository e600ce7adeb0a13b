#include "marlinde/state/reports.h"

#include <iostream>
#include <string>

#include "marlinde/state/messages.h"

namespace marlinde::state {

namespace {

// The notice of a failed `key` (an open or a save) of the file `path`.
Notice failure_notice(lang::Key key, const std::filesystem::path& path, std::string_view error) {
  Failure failure = window_reason(error);
  // "No document is open" concerns no file.
  const bool about_file = !failure.reason || failure.reason->key != "no_document";
  return Notice::failed(key, std::move(failure), about_file ? notice_file_name(path) : std::string());
}

}  // namespace

std::string notice_file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return name.empty() ? path.string() : name.string();
}

Failure window_reason(std::string_view error) {
  // Whole texts of the front end, which the table says in either language.
  struct Whole {
    std::string_view text;
    lang::Key key;
  };
  static constexpr Whole kWhole[] = {{messages::kNoEditor, "no_document"},
                                     {messages::kNotAnOfdName, "not_an_ofd_name"}};
  for (const Whole& whole : kWhole) {
    if (error == whole.text) return {.reason = lang::Message{.key = whole.key}};
  }
  // Lead-ins that only say what the notice's headline says.
  for (const std::string_view lead : {messages::kParseFailed, messages::kOpenFileFailed, messages::kReadFileFailed,
                                      messages::kLockError}) {
    if (error.starts_with(lead)) return {.detail = std::string(error.substr(lead.size()))};
  }
  return {.detail = std::string(error)};
}

void report_load_failure(const AppState& app, const std::filesystem::path& path, std::string_view error) {
  std::cerr << messages::kLoadFailed << error << std::endl;
  app.show_notice(failure_notice("load_failed", path, error));
}

void report_save(const AppState& app, const std::filesystem::path& path, const ActionResult& result) {
  if (result) {
    std::cout << messages::kSaveCommandSucceeded << path.string() << std::endl;
    app.show_notice({.kind = NoticeKind::Success, .key = "save_success", .detail = notice_file_name(path)});
  } else {
    std::cerr << messages::kSaveCommandFailed << result.error() << std::endl;
    app.show_notice(failure_notice("save_failed", path, result.error()));
  }
}

}  // namespace marlinde::state
