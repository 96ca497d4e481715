/*
 * Stamps each event with the engine time, appends it to a bounded history, then passes it to the
 * registered callbacks in the order they were added. Each registration gets its own id, which is
 * the handle for removing it.
 */
#include "analytics/EventLogger.h"

#include "engine/core/Engine.h"
#include "engine/core/Singleton.h"
#include "engine/util/Log.h"

EventLogger& EventLogger::Instance() { return engine::Singleton<EventLogger>::Instance(); }

void EventLogger::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  engine::Engine* e = engine::Engine::TryGet();
  LoggedEvent ev{name, parameters, e ? e->time().time : 0.0};
  // Bounded: a long session must not grow without limit.
  if (logged_.size() >= 10000) logged_.erase(logged_.begin(), logged_.begin() + 1000);
  // Stored before the callbacks run. With 10000 entries held, the oldest 1000 go first, leaving
  // 9001 after this append.
  logged_.push_back(ev);
  // Loggers may add or remove loggers: walk a copy.
  auto loggers = loggers_;
  for (auto& l : loggers) l.logger(ev);
}

void EventLogger::LogEvent(const std::string& name, const std::string& key, const std::string& value) {
  LogEvent(name, std::map<std::string, std::string>{{key, value}});
}

int EventLogger::AddEventLogger(std::string serviceName, Logger logger) {
  // Ids start at 1, so 0 tells the caller that an empty callback was refused.
  if (!logger) return 0;
  int id = nextId_++;
  loggers_.push_back({id, std::move(serviceName), std::move(logger)});
  return id;
}

void EventLogger::RemoveEventLogger(int id) {
  for (auto it = loggers_.begin(); it != loggers_.end(); ++it)
    if (it->id == id) {
      // Erasing invalidates the iterator, so the search has to end here.
      loggers_.erase(it);
      return;
    }
}

std::vector<std::string> EventLogger::LoggerNames() const {
  std::vector<std::string> names;
  for (auto& l : loggers_) names.push_back(l.name);
  return names;
}
