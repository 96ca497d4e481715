#pragma once
// Shared pieces of the fuzz targets: quiet logging, a scratch folder per process, and
// archives and files built in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzsupport {

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Called once per process: no log line reaches the console (readers log every refusal,
// which would drown the fuzzer's own output).
void Quiet();

// An empty folder of this process, emptied again on every call; removed at exit.
const std::filesystem::path& FreshFolder();

// `data` written to `file` as it is (not atomically: the readers must cope anyway).
void WriteFile(const std::filesystem::path& file, std::string_view data);

// A zip archive of stored (uncompressed) entries, in the given order.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

// Ends the process with a message, so that the fuzzer records the input: for
// properties the readers must keep (a stored value that reads back differently).
[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzzsupport
