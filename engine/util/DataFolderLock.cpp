/*
 * Ties a non-blocking flock to the life of one object: Acquire makes the folder, opens the lock
 * file, takes the lock and hands the descriptor to the object it returns, whose destructor closes
 * it. The lock belongs to the open descriptor and not to the file's existence, so a file left by
 * an earlier run blocks nobody. The process id stored in the file only feeds the error message.
 */
#include "engine/util/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/util/DataFolder.h"

namespace engine {

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file stays for the next run.
  ::close(fd_);
}

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / std::string(DataFolder::kLockFileName);
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, because pread and close may change errno, which picks the message below.
    const int err = errno;
    std::string owner;
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      buf[n] = '\0';
      owner = std::string(buf, std::strcspn(buf, "\n"));
    }
    ::close(fd);
    if (err == EWOULDBLOCK) {
      error = "another instance" + (owner.empty() ? std::string() : " (process " + owner + ")") +
              " is using the data folder " + folder.string() + "; close it first or use another --data-dir";
    } else {
      error = "cannot lock the data folder " + folder.string() + ": " + std::strerror(err);
    }
    return nullptr;
  }
  // Written only once the lock is held, so an instance that loses leaves the owner's id alone.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
    // The lock holds without the note; only the message of a second instance is poorer.
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

}  // namespace engine
