#pragma once
// Read-only access to a zip package (a downloaded slime's resources) held in memory.
// Entries are found by their exact stored name and read into memory; names are never
// turned into paths, so "../x" or "/etc/x" are just names. Opening checks the archive's
// consistency and the caps below; a damaged, truncated or oversized package fails the
// open with an error text.
//
// A ZipPackage is used by one thread at a time (normally the main thread).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Task.h"

struct zip;

namespace engine {

struct ZipLimits {
  size_t maxEntries = 4096;
  uint64_t maxEntryBytes = uint64_t(64) << 20;   // uncompressed, per entry
  uint64_t maxTotalBytes = uint64_t(256) << 20;  // uncompressed, all entries together
  uint64_t maxArchiveBytes = uint64_t(256) << 20;  // the zip file itself
};

struct ZipEntryInfo {
  std::string name;  // as stored in the archive
  uint64_t size = 0;            // uncompressed bytes
  uint64_t compressedSize = 0;
  bool directory = false;       // name ends in '/'
};

class ZipPackage;

struct ZipOpenResult {
  std::shared_ptr<ZipPackage> package;  // null on failure
  std::string error;
  explicit operator bool() const { return package != nullptr; }
};

class ZipPackage {
 public:
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Reads `file` (at most limits.maxArchiveBytes) and opens it.
  static ZipOpenResult Open(const std::filesystem::path& file, ZipLimits limits = {});
  // Opens archive bytes already in memory; `label` names the package in error texts.
  static ZipOpenResult OpenBytes(std::string bytes, std::string label, ZipLimits limits = {});
  // Reads and opens `file` on a background thread; the future completes on the main
  // thread of the current engine (a frame after the open finished, at the earliest).
  // Needs a running engine.
  static Future<ZipOpenResult> OpenAsync(const std::filesystem::path& file, ZipLimits limits = {});

  const std::string& label() const { return label_; }
  const std::vector<ZipEntryInfo>& entries() const { return entries_; }
  bool Contains(std::string_view name) const;
  const ZipEntryInfo* Find(std::string_view name) const;
  // The whole uncompressed entry, checked against its stored CRC. Nothing (and `error`
  // set) when there is no such entry or its data is damaged.
  std::optional<std::string> Read(std::string_view name, std::string* error = nullptr) const;

 private:
  ZipPackage() = default;

  std::string label_;
  std::string bytes_;  // the archive; libzip reads from it
  zip* archive_ = nullptr;
  std::vector<ZipEntryInfo> entries_;
  std::unordered_map<std::string, size_t> byName_;  // name -> index in entries_ and the archive
};

}  // namespace engine
