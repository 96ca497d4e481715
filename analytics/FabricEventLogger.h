#pragma once
// Events to Fabric Answers as custom events: the base parameters (EventAttributes::
// BaseParams), then the caller's key and value or dictionary entries, each value that
// reads as a float (EventAttributes::AsFloat) sent as a float and any other as text. A
// key/value pair with an absent key or value adds nothing. Counted events and the
// game-track operations are not sent. Reaches the service through the engine service
// IFabricAnswersService; without one, events are dropped. Main thread.

#include "analytics/IEventLogger.h"

class FabricEventLogger : public IEventLogger {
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
