/*
 * Picks the data folder, checks file names, and reads or replaces whole files through POSIX calls.
 * A write fills a uniquely named temporary file beside the target, syncs and closes it, renames it
 * over the target and syncs the folder last, telling an optional hook of each step. The temporary
 * name carries the target's name and the writer's process id, which lets RemoveStaleAtomicTemps
 * find one target's leftovers and tell dead writers from live ones.
 */
#include "engine/util/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr size_t kReadLimit = size_t(256) << 20;
// Keeps the temp name under the 255-byte limit for long target names.
constexpr size_t kTempBaseMax = 200;

std::string ErrnoText(const std::string& what, const std::filesystem::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// ".<name>.tmp." — the per-target prefix of every temp WriteFileAtomic creates.
std::string TempPrefix(const std::filesystem::path& path) {
  std::string base = path.filename().string();
  // Writing and cleaning up both cut the name here, so they arrive at the same prefix for a long
  // target.
  if (base.size() > kTempBaseMax) base.resize(kTempBaseMax);
  return "." + base + ".tmp.";
}

uint32_t TempNonce() {
  uint32_t v = 0;
  ssize_t n;
  do {
    // With GRND_NONBLOCK the call fails instead of waiting when the random source is not ready
    // yet, and the clock takes over.
    n = getrandom(&v, sizeof v, GRND_NONBLOCK);
  } while (n < 0 && errno == EINTR);
  if (n != ssize_t(sizeof v)) {
    // Uniqueness comes from pid + counter + O_EXCL; the nonce only guards against pid reuse.
    v = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return v;
}

std::string Hex(uint32_t v) {
  char buf[9];
  // to_chars adds no terminator, so the length comes from r.ptr; 255 becomes "ff".
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  return std::string(buf, r.ptr);
}

std::atomic<AtomicWriteHook> g_writeHook{nullptr};

void Reached(AtomicWriteStep step) {
  // Loaded once, so a hook reset to null by another thread cannot slip in between the test and the
  // call.
  if (AtomicWriteHook hook = g_writeHook.load(std::memory_order_acquire)) hook(step);
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    // The cap gives the hook a call per piece: 150000 bytes go out as 65536, 65536 and 18928. The
    // kernel may take less than asked, so the loop advances by n.
    ssize_t n = ::write(fd, p, std::min(left, kAtomicWritePiece));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A zero return sets no errno; without this the caller would report a stale one.
      errno = EIO;
      return false;
    }
    p += n;
    left -= size_t(n);
    Reached(AtomicWriteStep::Write);
  }
  return true;
}

}  // namespace

std::filesystem::path DefaultPersistentDataPath(std::string_view app) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, since the folder would then depend on the working directory.
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / std::string(app);
  std::filesystem::path home;
  const char* env = std::getenv("HOME");
  if (env && env[0] == '/') {
    home = env;
  } else {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // A user without an entry yields 0 with a null result, so both are tested. pw_dir points into
    // buf, and the assignment below copies it before buf goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/') {
      home = result->pw_dir;
    } else {
      home = std::filesystem::temp_directory_path();
    }
  }
  return home / ".local" / "share" / std::string(app);
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

