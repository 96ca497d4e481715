#pragma once
// Named notifications posted to registered handlers.
//
// Observers are told apart by their type, not by instance: the observer key is the
// observer's full type name ("Ns.Type"), "_" and the notification name, so a second
// observer of the same type cannot register the same name. Instance() may be reached
// from any thread; the maps themselves are main-thread only. Handlers run on the
// posting thread, one after the other.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

class OrvaNotificationCenter {
 public:
  using Parameters = std::map<std::string, std::any>;
  // Gets the notification name and the posted parameters.
  using OrvaReceiveNotificationHandler = std::function<void(const std::string& name, const Parameters& parameter)>;

  // The one center, created on first use under a lock.
  static OrvaNotificationCenter& Instance();
  // Drops the center so the next Instance() starts empty. Tests only.
  static void ResetForTesting();

  // Notification name -> observer key -> handler.
  std::map<std::string, std::map<std::string, OrvaReceiveNotificationHandler>> notifications;
  // Observer keys registered for any name.
  std::vector<std::string> NotificationUniqueKeys;

  // Registers `notificationHandler` for `name` on behalf of `observer`. Logs an error
  // and registers nothing when an argument is missing (null observer, empty name or
  // empty handler) or the observer's type already has a handler for `name`.
  template <class T>
  void AddNotification(const T* observer, const std::string& name, OrvaReceiveNotificationHandler notificationHandler) {
    AddNotificationFor(observer ? engine::FullTypeName(typeid(*observer)) : std::string(), name,
                       std::move(notificationHandler));
  }
  // Removes the handler the observer's type registered for `name`; a notification
  // that was never added is ignored silently.
  template <class T>
  void RemoveNotification(const T* observer, const std::string& name) {
    RemoveNotificationFor(observer ? engine::FullTypeName(typeid(*observer)) : std::string(), name);
  }
  // Calls every handler registered for `name` with `name` and `parameter`. Handlers
  // may add or remove notifications meanwhile: one removed before its turn is
  // skipped, one added for this name waits for the next post. An empty handler slot
  // is removed (and its key unregistered) instead of called.
  void PostNotification(const std::string& name, const Parameters& parameter = {});

  // Same as the templates, with the observer given by its full type name (empty: none).
  void AddNotificationFor(const std::string& observerType, const std::string& name,
                          OrvaReceiveNotificationHandler notificationHandler);
  void RemoveNotificationFor(const std::string& observerType, const std::string& name);

 private:
  friend class engine::Singleton<OrvaNotificationCenter>;
  OrvaNotificationCenter() = default;

  bool IsRegistered(const std::string& key) const;
  void Unregister(const std::string& key);
};
