#include "sandbox/SandboxAdvertisingId.h"

#include <cmath>

#include <openssl/evp.h>

#include "engine/core/Engine.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/util/Settings.h"

SandboxAdvertisingId::SandboxAdvertisingId(std::string id, double delaySeconds, bool available)
    : id_(std::move(id)),
      delaySeconds_(std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0),
      available_(available) {}

bool SandboxAdvertisingId::Request(Callback done) {
  if (!available_ || !done) return false;
  ++requests_;
  auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delaySeconds_));
  pending_.push_back({Clock::now() + delay, std::move(done)});
  return true;
}

void SandboxAdvertisingId::Pump(Clock::time_point now) {
  std::vector<Callback> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(it->done));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks may start new requests.
  for (Callback& done : due) done(Answer{id_, true, ""});
}

void SandboxAdvertisingId::InstallFor(engine::Engine& engine) {
  const engine::Settings& s = engine.settings();
  std::string id = s.GetString("sandbox.advertising_id");
  if (id.empty()) id = IdFromSeed(engine::ReadDeviceFacts().deviceId + "/advertising");
  auto source = std::make_shared<SandboxAdvertisingId>(id, s.GetDouble("sandbox.advertising_id_delay_s", 0.2),
                                                       s.GetBool("sandbox.advertising_id_available", true));
  SandboxAdvertisingId* raw = engine.InstallService(source);
  engine.beforeUpdateHooks.push_back([raw] { raw->Pump(); });
  engine::AdvertisingId::Install(source);
}

std::string SandboxAdvertisingId::IdFromSeed(const std::string& seed) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(seed.data(), seed.size(), digest, &length, EVP_sha256(), nullptr);
  digest[6] = (digest[6] & 0x0f) | 0x40;
  digest[8] = (digest[8] & 0x3f) | 0x80;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}
