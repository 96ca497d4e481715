/*
 * Dispatches a named message to a handler kept in one mutex-guarded table that starts out with the
 * cache handlers. Send looks the handler up under the lock and runs it after the lock is released.
 */
#include "backend/OrvaMessageCenter.h"

#include <map>
#include <mutex>

#include "backend/OrvaConfigCache.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/util/Log.h"

namespace OrvaClient {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, OrvaMessageCenter::Handler> handlers{
      {OrvaConfigCache::kSetConfigMessage,
       [](const std::string& text) { return OrvaConfigCache::Instance().setConfig(text); }},
      {OrvaUserInfoCache::kSetUserMessage,
       [](const std::string& text) { return OrvaUserInfoCache::Instance().setUser(text); }},
      {OrvaUserInfoCache::kUserCardClaimedMessage,
       [](const std::string& text) { return OrvaUserInfoCache::Instance().userCardClaimed(text); }},
  };
};

Table& Handlers() {
  // Built on first use; C++ lets one thread construct it while others wait.
  static Table table;
  return table;
}

}  // namespace

std::optional<std::string> OrvaMessageCenter::Send(const std::string& message, const std::string& text) {
  Handler handler;
  {
    Table& t = Handlers();
    std::lock_guard lock(t.mutex);
    auto it = t.handlers.find(message);
    // Copying the handler lets it call Send or Register itself, since std::mutex is not recursive,
    // and keeps a concurrent Register from destroying the function being run.
    if (it != t.handlers.end()) handler = it->second;
  }
  // Covers an empty function registered under the name as well as an unknown name; calling an
  // empty std::function would throw.
  if (!handler) {
    engine::Log::Warning("message \"" + message + "\" has no handler");
    return std::nullopt;
  }
  return handler(text);
}

void OrvaMessageCenter::Register(const std::string& message, Handler handler) {
  Table& t = Handlers();
  std::lock_guard lock(t.mutex);
  t.handlers[message] = std::move(handler);
}

std::vector<std::string> OrvaMessageCenter::Messages() {
  Table& t = Handlers();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> names;
  for (const auto& [name, handler] : t.handlers) names.push_back(name);
  return names;
}

}  // namespace OrvaClient
