#pragma once
// A fresh folder under the system temp folder, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace testutil {

struct TempFolder {
  std::filesystem::path path;

  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slimetoy-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path = made;
    EXPECT_FALSE(path.empty()) << "mkdtemp failed";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace testutil
