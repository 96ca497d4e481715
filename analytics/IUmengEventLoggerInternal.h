#pragma once
// The Umeng analytics implementation, found by the type name "UmengEventLoggerInternal"
// (engine::TypeRegistry) when the build carries one; without it every Umeng call is
// dropped. Main thread. Slots in the order the implementation expects them.

#include <string>

#include "analytics/IEventLogger.h"

class IUmengEventLoggerInternal {
 public:
  virtual ~IUmengEventLoggerInternal() = default;

  virtual void ConfigUmeng(const std::string& appKey, const std::string& channelId, bool logEnabled) = 0;
  virtual void LogEvent(const std::string& eventName, const EventParams& dict) = 0;
  virtual void CalEvent(const std::string& eventName, const EventParams& dict, int number) = 0;
  virtual void SetUserLevel(int level) = 0;
  virtual void OnStartGameLevel(int level) = 0;
  virtual void OnFinishGameLevel(int level) = 0;
  virtual void OnFailGameLevel(int level) = 0;
  virtual void OnGameBuy(const std::string& item, int number, double price) = 0;
  virtual void OnGameUse(const std::string& item, int number, double price) = 0;
  virtual void OnGamePay(double money, double coin, int source) = 0;
  virtual void OnGameBonus(double price, int trigger, int num, const std::string& item) = 0;
};
