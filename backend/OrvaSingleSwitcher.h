#pragma once
// One on/off switch of the remote switch block.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaSingleSwitcher {
 public:
  bool enable = false;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("enable", self.enable);
  }

  // Reads {"enable": bool}; absent keys keep their defaults. `section` names the
  // object in the error text. None (and `error` set) on a wrong JSON kind.
  static std::optional<OrvaSingleSwitcher> FromJson(const nlohmann::json& object, const std::string& section,
                                                    std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaSingleSwitcher>(object, section, error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
