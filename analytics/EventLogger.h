#pragma once
// The analytics facade every screen logs through: an event name with text parameters.
// Analytics services register as loggers and receive every event; the facade also
// keeps the events of this run in order (the automation dump lists them). Main thread
// only.

#include <functional>
#include <map>
#include <string>
#include <vector>

class EventLogger {
 public:
  struct LoggedEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    double time;  // engine game time when logged, 0 without an engine
  };
  using Logger = std::function<void(const LoggedEvent&)>;

  static EventLogger& Instance();

  void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters = {});
  void LogEvent(const std::string& name, const std::string& key, const std::string& value);

  // Returns an id for RemoveEventLogger.
  int AddEventLogger(std::string serviceName, Logger logger);
  void RemoveEventLogger(int id);
  std::vector<std::string> LoggerNames() const;

  const std::vector<LoggedEvent>& logged() const { return logged_; }
  void ClearLogged() { logged_.clear(); }

 private:
  struct Entry {
    int id;
    std::string name;
    Logger logger;
  };
  std::vector<Entry> loggers_;
  std::vector<LoggedEvent> logged_;
  int nextId_ = 1;
};
