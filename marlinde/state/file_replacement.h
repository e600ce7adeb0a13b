// File: file_replacement.h
//
// Replacing a file whole or not at all: the new content goes into a new
// file beside the target, which then takes the target's place in one
// rename. Until then the target is untouched; a replacement that is given
// up removes its new file.
//
//   auto replacement = FileReplacement::begin(target);
//   if (!replacement) return report(replacement.error());   // the system's text
//   if (auto done = replacement->commit(bytes); !done) return report(done.error());
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace marlinde::state {

class FileReplacement {
 public:
  // FileReplacement::begin()
  //
  // Creates the new, empty file in the target's folder (a hidden name that
  // no file has), with the target's permissions when it exists, and its
  // owner and group as far as the process may set them. Fails with
  // the system's text, creating nothing, also when the target exists and
  // may not be written. A target that is a symbolic link to a file replaces
  // that file, keeping the link.
  static std::expected<FileReplacement, std::string> begin(const std::filesystem::path& target);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Removes the new file unless `commit` succeeded.
  ~FileReplacement();

  // FileReplacement::commit()
  //
  // Writes `bytes` into the new file, flushes it to the disk and renames it
  // over the target. Fails with the system's text; the target then is as
  // it was and the new file is removed.
  std::expected<void, std::string> commit(std::string_view bytes);

  // The new file's path (for tests).
  const std::filesystem::path& temporary_path() const { return temporary_; }

 private:
  FileReplacement(std::filesystem::path target, std::filesystem::path temporary, int fd)
      : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}
  void discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;        // open until commit or discard
  bool done_ = false;  // renamed over the target, or removed
};

}  // namespace marlinde::state
