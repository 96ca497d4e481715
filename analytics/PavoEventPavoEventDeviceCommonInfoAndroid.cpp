/*
 * Answers device questions by calling named methods on a native bridge object, and fetches the
 * advertising id asynchronously into a shared string. Bridge answers are not cached here, while
 * the advertising id stays "" until StartFetch has been answered.
 */
#include "analytics/PavoEventPavoEventDeviceCommonInfoAndroid.h"

#include <charconv>
#include <memory>

#include "engine/platform/AdvertisingId.h"
#include "engine/util/Log.h"

namespace PavoEventSystem {

PavoEventPavoEventDeviceCommonInfoAndroid::PavoEventPavoEventDeviceCommonInfoAndroid()
    : bridge_(engine::NativeBridge::Create(kBridgeClassName)) {}

std::string PavoEventPavoEventDeviceCommonInfoAndroid::Call(std::string_view method) {
  if (!bridge_) bridge_ = engine::NativeBridge::Create(kBridgeClassName);
  if (!bridge_) {
    // Logged once per object, though the class lookup is repeated on each call.
    if (!complained_) engine::Log::Warning(std::string("PavoEvent: no native class ") + kBridgeClassName);
    complained_ = true;
    return "";
  }
  auto answer = bridge_->Call(method);
  if (!answer) {
    engine::Log::Warning("PavoEvent: the device information has no method " + std::string(method));
    return "";
  }
  return *answer;
}

int PavoEventPavoEventDeviceCommonInfoAndroid::TimeZone() {
  std::string text = Call("TimeZone");
  int hours = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), hours);
  // The whole text must be a number: "-3" gives -3, while "5.5", "+8" and "" give 0.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? hours : 0;
}

void PavoEventPavoEventDeviceCommonInfoAndroid::StartFetch(std::function<void(bool success)> result) {
  // Shared because either the answer or the failed start below has to call it.
  auto keep = std::make_shared<std::function<void(bool)>>(std::move(result));
  std::weak_ptr<std::string> slot = advertiseId;
  bool started = engine::AdvertisingId::Request([slot, keep](const engine::AdvertisingIdSource::Answer& answer) {
    // Stored before the callback, which can then read the id. True means only that an answer came,
    // even one with an error.
    if (auto id = slot.lock()) *id = answer.id;
    if (!answer.error.empty()) engine::Log::Info("PavoEvent: the advertising id request said: " + answer.error);
    if (*keep) (*keep)(true);
  });
  if (!started) {
    engine::Log::Warning("PavoEvent: the advertising id request cannot start");
    if (*keep) (*keep)(false);
  }
}

}  // namespace PavoEventSystem
