/*
 * Answers device questions by sending method names to one bridge object, created on first use, and
 * turns a missing answer into empty text. StartFetch drops that object and requests the
 * advertising identifier, which AdvertiseId then returns from memory.
 */
#include "backend/NativeDeviceCommonInfo.h"

#include <charconv>

#include "engine/platform/AdvertisingId.h"
#include "engine/util/Log.h"

namespace OrvaDeviceInfo {

std::string NativeDeviceCommonInfo::Call(std::string_view method) {
  if (!bridge_) bridge_ = engine::NativeBridge::Create(kBridgeClass);
  if (!bridge_) {
    if (!warnedMissing_) engine::Log::Warning(std::string("OrvaDeviceInfo: no native class ") + kBridgeClass);
    // Creation is tried again on the next call, but the warning appears once per instance.
    warnedMissing_ = true;
    return "";
  }
  std::optional<std::string> answer = bridge_->Call(method);
  if (!answer) {
    engine::Log::Warning("OrvaDeviceInfo: " + std::string(kBridgeClass) + " has no method " + std::string(method));
    return "";
  }
  return *answer;
}

int NativeDeviceCommonInfo::TimeZone() {
  std::string text = Call("TimeZone");
  int hours = 0;
  const char* first = text.data();
  // from_chars takes a minus sign but no plus, so "+8" is read from the 8.
  if (!text.empty() && text.front() == '+') ++first;
  auto r = std::from_chars(first, text.data() + text.size(), hours);
  // The whole text must be a number: "5:30" gives 0, not 5.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
  return hours;
}

void NativeDeviceCommonInfo::StartFetch(std::function<void(bool ok)> done) {
  bridge_.reset();
  engine::Log::Info("OrvaDeviceInfo will start fetch device id");
  std::weak_ptr<bool> alive = alive_;
  bool started = engine::AdvertisingId::Request([this, alive, done](const engine::AdvertisingIdSource::Answer& a) {
    if (alive.expired()) return;
    advertiseId_ = a.id;
    engine::Log::Info("OrvaDeviceInfo did fetch device id " + a.id);
    if (done) done(a.error.empty() && !a.id.empty());
  });
  if (!started) {
    engine::Log::Warning("OrvaDeviceInfo: the platform cannot supply an advertising id");
    if (done) done(false);
  }
}

}  // namespace OrvaDeviceInfo
