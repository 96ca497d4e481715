#pragma once
// One on/off switch of the remote switch block.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace OrvaClient {

class OrvaSingleSwitcher {
 public:
  bool enable = false;

  // Reads {"enable": bool}; absent keys keep their defaults. `section` names the
  // object in the error text. None (and `error` set) on a wrong JSON kind.
  static std::optional<OrvaSingleSwitcher> FromJson(const nlohmann::json& object, const std::string& section,
                                                    std::string* error = nullptr);
};

}  // namespace OrvaClient
