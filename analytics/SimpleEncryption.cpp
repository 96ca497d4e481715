#include "analytics/SimpleEncryption.h"

#include "engine/core/Engine.h"
#include "engine/crypto/Crypto.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace PavoEventSystem {
namespace {

struct Provider {
  bool loaded = false;
  bool usable = false;
  bool complained = false;
  std::string key;
  std::string cipher;  // room reused from payload to payload
};

Provider& TheProvider() {
  static Provider provider;
  return provider;
}

Provider& Loaded() {
  Provider& p = TheProvider();
  if (p.loaded) return p;
  p.loaded = true;
  engine::Engine* e = engine::Engine::TryGet();
  p.key =
      e ? e->settings().GetString("collector.key") : engine::Settings::Defaults().value("collector.key", std::string());
  p.usable = SimpleEncryption::IsUsableKey(p.key);
  return p;
}

}  // namespace

bool SimpleEncryption::IsUsableKey(std::string_view key) {
  if (key.size() != 16) return false;
  for (char c : key)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

std::optional<std::string> SimpleEncryption::EncryptString(std::string_view text) {
  Provider& p = Loaded();
  if (!p.usable) {
    // The key itself stays out of the log.
    if (!p.complained) engine::Log::Error("PavoEvent: the setting collector.key is not 16 ASCII characters");
    p.complained = true;
    return std::nullopt;
  }
  if (!engine::crypto::AesEcbEncryptInto(p.key, text, p.cipher)) {
    engine::Log::Error("PavoEvent: the payload could not be encrypted");
    return std::nullopt;
  }
  std::string out;
  // Room for the request body around the text, which then needs no copy of its own.
  out.reserve(4 * ((p.cipher.size() + 2) / 3) + 32);
  engine::crypto::Base64EncodeAppend(p.cipher, out);
  return out;
}

void SimpleEncryption::ResetForTesting() { TheProvider() = Provider{}; }

}  // namespace PavoEventSystem
