// File: file_read.h
//
// Reading a whole file without blocking the UI loop: the bytes are read on a
// GIO worker thread, and the task that awaits them continues on the UI loop.
//
//   webui::Task open(AppState app, std::string path) {
//     auto bytes = co_await webui::host::read_file(path, kMaxPackageBytes);
//     if (!bytes) co_return;                    // bytes.error() says why
//     app.load_document(std::move(*bytes));
//   }
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "webui/task.h"

namespace webui::host {

using FileBytes = std::expected<std::vector<std::uint8_t>, std::string>;

// read_file()
//
// Reads the file at the native path `path`. A file that cannot be opened or
// read, that is not a regular file, or that holds more than `max_bytes`
// bytes gives an error text and no bytes (a larger file is never read into
// memory). Must be called on the UI thread, under a running GLib main loop.
Future<FileBytes> read_file(std::string path, std::uint64_t max_bytes);

}  // namespace webui::host
