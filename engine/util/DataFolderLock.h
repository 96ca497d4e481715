#pragma once
// One running app per data folder: an exclusive lock on the file
// DataFolder::kLockFileName inside it, held for as long as the object lives. The kernel
// drops the lock when the process ends in any way (a kill included), so a crash never
// leaves the folder locked. The file holds the owner's process id, for the message the
// next one gets.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Locks `folder` (created when missing). Nothing, with `error` set, when another
  // process holds the lock or the lock file cannot be opened.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
