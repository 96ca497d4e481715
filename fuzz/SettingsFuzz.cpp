// The settings file ("settings.json", --config): merged over the defaults, every value
// read back by every getter.
#include "engine/util/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzzsupport::FreshFolder() / "settings.json";
  fuzzsupport::WriteFile(file, fuzzsupport::Text(data, size));
  engine::Settings settings;
  // A copy, not a reference, so that it still shows the defaults after LoadFile.
  const nlohmann::json before = settings.values();
  std::string error;
  if (!settings.LoadFile(file, &error)) {
    if (error.empty()) fuzzsupport::Broken("a refused file without a reason");
    // Loading is all or nothing: a file refused halfway must leave no merged value behind.
    if (settings.values() != before) fuzzsupport::Broken("a refused file changed the values");
    return 0;
  }
  // Each getter meets values of types it does not expect, such as GetInt on a string. The results
  // are ignored; the calls just have to return.
  for (auto it = settings.values().begin(); it != settings.values().end(); ++it) {
    settings.GetString(it.key());
    settings.GetInt(it.key());
    settings.GetDouble(it.key());
    settings.GetBool(it.key());
  }
  return 0;
}
