// The engine's preference store reading its file ("prefs.json"): whatever it accepts,
// it writes back so that the next run reads the same values.
#include <bit>
#include <cstring>
#include <map>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Values = std::map<std::string, engine::PlayerPrefs::Value>;

bool Same(const engine::PlayerPrefs::Value& a, const engine::PlayerPrefs::Value& b) {
  if (a.index() != b.index()) return false;
  // Bits are compared instead of values, so a NaN matches itself only with the same payload, and
  // 0.0 differs from -0.0.
  if (auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzzsupport::FreshFolder() / "prefs.json";
  fuzzsupport::WriteFile(file, fuzzsupport::Text(data, size));
  Values first;
  {
    engine::PlayerPrefs prefs(file);
    // A copy taken before the extra key goes in, so it holds what was read from the input and
    // outlives this store.
    first = prefs.entries();
    prefs.SetString("fuzz.written", "x");
    if (!prefs.Save()) fuzzsupport::Broken("the store could not save");
  }
  // Opened after the first store is gone; what it knows comes from the saved file.
  engine::PlayerPrefs again(file);
  Values second = again.entries();
  // The input may contain this key already, so first may or may not have it, while second must.
  first.erase("fuzz.written");
  if (second.erase("fuzz.written") != 1) fuzzsupport::Broken("the written key did not come back");
  if (first.size() != second.size()) fuzzsupport::Broken("entries were lost or gained");
  for (const auto& [key, value] : first) {
    auto it = second.find(key);
    if (it == second.end() || !Same(value, it->second)) fuzzsupport::Broken("\"" + key + "\" came back changed");
  }
  return 0;
}
