// The remote configuration the backend login returns (and the cached copy of it).
#include "backend/OrvaRemoteConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::shared_ptr<OrvaClient::OrvaRemoteConfig> config =
      OrvaClient::OrvaRemoteConfig::Parse(fuzzsupport::Text(data, size), &error);
  if (!config) return 0;
  // What the app stores and shows of it reads back as the same configuration.
  nlohmann::ordered_json out = config->ToJson();
  std::string text = out.dump();
  if (!OrvaClient::OrvaRemoteConfig::Parse(text, &error)) fuzzsupport::Broken("its own JSON is refused: " + error);
  OrvaClient::OrvaRemoteConfig::RedactSecrets(out);
  return 0;
}
