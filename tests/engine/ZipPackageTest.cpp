/*
 * Builds small zip archives on disk with libzip, opens them through ZipPackage and checks the
 * entry list, the data read back and the error text. The synchronous tests share a fixture whose
 * temporary directory holds the archives. Some tests rewrite an archive's bytes after it is
 * closed, to get states the writer does not produce. The last test awaits two opens from a
 * coroutine while the test loop pumps engine frames.
 */
#include "engine/util/ZipPackage.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "engine/util/Paths.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::ZipLimits;
using engine::ZipPackage;

// Leaving out the third initializer gives a deflated entry; passing false stores the bytes
// unchanged.
struct Entry {
  std::string name;
  std::string data;
  bool compress = true;
};

// Writes `entries` as a zip file with libzip.
void WriteZip(const fs::path& file, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    // The final 0 tells libzip not to take ownership of the buffer. It reads the data only in
    // zip_close, so `entries` must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0) << e.name;
    zip_set_file_compression(z, zip_uint64_t(i), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // The archive is written here, so a source that cannot be read or a full disk shows up as a
  // failed close rather than at the add.
  ASSERT_EQ(zip_close(z), 0);
}

// A function that returns a value cannot use ASSERT macros, so a failed read marks the test failed
// but still returns whatever `out` holds.
std::string Bytes(const fs::path& file) {
  std::string out;
  EXPECT_TRUE(engine::ReadFile(file, out));
  return out;
}

// A linear congruential generator that wraps at 32 bits, so the same seed gives the same bytes on
// each run. The top byte is taken because the low bits of such a generator repeat after very short
// periods.
std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return s;
}

// GoogleTest builds a new fixture for each test, so archives with equal names in different tests
// do not meet.
class ZipPackageTest : public ::testing::Test {
 protected:
  fs::path Make(const std::string& name, const std::vector<Entry>& entries) {
    fs::path file = dir_.path() / name;
    WriteZip(file, entries);
    return file;
  }
  testing_support::TempDir dir_;
};

TEST_F(ZipPackageTest, ReadsEntriesByTheirExactNames) {
  // Stored without compression below, so both a stored and a deflated entry are read back.
  const std::string blob = Noise(100000, 7);
  fs::path file = Make("p.zip", {{"slime.mat", "{\"shader\":\"Slime/Gloss\"}"},
                                 {"tex/main.png", blob, false},
                                 {"../escape.txt", "just a name"},
                                 {"/etc/absolute.txt", "also a name"},
                                 {"folder/", ""}});
  auto opened = ZipPackage::Open(file);
  ASSERT_TRUE(opened) << opened.error;
  const ZipPackage& pkg = *opened.package;
  // The indexes that follow rely on entries being listed in the order they were added.
  ASSERT_EQ(pkg.entries().size(), 5u);
  EXPECT_EQ(pkg.entries()[1].name, "tex/main.png");
  EXPECT_EQ(pkg.entries()[1].size, blob.size());
  EXPECT_TRUE(pkg.entries()[4].directory);

  // A failed read turns into an empty string here, which differs from the expected text and fails
  // the check.
  EXPECT_EQ(pkg.Read("slime.mat").value_or(""), "{\"shader\":\"Slime/Gloss\"}");
  EXPECT_EQ(pkg.Read("tex/main.png").value_or(""), blob);
  // Hostile names are ordinary keys: readable by exactly that name, never a path.
  EXPECT_EQ(pkg.Read("../escape.txt").value_or(""), "just a name");
  EXPECT_EQ(pkg.Read("/etc/absolute.txt").value_or(""), "also a name");
  // This is where the name would land if it were joined to the temporary directory as a path.
  EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.txt"));

  std::string error;
  // Wrong case, a missing folder prefix, a backslash and an empty name do not match. "folder/" is
  // in the list, but as a directory it has no data to read.
  for (const char* missing : {"SLIME.MAT", "main.png", "escape.txt", "tex\\main.png", "folder/", ""}) {
    EXPECT_FALSE(pkg.Read(missing, &error).has_value()) << missing;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_NE(error.find("p.zip"), std::string::npos) << error;
}

TEST_F(ZipPackageTest, DamagedOrForeignFilesFailToOpen) {
  fs::path good = Make("good.zip", {{"a.txt", Noise(5000, 1)}, {"b.txt", Noise(5000, 2)}});
  const std::string bytes = Bytes(good);
  // The intact archive must open first, so that the failures below come from the damage.
  ASSERT_TRUE(ZipPackage::Open(good));

  // The loop changes 30 bytes, from 60 to 31 before the end. The end record takes the last 22, so
  // it stays intact and still points at a directory that no longer parses.
  std::string flippedDirectory = bytes;
  // The central directory sits before the 22-byte end record; scramble its middle.
  for (size_t i = bytes.size() - 60; i < bytes.size() - 30; ++i) flippedDirectory[i] ^= 0x5a;

  struct Case {
    const char* label;
    std::string data;
  };
  for (const Case& c : {Case{"half", bytes.substr(0, bytes.size() / 2)},
                        Case{"no end record", bytes.substr(0, bytes.size() - 22)},
                        Case{"one byte short", bytes.substr(0, bytes.size() - 1)},
                        Case{"scrambled directory", flippedDirectory},
                        Case{"text", "this is not a zip archive at all\n"},
                        Case{"empty", ""}}) {
    fs::path file = dir_.path() / (std::string(c.label) + ".zip");
    ASSERT_TRUE(engine::WriteFileAtomic(file, c.data));
    auto opened = ZipPackage::Open(file);
    EXPECT_FALSE(opened) << c.label;
    // None of the labels contains this word, so the match does not come from the file's own name.
    EXPECT_NE(opened.error.find("package"), std::string::npos) << c.label << ": " << opened.error;
  }
  auto missing = ZipPackage::Open(dir_.path() / "missing.zip");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.error.empty());
}

// Opening reads the directory, which is untouched, so the flipped data bit surfaces only when the
// entry is read and its checksum no longer matches.
TEST_F(ZipPackageTest, CorruptEntryDataFailsTheRead) {
  const std::string data = Noise(4000, 3);
  fs::path file = Make("c.zip", {{"stored.bin", data, false}});
  std::string bytes = Bytes(file);
  // Local header: 30 fixed bytes, then the name and the extra field, then the data.
  uint16_t nameLen = uint8_t(bytes[26]) | uint16_t(uint8_t(bytes[27]) << 8);
  // Lengths are stored low byte first. The uint8_t casts keep bytes of 0x80 and above from being
  // sign-extended where char is signed.
  uint16_t extraLen = uint8_t(bytes[28]) | uint16_t(uint8_t(bytes[29]) << 8);
  // "stored.bin" has 10 characters, so with no extra field this is offset 30 + 10 + 0 + 100 = 140,
  // well inside the 4000 data bytes.
  bytes[30 + nameLen + extraLen + 100] ^= 0x01;
  ASSERT_TRUE(engine::WriteFileAtomic(file, bytes));

  auto opened = ZipPackage::Open(file);
  ASSERT_TRUE(opened) << opened.error;
  std::string error;
  EXPECT_FALSE(opened.package->Read("stored.bin", &error).has_value());
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(ZipPackageTest, DuplicateNamesAreRefused) {
  // libzip refuses to add a name twice, so the duplicate is made by patching. Both names have the
  // same length, so no offset moves, and the entry checksums cover data, not names.
  fs::path file = Make("d.zip", {{"n1", "first"}, {"n2", "second"}});
  std::string bytes = Bytes(file);
  // Rename every "n2" (local and central header) to "n1".
  for (size_t at = bytes.find("n2"); at != std::string::npos; at = bytes.find("n2", at + 2)) bytes[at + 1] = '1';
  ASSERT_TRUE(engine::WriteFileAtomic(file, bytes));
  auto opened = ZipPackage::Open(file);
  EXPECT_FALSE(opened);
  EXPECT_NE(opened.error.find("twice"), std::string::npos) << opened.error;
}

TEST_F(ZipPackageTest, CapsOnEntriesAndSizes) {
  // The unpacked sizes are 1000 + 3000 + 5000 = 9000. "c" deflates to very little, so the entry
  // size case shows that the cap counts unpacked bytes.
  fs::path file = Make("caps.zip", {{"a", Noise(1000, 1)}, {"b", Noise(3000, 2)}, {"c", std::string(5000, 'z')}});
  const uint64_t archiveSize = fs::file_size(file);
  struct Case {
    const char* label;
    ZipLimits limits;
    bool opens;
    const char* error;
  };
  ZipLimits base;
  // Starts from the default limits each time, so a failing case differs from them in one cap only.
  auto with = [&](auto change) {
    ZipLimits l = base;
    change(l);
    return l;
  };
  for (const Case& c : {
           // Limits are inclusive: values exactly equal to the caps still open, and one less is
           // refused.
           Case{"at every cap", with([&](ZipLimits& l) {
                  l.maxEntries = 3;
                  l.maxEntryBytes = 5000;
                  l.maxTotalBytes = 9000;
                  l.maxArchiveBytes = archiveSize;
                }),
                true, ""},
           Case{"entries", with([](ZipLimits& l) { l.maxEntries = 2; }), false, "entries"},
           Case{"entry size", with([](ZipLimits& l) { l.maxEntryBytes = 4999; }), false, "\"c\""},
           Case{"total size", with([](ZipLimits& l) { l.maxTotalBytes = 8999; }), false, "add up"},
           Case{"archive size", with([&](ZipLimits& l) { l.maxArchiveBytes = archiveSize - 1; }), false, "caps.zip"},
       }) {
    auto opened = ZipPackage::Open(file, c.limits);
    EXPECT_EQ(bool(opened), c.opens) << c.label << ": " << opened.error;
    if (!c.opens) {
      EXPECT_NE(opened.error.find(c.error), std::string::npos) << c.label << ": " << opened.error;
    }
  }
}

class ZipPackageAsyncTest : public testing_support::EngineTest {};

// The paths are taken by value so the coroutine keeps its own copies across suspensions. The
// results are references, so the caller's variables must outlive the task.
engine::Task OpenBoth(fs::path good, fs::path bad, std::optional<engine::ZipOpenResult>& first,
                      std::optional<engine::ZipOpenResult>& second) {
  first = co_await ZipPackage::OpenAsync(good);
  // Assigned last, so a caller that sees `second` set knows `first` is set too.
  second = co_await ZipPackage::OpenAsync(bad);
}

TEST_F(ZipPackageAsyncTest, TaskAwaitsTheOpen) {
  fs::path good = dataDir() / "good.zip";
  WriteZip(good, {{"x.mat", "material"}});
  fs::path bad = dataDir() / "bad.zip";
  // Starts with the local header signature, so the file looks like a zip at first but has no
  // directory. The space ends the hex escape; a "b" right after it would be read as another digit.
  ASSERT_TRUE(engine::WriteFileAtomic(bad, "PK\x03\x04 broken"));
  std::optional<engine::ZipOpenResult> first, second;
  engine().tasks().Start(OpenBoth(good, bad, first, second), nullptr);
  // Frames drive the task, and the deadline turns an open that never completes into a failed
  // assertion instead of a hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!second && std::chrono::steady_clock::now() < deadline) Frame();
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(*first) << first->error;
  EXPECT_EQ(first->package->Read("x.mat").value_or(""), "material");
  EXPECT_FALSE(*second);
  EXPECT_NE(second->error.find("bad.zip"), std::string::npos) << second->error;
}

}  // namespace