std::optional<std::filesystem::path> SafeChildPath(const std::filesystem::path& folder, std::string_view name) {
  if (!IsSafeFileName(name)) return std::nullopt;
  return folder / std::string(name);
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
  static std::atomic<uint64_t> counter{0};
  if (path.filename().empty()) {
    SetError(error, "cannot write " + path.string() + ": not a file path");
    return false;
  }
  // The temporary file must share the target's folder, because rename does not work across
  // filesystems.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    // For "prefs.json" this gives a name like ".prefs.json.tmp.4242.0.9f3a01c7".
    temp = folder / (TempPrefix(path) + std::to_string(getpid()) + "." + std::to_string(counter++) + "." +
                     Hex(TempNonce()));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name collision is worth another try; any other error leaves the loop with errno
    // intact for the message.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create temporary file", temp, errno));
    return false;
  }
  Reached(AtomicWriteStep::CreateTemp);

  auto fail = [&](const std::string& what) {
    // Kept before close and unlink can change it.
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, ErrnoText(what, path, err));
    return false;
  };

  if (!WriteAll(fd, data)) return fail("cannot write");
  // Must come before the rename, or a crash could leave the target's name on content that never
  // reached the disk.
  if (::fsync(fd) != 0) return fail("cannot sync");
  Reached(AtomicWriteStep::Sync);
  int closeResult = ::close(fd);
  // Cleared even if close failed: Linux has released the number by then, and another thread may
  // already be using it, so fail must not close it again.
  fd = -1;
  if (closeResult != 0) return fail("cannot close");
  Reached(AtomicWriteStep::Close);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace");
  Reached(AtomicWriteStep::Rename);

  // The rename is only durable once the folder entry is on disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on the target already holds the new content; false means only that the rename is not
  // confirmed as durable.
  if (dirFd < 0) {
    SetError(error, ErrnoText("wrote but cannot open folder to sync", folder, errno));
    return false;
  }
  int syncResult = ::fsync(dirFd);
  int syncErr = errno;
  ::close(dirFd);
  // Some filesystems cannot sync folders at all; the data itself is already synced.
  if (syncResult != 0 && syncErr != EINVAL && syncErr != EROFS) {
    SetError(error, ErrnoText("wrote but cannot sync folder", folder, syncErr));
    return false;
  }
  Reached(AtomicWriteStep::SyncFolder);
  return true;
}

void SetAtomicWriteHook(AtomicWriteHook hook) { g_writeHook.store(hook, std::memory_order_release); }

bool IsAtomicTempName(std::string_view name) {
  // Searching from index 1 keeps the leading dot from counting as part of the marker: ".a.tmp.5"
  // matches, ".tmp.5" does not.
  return name.size() > 1 && name.front() == '.' && name.find(".tmp.", 1) != std::string_view::npos;
}

bool ReadFileLimited(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot open", path, errno));
    return false;
  }
  struct stat st {};
  // Asking the descriptor rather than the path ties the checks to the very file that is read, even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    SetError(error, ErrnoText("cannot stat", path, err));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    SetError(error, ErrnoText("cannot read", path, EISDIR));
    return false;
  }
  auto tooLarge = [&] {
    ::close(fd);
    SetError(error, "refusing to read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes");
    return false;
  };
  // Only a regular file has a size to check up front; for pipes and the like the running total in
  // the loop enforces the limit.
  if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > maxBytes) return tooLarge();

  std::string data;
  if (S_ISREG(st.st_mode)) data.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      SetError(error, ErrnoText("cannot read", path, err));
      return false;
    }
    if (n == 0) break;
    // The file may grow while we read; the limit holds for what we actually take.
    if (data.size() + size_t(n) > maxBytes) return tooLarge();
    data.append(buf, size_t(n));
  }
  ::close(fd);
  // Assigned only on success, so the caller's string is unchanged after any failure.
  out = std::move(data);
  return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& out, std::string* error) {
  return ReadFileLimited(path, kReadLimit, out, error);
}

size_t RemoveStaleAtomicTemps(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string prefix = TempPrefix(path);
  size_t removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // <prefix><pid>.<counter>.<nonce>
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    auto r = std::from_chars(first, last, pid);
    // The id must be positive and followed by a dot. Zero and negative numbers would make kill
    // address process groups instead of one process.
    if (r.ec != std::errc() || r.ptr == last || *r.ptr != '.' || pid <= 0) continue;
    // This process may be in the middle of a write on another thread.
    if (pid == long(getpid())) continue;
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process lives under
    // another user, so ESRCH alone counts as dead.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeEc;
    if (std::filesystem::remove(it->path(), removeEc)) ++removed;
  }
  return removed;
}

}  // namespace engine
