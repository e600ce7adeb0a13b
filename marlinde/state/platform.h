// File: platform.h
//
// The services of the desktop the state needs but does not implement: the
// asynchronous file read and the save dialog. The application provides its
// implementation as a root context; tests provide fakes.
//
//   app.provide_root_context(PlatformHandle(std::make_shared<DesktopPlatform>()));
//   ...
//   const PlatformHandle platform = webui::use_context<PlatformHandle>(cx);
//   auto bytes = co_await platform->read_file(path);
//   auto target = co_await platform->choose_save_path(suggested_file_name(title));
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webui/task.h"

namespace marlinde::state {

// The save dialog's one file-type filter.
inline constexpr std::string_view kSaveFilterName = "OFD 文件";
inline constexpr std::string_view kSaveFilterPattern = "*.ofd";

// The name the save dialog suggests: `title` followed by ".ofd" (".ofd"
// for an empty title).
std::string suggested_file_name(std::string_view title);

class Platform {
 public:
  virtual ~Platform() = default;

  // Platform::read_file()
  //
  // Reads the whole file at `path` off the UI thread; the future completes
  // on the UI thread with the bytes, or with the system's error text (no
  // prefix: the caller says which step failed).
  virtual webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> read_file(
      std::filesystem::path path) = 0;

  // Platform::choose_save_path()
  //
  // Shows the native save dialog, with the filter above and
  // `suggested_name` filled in, without blocking the loop; completes with
  // the chosen path as the system gave it (never converted to display
  // text), or nothing when the user cancelled.
  virtual webui::Future<std::optional<std::filesystem::path>> choose_save_path(
      std::string suggested_name) = 0;
};

// The handle registered as root context.
using PlatformHandle = std::shared_ptr<Platform>;

}  // namespace marlinde::state
