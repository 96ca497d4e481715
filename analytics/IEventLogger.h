#pragma once
// One outside analytics service as the event facade (EventLogger) sees it. The facade
// calls every registered logger in registration order, on the main thread. Texts that
// may be absent are optional; an absent dictionary is a null pointer.

#include <map>
#include <optional>
#include <string>

// An event's text parameters by key.
using EventParams = std::map<std::string, std::string>;

class IEventLogger {
 public:
  virtual ~IEventLogger() = default;

  virtual void LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                        const std::optional<std::string>& value) = 0;
  virtual void LogEvent(const std::string& eventName, const EventParams* dict) = 0;
  virtual void calEvent(const std::string& eventName, const std::optional<std::string>& key,
                        const std::optional<std::string>& value, int number) = 0;
  virtual void calEvent(const std::string& eventName, const EventParams* dict, int number) = 0;
  virtual void SetUserLevel(int level) = 0;
  virtual void OnStartGameLevel(int level) = 0;
  virtual void OnFinishGameLevel(int level) = 0;
  virtual void OnFailGameLevel(int level) = 0;
  virtual void OnGameBuy(const std::string& item, int number, double price) = 0;
  virtual void OnGameUse(const std::string& item, int number, double price) = 0;
  virtual void OnGamePay(double money, double coin, int source) = 0;
  virtual void OnGameBonus(double price, int trigger, int num, const std::string& item) = 0;
};
