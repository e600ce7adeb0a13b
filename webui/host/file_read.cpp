#include "webui/host/file_read.h"

#include <memory>
#include <utility>

#include <gio/gio.h>

#include "webui/host/gobject_ptr.h"

namespace webui::host {

namespace {

struct ReadJob {
  std::string path;
  std::uint64_t max_bytes;
  FileBytes result;
};

std::string describe(const GError* error) { return error != nullptr ? error->message : "read failed"; }

// Runs on a worker thread: touches only the job and GIO.
FileBytes read_whole(const ReadJob& job) {
  GObjectPtr<GFile> file(g_file_new_for_path(job.path.c_str()));
  GError* raw_error = nullptr;
  GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!stream) return std::unexpected(describe(error.get()));

  GObjectPtr<GFileInfo> info(g_file_input_stream_query_info(
      stream.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, &raw_error));
  error.reset(raw_error);
  if (!info) return std::unexpected(describe(error.get()));
  if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) return std::unexpected("not a regular file");
  const auto size = static_cast<std::uint64_t>(g_file_info_get_size(info.get()));
  if (size > job.max_bytes) return std::unexpected("file too large");

  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  // The size may change while we read: the cap holds for what is read.
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const gssize got = g_input_stream_read(G_INPUT_STREAM(stream.get()), chunk, sizeof chunk, nullptr, &raw_error);
    error.reset(raw_error);
    if (got < 0) return std::unexpected(describe(error.get()));
    if (got == 0) break;
    if (bytes.size() + static_cast<std::uint64_t>(got) > job.max_bytes) return std::unexpected("file too large");
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace

Future<FileBytes> read_file(std::string path, std::uint64_t max_bytes) {
  auto [future, completer] = make_future<FileBytes>();
  auto* job = new ReadJob{std::move(path), max_bytes, {}};
  GTask* task = g_task_new(nullptr, nullptr, AsyncCall::callback,
                           AsyncCall::make([completer](GObject*, GAsyncResult* result) {
                             auto* done = static_cast<ReadJob*>(g_task_get_task_data(G_TASK(result)));
                             completer.complete(std::move(done->result));
                           }));
  g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<ReadJob*>(data); });
  g_task_run_in_thread(task, [](GTask* self, gpointer, gpointer data, GCancellable*) {
    auto* running = static_cast<ReadJob*>(data);
    running->result = read_whole(*running);
    g_task_return_boolean(self, TRUE);
  });
  g_object_unref(task);
  return future;
}

}  // namespace webui::host
