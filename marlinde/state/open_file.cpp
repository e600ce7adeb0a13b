#include "marlinde/state/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <utility>

#include "marlinde/state/messages.h"
#include "marlinde/state/reports.h"
#include "marlinde/state/unsaved_changes.h"

namespace marlinde::toolbar {
namespace {

namespace messages = state::messages;

// Nothing when `path` names something that exists (any kind, as its
// metadata says); otherwise the system's text for why it cannot be looked at.
std::optional<std::string> missing_error(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!error && std::filesystem::exists(status)) return std::nullopt;
  return error ? error.message() : std::generic_category().message(ENOENT);
}

// The extension rule: the text after the last dot of the last component;
// none when the component has no dot or its only dot comes first.
bool has_ofd_extension(const std::filesystem::path& path) {
  return path.filename().extension().native() == ".ofd";
}

// Opens the file for reading and closes it at once, so that a file that
// cannot be opened is told apart from one that cannot be read. Non-blocking,
// so that a named pipe does not hold the loop. The system's text, or
// nothing when it opens.
std::optional<std::string> open_error(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::generic_category().message(errno);
  ::close(fd);
  return std::nullopt;
}

}  // namespace

webui::Task open_file_coroutine(webui::Receiver<std::filesystem::path> paths, state::AppState app,
                                state::PlatformHandle platform, webui::Spawner spawner) {
  while (std::optional<std::filesystem::path> path = co_await paths.next()) {
    app.dismiss_notice();
    if (std::optional<std::string> missing = missing_error(*path)) {
      state::report_load_failure(app, *path, std::string(messages::kOpenFileFailed) + *missing);
      continue;
    }
    if (!has_ofd_extension(*path)) {
      state::report_load_failure(app, *path, messages::kNotAnOfdName);
      continue;
    }
    auto settled = state::ask_to_save_changes(app, platform, spawner);
    if (!co_await settled) continue;
    std::cout << messages::kLoadingFile << path->native() << '\n';

    state::ActionResult result;
    if (std::optional<std::string> error = open_error(*path)) {
      result = std::unexpected(std::string(messages::kOpenFileFailed) + *error);
    } else {
      auto bytes = co_await platform->read_file(*path);
      if (!bytes) {
        result = std::unexpected(std::string(messages::kReadFileFailed) + bytes.error());
      } else {
        // Where the user stands now: the save dialog starts beside it.
        std::error_code unresolved;
        const std::filesystem::path file = std::filesystem::absolute(*path, unresolved).lexically_normal();
        result = app.load_document(*bytes, unresolved ? *path : file);
      }
    }
    if (result) {
      std::cout << messages::kLoadSucceeded << path->native() << '\n';
    } else {
      state::report_load_failure(app, *path, result.error());
    }
  }
}

}  // namespace marlinde::toolbar
