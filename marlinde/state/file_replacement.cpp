#include "marlinde/state/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "tessaly/types/uuid.h"

namespace marlinde::state {
namespace {

// Tries before giving up on finding a free name (each one random).
constexpr int kNameAttempts = 16;
// The part of the target's name the new file's name repeats, in bytes, so
// that the new name stays within the file system's limit.
constexpr std::size_t kNameStemLimit = 200;

std::string system_text(int error) { return std::generic_category().message(error); }

// The file a save replaces: through a symbolic link to an existing file,
// that file, so that the link stays a link.
std::filesystem::path resolved_target(const std::filesystem::path& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) return target;
  std::filesystem::path resolved = std::filesystem::canonical(target, error);
  return error ? target : resolved;
}

}  // namespace

std::expected<FileReplacement, std::string> FileReplacement::begin(const std::filesystem::path& requested) {
  std::filesystem::path target = resolved_target(requested);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  // New files get 0666 less the umask, as the target would if it were new;
  // an existing target keeps its permissions.
  struct stat target_stat {};
  const bool target_exists = ::stat(target.c_str(), &target_stat) == 0 && S_ISREG(target_stat.st_mode);
  // A file the user may not write stays as it is, as it would if it were
  // written in place.
  if (target_exists && ::access(target.c_str(), W_OK) != 0) return std::unexpected(system_text(errno));
  const std::string stem = target.filename().native().substr(0, kNameStemLimit);

  int last_error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path temporary =
        folder / ("." + stem + "." + tessaly::new_uuid_v4().substr(0, 8) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      last_error = errno;
      if (last_error == EEXIST) continue;
      return std::unexpected(system_text(last_error));
    }
    FileReplacement replacement(std::move(target), std::move(temporary), fd);
    if (target_exists) {
      // The owner where the process may give it (root, or a group the user
      // is in); otherwise the new file stays the user's. Before the mode:
      // a change of owner clears the set-id bits.
      if (::fchown(fd, target_stat.st_uid, target_stat.st_gid) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), target_stat.st_gid) != 0) {
        // Neither is allowed: the new file keeps the user as its owner.
      }
      if (::fchmod(fd, target_stat.st_mode & 07777) != 0) {
        return std::unexpected(system_text(errno));  // the destructor removes the new file
      }
    }
    return replacement;
  }
  return std::unexpected(system_text(last_error));
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      done_(std::exchange(other.done_, true)) {}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!done_) {
    ::unlink(temporary_.c_str());
    done_ = true;
  }
}

std::expected<void, std::string> FileReplacement::commit(std::string_view bytes) {
  auto fail = [this](int error) {
    discard();
    return std::unexpected(system_text(error));
  };
  if (done_ || fd_ < 0) return fail(EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // On the disk before it takes the target's place: a crash must not leave
  // an empty file where the document was.
  if (::fsync(fd_) != 0) return fail(errno);
  if (::close(std::exchange(fd_, -1)) != 0) return fail(errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
  done_ = true;
  return {};
}

}  // namespace marlinde::state
