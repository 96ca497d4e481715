/*
 * Keeps each registration in two places, the key list that detects duplicates and the nested map
 * that posting walks, and changes both together. Adding checks the list first, removing clears the
 * list and then the map, and posting calls the handlers of one name in key order while tolerating
 * changes made by them.
 */
#include "shell/OrvaNotificationCenter.h"

#include <algorithm>

#include "engine/util/Log.h"

namespace {
constexpr const char* kNullArgument = "observer or name or notificationHandler must not be null!";
}

OrvaNotificationCenter& OrvaNotificationCenter::Instance() {
  return engine::Singleton<OrvaNotificationCenter>::Instance();
}

void OrvaNotificationCenter::ResetForTesting() { engine::Singleton<OrvaNotificationCenter>::ResetForTesting(); }

bool OrvaNotificationCenter::IsRegistered(const std::string& key) const {
  return std::find(NotificationUniqueKeys.begin(), NotificationUniqueKeys.end(), key) != NotificationUniqueKeys.end();
}

void OrvaNotificationCenter::Unregister(const std::string& key) {
  NotificationUniqueKeys.erase(std::remove(NotificationUniqueKeys.begin(), NotificationUniqueKeys.end(), key),
                               NotificationUniqueKeys.end());
}

void OrvaNotificationCenter::AddNotificationFor(const std::string& observerType, const std::string& name,
                                                OrvaReceiveNotificationHandler notificationHandler) {
  if (observerType.empty() || name.empty() || !notificationHandler) {
    engine::Log::Error(kNullArgument);
    return;
  }
  // Type "Ns.Page" and name "Login" give "Ns.Page_Login". RemoveNotificationFor must build the key
  // the same way to find the entry.
  std::string key = observerType + "_" + name;
  if (IsRegistered(key)) {
    engine::Log::Error("You had added '" + name + "' notification for observer " + observerType);
    return;
  }
  NotificationUniqueKeys.push_back(key);
  notifications[name][key] = std::move(notificationHandler);
}

void OrvaNotificationCenter::RemoveNotificationFor(const std::string& observerType, const std::string& name) {
  if (observerType.empty() || name.empty()) {
    engine::Log::Error(kNullArgument);
    return;
  }
  std::string key = observerType + "_" + name;
  if (!IsRegistered(key)) return;
  Unregister(key);
  auto it = notifications.find(name);
  if (it == notifications.end()) return;
  if (it->second.erase(key) == 0) engine::Log::Warning("You should add a notification, before remove notification");
  // A name without handlers is dropped, so that the next post for it ends at its first lookup.
  if (it->second.empty()) notifications.erase(it);
}

void OrvaNotificationCenter::PostNotification(const std::string& name, const Parameters& parameter) {
  auto it = notifications.find(name);
  if (it == notifications.end()) return;
  // Walk a copy of the keys and look each one up again: handlers may change the maps.
  std::vector<std::string> keys;
  keys.reserve(it->second.size());
  for (auto& [key, handler] : it->second) keys.push_back(key);

  for (const std::string& key : keys) {
    // Looked up afresh for each key, because the previous handler may have erased the entry and
    // left an older iterator dangling. When the whole name is gone, no handler is left to call and
    // the post ends.
    auto byName = notifications.find(name);
    if (byName == notifications.end()) return;
    auto slot = byName->second.find(key);
    if (slot == byName->second.end()) continue;
    if (!slot->second) {
      byName->second.erase(slot);
      Unregister(key);
      // This erase invalidates byName, which is not used again: the loop goes on to the next key
      // and searches anew.
      if (byName->second.empty()) notifications.erase(byName);
      continue;
    }
    // A copy keeps the handler alive should it remove itself while running.
    OrvaReceiveNotificationHandler handler = slot->second;
    handler(name, parameter);
  }
}
