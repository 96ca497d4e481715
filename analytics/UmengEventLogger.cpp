/*
 * Forwards events to an implementation that ConfigUmeng creates through the type registry. The
 * configuration and the implementation are static, so one ConfigUmeng call serves every logger,
 * and events logged before it are dropped. internalObject_ owns the object while internal_ is a
 * plain pointer to the same object through its event interface, so the two must change together.
 */
#include "analytics/UmengEventLogger.h"

#include "engine/util/Log.h"

namespace {

EventParams OneEntry(const std::optional<std::string>& key, const std::optional<std::string>& value) {
  EventParams dict;
  // Without a key the value is ignored and the dictionary stays empty, but the event is still
  // forwarded.
  if (key) dict.emplace(*key, value.value_or(""));
  return dict;
}

}  // namespace

void UmengEventLogger::ConfigUmeng(const std::string& appKey, const std::string& channelId, bool logEnabled) {
  appKey_ = appKey;
  channelId_ = channelId;
  std::unique_ptr<engine::NamedType> object = engine::TypeRegistry::Instance().Create(kInternalTypeName);
  // The cast gives null both when nothing was created and when the created type lacks the event
  // interface, so one check below covers both cases.
  auto* implementation = dynamic_cast<IUmengEventLoggerInternal*>(object.get());
  // The plain pointer is cleared before its owner lets go, so it never points at a destroyed
  // object. A repeated call drops the earlier implementation even when no new one is found.
  internal_ = nullptr;
  internalObject_.reset();
  if (!implementation) {
    engine::Log::Info(std::string("UmengEventLogger: no ") + kInternalTypeName + "; Umeng events are dropped");
    return;
  }
  // Moving the unique_ptr leaves the object at its address, so `implementation` stays valid.
  internalObject_ = std::move(object);
  internal_ = implementation;
  internal_->ConfigUmeng(appKey, channelId, logEnabled);
}

void UmengEventLogger::ResetForTesting() {
  appKey_.clear();
  channelId_.clear();
  internal_ = nullptr;
  internalObject_.reset();
}

void UmengEventLogger::LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                                const std::optional<std::string>& value) {
  if (internal_) internal_->LogEvent(eventName, OneEntry(key, value));
}

void UmengEventLogger::LogEvent(const std::string& eventName, const EventParams* dict) {
  // A null dictionary drops the whole event, unlike a missing key in the overload above, which
  // sends an empty dictionary.
  if (internal_ && dict) internal_->LogEvent(eventName, *dict);
}

void UmengEventLogger::calEvent(const std::string& eventName, const std::optional<std::string>& key,
                                const std::optional<std::string>& value, int number) {
  if (internal_) internal_->CalEvent(eventName, OneEntry(key, value), number);
}

void UmengEventLogger::calEvent(const std::string& eventName, const EventParams* dict, int number) {
  if (internal_ && dict) internal_->CalEvent(eventName, *dict, number);
}

void UmengEventLogger::SetUserLevel(int level) {
  if (internal_) internal_->SetUserLevel(level);
}
void UmengEventLogger::OnStartGameLevel(int level) {
  if (internal_) internal_->OnStartGameLevel(level);
}
void UmengEventLogger::OnFinishGameLevel(int level) {
  if (internal_) internal_->OnFinishGameLevel(level);
}
void UmengEventLogger::OnFailGameLevel(int level) {
  if (internal_) internal_->OnFailGameLevel(level);
}
void UmengEventLogger::OnGameBuy(const std::string& item, int number, double price) {
  if (internal_) internal_->OnGameBuy(item, number, price);
}
void UmengEventLogger::OnGameUse(const std::string& item, int number, double price) {
  if (internal_) internal_->OnGameUse(item, number, price);
}
void UmengEventLogger::OnGamePay(double money, double coin, int source) {
  if (internal_) internal_->OnGamePay(money, coin, source);
}
void UmengEventLogger::OnGameBonus(double price, int trigger, int num, const std::string& item) {
  if (internal_) internal_->OnGameBonus(price, trigger, num, item);
}
