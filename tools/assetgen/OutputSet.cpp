/*
 * Collects generated files in memory under their relative paths, then either writes them below a
 * root folder or lists those whose bytes differ from what is on disk.
 */
#include "tools/assetgen/OutputSet.h"

#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace fs = std::filesystem;

// Adding a path a second time replaces the bytes stored before.
void OutputSet::Add(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }

bool OutputSet::WriteTo(const fs::path& root) const {
  bool ok = true;
  for (const auto& [rel, bytes] : files_) {
    fs::path file = root / fs::path(rel);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      engine::Log::Error("assetgen: cannot create folder " + file.parent_path().string() + ": " + ec.message());
      ok = false;
      // The loop goes on after a failure, so one run logs the other failing files too.
      continue;
    }
    std::string error;
    if (!engine::WriteFileAtomic(file, bytes, &error)) {
      engine::Log::Error("assetgen: cannot write " + file.string() + ": " + error);
      ok = false;
    }
  }
  return ok;
}

// A failed read counts as a difference, the same as changed bytes.
std::vector<std::string> OutputSet::Differences(const fs::path& root) const {
  std::vector<std::string> out;
  for (const auto& [rel, bytes] : files_) {
    std::string onDisk;
    // One byte over the expected size is enough to tell a bigger file apart.
    if (!engine::ReadFileLimited(root / fs::path(rel), bytes.size() + 1, onDisk) || onDisk != bytes)
      out.push_back(rel);
  }
  return out;
}
