/*
 * Backs the fuzz targets with one scratch folder per process, a byte-level zip writer and a fatal
 * exit. The folder's path is shared state: empty until the first request, then reused and only
 * emptied. An archive grows as two strings, the entries and the directory that points back at
 * them, joined at the end. Broken aborts, which skips exit handlers, so the folder then keeps the
 * files of the failing input.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/util/Log.h"

namespace fuzzsupport {
namespace {

std::filesystem::path g_folder;

void RemoveFolder() {
  std::error_code ec;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

// Low byte first, as zip wants: 20 becomes 14 00 in hex. Higher bits are dropped.
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

void Quiet() {
  // Above every level: the console gets nothing, sinks still see every line.
  engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
}

const std::filesystem::path& FreshFolder() {
  std::error_code ec;
  if (g_folder.empty()) {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, which then holds the real
    // path.
    std::string pattern = (base / "slimetoy-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Broken("cannot make a scratch folder");
    g_folder = pattern;
    // Registered after g_folder was constructed, so it runs before that path is destroyed.
    std::atexit(RemoveFolder);
    return g_folder;
  }
  for (const auto& item : std::filesystem::directory_iterator(g_folder, ec)) std::filesystem::remove_all(item, ec);
  return g_folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view data) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
}

std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string zip, directory;
  for (const auto& [name, data] : entries) {
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    // Taken before the header is appended. A first entry "m.mat" with 10 bytes has offset 0; the
    // next has 30 + 5 + 10 = 45.
    const uint32_t offset = uint32_t(zip.size());
    zip += "PK\x03\x04";
    Put16(zip, 20);  // version needed
    Put16(zip, 0);   // flags
    Put16(zip, 0);   // stored
    Put32(zip, 0);   // time and date
    Put32(zip, crc);
    // Compressed and uncompressed size, equal because the data is stored.
    Put32(zip, uint32_t(data.size()));
    Put32(zip, uint32_t(data.size()));
    Put16(zip, uint32_t(name.size()));
    Put16(zip, 0);
    zip += name;
    zip += data;
    directory += "PK\x01\x02";
    Put16(directory, 20);  // made by
    Put16(directory, 20);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, crc);
    Put32(directory, uint32_t(data.size()));
    Put32(directory, uint32_t(data.size()));
    Put16(directory, uint32_t(name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += name;
  }
  const uint32_t directoryAt = uint32_t(zip.size());
  zip += directory;
  zip += "PK\x05\x06";
  Put16(zip, 0);
  Put16(zip, 0);
  // Entries on this disk, then in total.
  Put16(zip, uint32_t(entries.size()));
  Put16(zip, uint32_t(entries.size()));
  Put32(zip, uint32_t(directory.size()));
  Put32(zip, directoryAt);
  Put16(zip, 0);
  return zip;
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzzsupport
