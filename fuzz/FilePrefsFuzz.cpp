// The file-backed preference store reading "PlayerPrefs.txt": whatever it accepts, it
// writes back so that the next run reads the same values.
#include <cmath>
#include <map>

#include "engine/prefs/FilePrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Value = engine::FilePrefs::Value;

// Values of different types differ even when the numbers agree, and once the indexes match, the
// std::get below cannot throw.
bool Same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) {
    float g = std::get<float>(b);
    // NaN comes back as a NaN; its payload is not kept.
    if (std::isnan(*f)) return std::isnan(g);
    // 0.0 == -0.0 is true, so the sign bit is compared too and a lost minus shows up.
    return *f == g && std::signbit(*f) == std::signbit(g);
  }
  return a == b;
}

// A key listed twice keeps its last value, so the sizes compared later count distinct keys.
std::map<std::string, Value> ByKey(const engine::FilePrefs& store) {
  std::map<std::string, Value> out;
  for (auto& [key, value] : store.Entries()) out.insert_or_assign(key, value);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzzsupport::FreshFolder();
  fuzzsupport::WriteFile(folder / engine::FilePrefs::kFileName, fuzzsupport::Text(data, size));
  std::map<std::string, Value> first;
  {
    // The scope destroys this store before the next one opens the folder, so the second run has
    // only the file to read from.
    engine::FilePrefs store(folder);
    first = ByKey(store);
    store.SetInt("fuzz.written", 7);
    if (!store.Flush()) fuzzsupport::Broken("the store could not flush");
  }
  engine::FilePrefs again(folder);
  std::map<std::string, Value> second = ByKey(again);
  // The input may hold this key itself, with another value, so it leaves both maps before they are
  // compared.
  first.erase("fuzz.written");
  if (second.erase("fuzz.written") != 1) fuzzsupport::Broken("the written key did not come back");
  if (first.size() != second.size()) fuzzsupport::Broken("entries were lost or gained");
  // With equal sizes, finding every first key in second proves that the key sets match.
  for (const auto& [key, value] : first) {
    auto it = second.find(key);
    if (it == second.end() || !Same(value, it->second)) fuzzsupport::Broken("\"" + key + "\" came back changed");
  }
  return 0;
}
