/*
 * Records each analytics call twice, as a JSON object in a bounded vector and as one line at the
 * end of a file. Append turns the call into text, stores it, makes sure the text starts on a fresh
 * line and passes it to Write, which moves a full file aside and appends. The flag checkedTail_
 * ties the two together: a failed write clears it, so the next call looks at the last byte of the
 * file again.
 */
#include "sandbox/AnalyticsCallLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/util/Log.h"

namespace fs = std::filesystem;

namespace {

// True when the file is missing, empty or ends with a line feed.
bool EndsWithNewline(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char last = '\n';
  off_t size = ::lseek(fd, 0, SEEK_END);
  if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) last = '\n';
  ::close(fd);
  return last == '\n';
}

}  // namespace

AnalyticsCallLog::AnalyticsCallLog(fs::path folder) : folder_(std::move(folder)), file_(folder_ / kFileName) {}

void AnalyticsCallLog::Append(nlohmann::ordered_json call) {
  // Bytes that are not valid UTF-8 are replaced, where the default handler would throw. The text
  // is made before the call is moved into the vector below.
  std::string line = call.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  // Drops the oldest tenth in one go, 1000 of 10000, so the costly shift of the vector happens
  // once per 1000 calls and not at each one.
  if (calls_.size() >= kMaxCallsInMemory) calls_.erase(calls_.begin(), calls_.begin() + kMaxCallsInMemory / 10);
  calls_.push_back(std::move(call));
  if (!checkedTail_) {
    checkedTail_ = true;
    if (!EndsWithNewline(file_)) line.insert(line.begin(), '\n');
  }
  if (Write(line)) return;
  // A part of the line may be on disk: start the next one on a line of its own.
  checkedTail_ = false;
  if (!failureLogged_) {
    failureLogged_ = true;
    engine::Log::Warning("analytics stand-in: cannot append to " + file_.string() + ": " + std::strerror(errno) +
                         "; calls are kept in memory only");
  }
}

bool AnalyticsCallLog::Write(const std::string& line) {
  std::error_code ec;
  // On an error, such as a missing file, file_size returns the largest possible number, so the
  // size test alone would pass; ec has to be clear as well.
  if (fs::file_size(file_, ec) >= kMaxFileBytes && !ec) fs::rename(file_, folder_ / kOlderFileName, ec);
  int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = line.data();
  size_t left = line.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= size_t(n);
  }
  // close may overwrite errno, and Append still needs the reason of the failed write for its
  // warning.
  int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  return ok;
}
