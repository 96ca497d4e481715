#pragma once
// Where the app keeps its files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
std::filesystem::path DefaultPersistentDataPath(std::string_view app = "slimetoy");

// True when `name` can be used as one file name directly inside a folder: not
// empty, not "." or "..", no '/', '\\' or NUL, at most 255 bytes.
bool IsSafeFileName(std::string_view name);

// `folder` / `name` when `name` is a safe file name, else nothing.
std::optional<std::filesystem::path> SafeChildPath(const std::filesystem::path& folder, std::string_view name);

// Writes `data` to `path` through a temporary file in the same folder, fsyncs it and
// renames it into place (then fsyncs the folder), so readers see the old or the new
// content and never a torn file. Returns false and sets `error` on failure; the old
// file is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// The I/O steps of one WriteFileAtomic, in order. Write comes once per piece of at most
// kAtomicWritePiece bytes; Close is where the temporary file is complete for the
// kernel (the writes are unbuffered, so there is no separate flush).
enum class AtomicWriteStep { CreateTemp, Write, Sync, Close, Rename, SyncFolder };
inline constexpr size_t kAtomicWritePiece = size_t(64) << 10;
// Called after each step has succeeded, on the writing thread; null (the default) for
// none. Tests end the process from it to leave the files exactly as a crash at that
// moment would.
using AtomicWriteHook = void (*)(AtomicWriteStep step);
void SetAtomicWriteHook(AtomicWriteHook hook);

// True for the names of the temporary files WriteFileAtomic creates (".<target>.tmp.*").
bool IsAtomicTempName(std::string_view name);

// Whole file into `out`; false when it cannot be read or is larger than 256 MiB.
bool ReadFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);
// Same, with a caller-chosen size limit in bytes (files above it are refused).
bool ReadFileLimited(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                     std::string* error = nullptr);

// Deletes temporary files that WriteFileAtomic(`path`, ...) left behind in a process
// that no longer runs (e.g. one killed mid-write). Temps of live processes stay.
// Returns how many were removed.
size_t RemoveStaleAtomicTemps(const std::filesystem::path& path);

}  // namespace engine
