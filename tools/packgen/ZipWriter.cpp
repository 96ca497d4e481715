/*
 * Add only stores entries; WriteTo hands them to libzip, which does the compressing and writing
 * when the archive is closed. WriteTo leaves the entries as they are.
 */
#include "tools/packgen/ZipWriter.h"

#include <zip.h>

namespace {

// 2024-01-01 00:00:00 UTC.
constexpr time_t kEntryTime = 1704067200;

}  // namespace

void ZipWriter::Add(std::string name, std::string data, bool compress) {
  entries_.push_back({std::move(name), std::move(data), compress});
}

bool ZipWriter::WriteTo(const std::filesystem::path& file, std::string& error) const {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // There is no archive to ask yet, so the message is built from the bare error code.
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    error = file.string() + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  // The text must be read before zip_discard, which frees the archive and its error string.
  auto fail = [&](const std::string& what) {
    error = file.string() + ": " + what + ": " + zip_strerror(archive);
    zip_discard(archive);
    return false;
  };
  for (const Entry& e : entries_) {
    // The final 0 leaves the buffer ours. libzip reads it during zip_close, so the entries must
    // stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    if (!src) return fail("cannot add " + e.name);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // After a successful add the archive owns the source; after a failed one it must be freed
    // here.
    if (index < 0) {
      zip_source_free(src);
      return fail("cannot add " + e.name);
    }
    auto i = zip_uint64_t(index);
    if (zip_set_file_compression(archive, i, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) != 0 ||
        zip_file_set_mtime(archive, i, kEntryTime, 0) != 0)
      return fail("cannot set up " + e.name);
  }
  // A failed close leaves the archive open, so fail can still read its error and discard it.
  if (zip_close(archive) != 0) return fail("cannot write the archive");
  return true;
}
