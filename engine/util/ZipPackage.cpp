/*
 * Opens a zip held in memory through libzip and serves its entries by exact name. Open loads a
 * file and hands the bytes to OpenBytes, which parses them, checks the limits and lists the
 * entries; OpenAsync runs Open in the background. Contains and Find answer from that list alone,
 * while Read decompresses an entry on request. An entry's position in entries_ is also its index
 * in the archive, and byName_ stores that number, so the listing loop must keep archive order and
 * skip nothing.
 */
#include "engine/util/ZipPackage.h"

#include <zip.h>

#include "engine/core/BackgroundQueue.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace engine {
namespace {

std::string ZipErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text ? text : "unknown error";
}

}  // namespace

// The body runs before the members are destroyed, so bytes_ still exists while libzip lets go of
// it. archive_ is null when OpenBytes gave up before the archive was open.
ZipPackage::~ZipPackage() {
  if (archive_) zip_discard(archive_);
}

ZipOpenResult ZipPackage::Open(const std::filesystem::path& file, ZipLimits limits) {
  std::string bytes, error;
  if (!ReadFileLimited(file, size_t(limits.maxArchiveBytes), bytes, &error))
    return {nullptr, "package " + file.string() + ": " + error};
  return OpenBytes(std::move(bytes), file.string(), limits);
}

ZipOpenResult ZipPackage::OpenBytes(std::string bytes, std::string label, ZipLimits limits) {
  auto fail = [&](const std::string& why) { return ZipOpenResult{nullptr, "package " + label + ": " + why}; };
  if (bytes.size() > limits.maxArchiveBytes)
    return fail("archive of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                std::to_string(limits.maxArchiveBytes));
  if (bytes.empty()) return fail("empty file, not a zip archive");

  std::shared_ptr<ZipPackage> pkg(new ZipPackage());
  pkg->label_ = label;
  // The bytes move into the package before libzip sees them. The source below gets 0 as its free
  // flag, so libzip reads this buffer in place and never frees it; bytes_ must stay unchanged as
  // long as archive_ is open.
  pkg->bytes_ = std::move(bytes);

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(pkg->bytes_.data(), pkg->bytes_.size(), 0, &error);
  if (!source) {
    std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    return fail(text);
  }
  pkg->archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!pkg->archive_) {
    // A failed open leaves the source with the caller, so it is freed here. After a successful
    // open the archive owns it.
    zip_source_free(source);
    bool duplicate = zip_error_code_zip(&error) == ZIP_ER_EXISTS;
    std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    if (duplicate) return fail("an entry name appears twice");
    return fail("damaged or not a zip archive (" + text + ")");
  }
  zip_error_fini(&error);

  zip_int64_t count = zip_get_num_entries(pkg->archive_, 0);
  if (count < 0) return fail("cannot list the entries");
  if (uint64_t(count) > limits.maxEntries)
    return fail(std::to_string(count) + " entries, more than the limit of " + std::to_string(limits.maxEntries));

  // Adds up the sizes the archive declares, so nothing is decompressed yet. The comparisons are
  // strict: with the default limits, four entries of 64 MiB make exactly 256 MiB and pass, and one
  // more byte fails.
  uint64_t total = 0;
  pkg->entries_.reserve(size_t(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(pkg->archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      return fail("entry " + std::to_string(i) + " is unreadable");
    ZipEntryInfo info;
    info.name = st.name;
    info.size = st.size;
    info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    info.directory = !info.name.empty() && info.name.back() == '/';
    if (info.size > limits.maxEntryBytes)
      return fail("entry \"" + info.name + "\" of " + std::to_string(info.size) + " bytes is over the limit of " +
                  std::to_string(limits.maxEntryBytes));
    total += info.size;
    if (total > limits.maxTotalBytes)
      return fail("entries add up to more than the limit of " + std::to_string(limits.maxTotalBytes) + " bytes");
    if (!pkg->byName_.emplace(info.name, pkg->entries_.size()).second)
      return fail("entry name \"" + info.name + "\" appears twice");
    pkg->entries_.push_back(std::move(info));
  }
  return {std::move(pkg), ""};
}

Future<ZipOpenResult> ZipPackage::OpenAsync(const std::filesystem::path& file, ZipLimits limits) {
  // The lambda holds copies, because the caller's path may be gone by the time the task runs.
  return RunInBackground<ZipOpenResult>([file, limits] { return Open(file, limits); });
}

bool ZipPackage::Contains(std::string_view name) const { return Find(name) != nullptr; }

const ZipEntryInfo* ZipPackage::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::optional<std::string> ZipPackage::Read(std::string_view name, std::string* error) const {
  auto setError = [&](const std::string& why) {
    if (error) *error = "package " + label_ + ": " + why;
    return std::nullopt;
  };
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return setError("no entry \"" + std::string(name) + "\"");
  const ZipEntryInfo& info = entries_[it->second];
  if (info.directory) return setError("\"" + info.name + "\" is a folder");

  zip_file_t* f = zip_fopen_index(archive_, zip_uint64_t(it->second), 0);
  if (!f) return setError("cannot open \"" + info.name + "\": " + ZipErrorText(zip_get_error(archive_)));
  std::string data(size_t(info.size), '\0');
  size_t got = 0;
  std::string failure;
  // zip_fread may deliver less than asked, so each pass continues at got. A return of 0 is the end
  // of the data, reported below if it came too soon. An empty entry skips the loop but still gets
  // the closing read.
  while (got < data.size()) {
    zip_int64_t n = zip_fread(f, data.data() + got, data.size() - got);
    if (n < 0) {
      failure = ZipErrorText(zip_file_get_error(f));
      break;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  if (failure.empty() && got < data.size()) failure = "data ends early";
  if (failure.empty()) {
    // The stored size is a promise; more data means a damaged entry. This read also
    // reaches the end of the entry, where the CRC is checked.
    char extra;
    zip_int64_t n = zip_fread(f, &extra, 1);
    if (n < 0) failure = ZipErrorText(zip_file_get_error(f));
    if (n > 0) failure = "more data than its stored size";
  }
  zip_fclose(f);
  if (!failure.empty()) return setError("entry \"" + info.name + "\" is damaged: " + failure);
  return data;
}

}  // namespace engine
