/*
 * Answers advertising id requests after a set delay. Request queues the callback with its due
 * time, and Pump, hooked in before each frame's update, runs those that have come due. InstallFor
 * builds the source from the settings and connects both ends.
 */
#include "sandbox/SandboxAdvertisingId.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/util/Settings.h"

SandboxAdvertisingId::SandboxAdvertisingId(std::string id, double delaySeconds, bool available)
    : id_(std::move(id)),
      delaySeconds_(std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0),
      available_(available) {}

bool SandboxAdvertisingId::Request(Callback done) {
  if (!available_ || !done) return false;
  // Counts accepted requests only; refused ones have already returned.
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
  auto source = std::make_shared<SandboxAdvertisingId>(id, s.GetDouble("sandbox.advertising_id_delay_s", 0.05),
                                                       s.GetBool("sandbox.advertising_id_available", true));
  SandboxAdvertisingId* raw = engine.InstallService(source);
  engine.beforeUpdateHooks.push_back([raw] { raw->Pump(); });
  engine::AdvertisingId::Install(source);
}

std::string SandboxAdvertisingId::IdFromSeed(const std::string& seed) {
  std::string hex = engine::crypto::Sha256Hex(seed).substr(0, 32);
  hex[12] = '4';
  // The digit's low two bits choose the variant: "6" gives "a" and "f" gives "b".
  hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
  std::string out;
  for (size_t i = 0; i < hex.size(); ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    out += hex[i];
  }
  return out;
}
