#pragma once
// Events to AppsFlyer as rich events: a dictionary as it is; a key and value as a
// one-entry dictionary (an absent value as ""), no values when the key is absent.
// Counted events and the game-track operations are not sent. Reaches the service
// through the engine service IAppsFlyerService; without one, events are dropped.
// Main thread.

#include "analytics/IEventLogger.h"

class AppsFlyerEventLogger : public IEventLogger {
 public:
  void LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                const std::optional<std::string>& value) override;
  void LogEvent(const std::string& eventName, const EventParams* dict) override;
  void calEvent(const std::string&, const std::optional<std::string>&, const std::optional<std::string>&,
                int) override {}
  void calEvent(const std::string&, const EventParams*, int) override {}
  void SetUserLevel(int) override {}
  void OnStartGameLevel(int) override {}
  void OnFinishGameLevel(int) override {}
  void OnFailGameLevel(int) override {}
  void OnGameBuy(const std::string&, int, double) override {}
  void OnGameUse(const std::string&, int, double) override {}
  void OnGamePay(double, double, int) override {}
  void OnGameBonus(double, int, int, const std::string&) override {}
};
