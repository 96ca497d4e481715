#pragma once
// Events to Umeng through its implementation (IUmengEventLoggerInternal), which
// ConfigUmeng finds by the type name "UmengEventLoggerInternal". A key and value become
// a one-entry dictionary (an absent key gives an empty one, an absent value ""); an
// absent dictionary is dropped; counted events go to CalEvent; the game-track
// operations are passed on one to one. Without an implementation every call is
// dropped. Main thread.

#include <memory>
#include <string>

#include "analytics/IEventLogger.h"
#include "analytics/IUmengEventLoggerInternal.h"
#include "engine/core/TypeRegistry.h"

class UmengEventLogger : public IEventLogger {
 public:
  static constexpr const char* kInternalTypeName = "UmengEventLoggerInternal";

  // Stores the app key and channel id, then creates the implementation (when the build
  // has one) and configures it. Shared by every Umeng logger of the process.
  static void ConfigUmeng(const std::string& appKey, const std::string& channelId, bool logEnabled);
  static const std::string& appKey() { return appKey_; }
  static const std::string& channelId() { return channelId_; }
  // The implementation ConfigUmeng made, or null.
  static IUmengEventLoggerInternal* internal() { return internal_; }
  // Forgets the configuration and the implementation. Tests only.
  static void ResetForTesting();

  void LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                const std::optional<std::string>& value) override;
  void LogEvent(const std::string& eventName, const EventParams* dict) override;
  void calEvent(const std::string& eventName, const std::optional<std::string>& key,
                const std::optional<std::string>& value, int number) override;
  void calEvent(const std::string& eventName, const EventParams* dict, int number) override;
  void SetUserLevel(int level) override;
  void OnStartGameLevel(int level) override;
  void OnFinishGameLevel(int level) override;
  void OnFailGameLevel(int level) override;
  void OnGameBuy(const std::string& item, int number, double price) override;
  void OnGameUse(const std::string& item, int number, double price) override;
  void OnGamePay(double money, double coin, int source) override;
  void OnGameBonus(double price, int trigger, int num, const std::string& item) override;

 private:
  static inline std::string appKey_;
  static inline std::string channelId_;
  // The created object and its interface.
  static inline std::unique_ptr<engine::NamedType> internalObject_;
  static inline IUmengEventLoggerInternal* internal_ = nullptr;
};
