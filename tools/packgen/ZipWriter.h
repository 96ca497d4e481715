#pragma once
// Collects named entries in memory and writes them as one zip file (libzip). Entry
// times are fixed, so the same entries give the same archive bytes.

#include <filesystem>
#include <string>
#include <vector>

class ZipWriter {
 public:
  // `compress`: deflate (text, WAV) or store (PNG, already compressed).
  void Add(std::string name, std::string data, bool compress);
  // Writes the archive; false with `error` on failure (the old file is then untouched,
  // libzip writes through a temporary file).
  bool WriteTo(const std::filesystem::path& file, std::string& error) const;

 private:
  struct Entry {
    std::string name;
    std::string data;
    bool compress;
  };
  std::vector<Entry> entries_;
};
