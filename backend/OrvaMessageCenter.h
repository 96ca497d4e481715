#pragma once
// Messages by name: the platform side reaches the SDK family's handlers with a message
// name and a text ("set_config" with a configuration JSON), as a native bridge would.
// Built in: "set_config" (OrvaConfigCache::setConfig), "set_user" and
// "user_card_claimed" (OrvaUserInfoCache::setUser, userCardClaimed). Other handlers
// are added with Register. Thread-safe; a handler runs on the calling thread, outside the lock.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace OrvaClient {

class OrvaMessageCenter {
 public:
  using Handler = std::function<std::string(const std::string& text)>;

  // Runs the handler of `message` with `text` and returns its answer; none (and a
  // warning line) for a message nobody handles.
  static std::optional<std::string> Send(const std::string& message, const std::string& text);
  // Adds or replaces the handler of `message`.
  static void Register(const std::string& message, Handler handler);
  // Message names with a handler, sorted.
  static std::vector<std::string> Messages();
};

}  // namespace OrvaClient
